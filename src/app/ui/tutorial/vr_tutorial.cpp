/*
 * Runs the tutorial pages on 3D objects, with the player's events releasing the step that
 * TutorialBase keeps pending. The first enable lays out the dots and hands over the player, which
 * already loads page 0's clip before the tutorial is started. Starting therefore just fades the
 * view in and turns the stage's buttons off, without waiting for a picture. From page 1 on, a
 * Started or Error event, or the base's time limit, lets the new page fade in.
 */
#include "app/ui/tutorial/vr_tutorial.h"

#include "app/ui/panels/d3_utils.h"
#include "app/ui/panels/movie_surface.h"
#include "app/ui/panels/vr_panel.h"
#include "app/ui/tutorial/tutorial_steps.h"
#include "engine/core/format.h"
#include "engine/core/log.h"

namespace UI {

void VRTutorial::NeedParts(ViewParts& parts) const {
    parts.Need("movie", movie).Need("text", text).Need("pager", pager);
}

void VRTutorial::OnEnable() {
    // A second pass would copy the dots again and load page 0's clip over the page on show.
    if (_enabledOnce) return;
    _enabledOnce = true;
    CheckParts();
    SetButtonEnabled(false);
    if (engine::GameObject* first = pager.get()) {
        const int n = pageCount();
        std::vector<engine::GameObject*> dots = MakePageDots(*first, n);
        auto* panel = Component::gameObject().GetComponent<VRPanel>();
        for (int i = 0; i < static_cast<int>(dots.size()); ++i) {
            engine::GameObject* dot = dots[static_cast<size_t>(i)];
            D3Utils::SetTexture(dot, i == 0 ? onImage : offImage);
            if (dot->GetComponent<engine::Renderer>()) D3Utils::SetAlpha(dot, 1);
            engine::Vec3 p = dot->transform().localPosition();
            // With 3 pages and a margin of 0.075 the dots stand at x = -0.075, 0 and 0.075.
            p.x = DotX(i, n, PAGER_MARGIN);
            dot->transform().setLocalPosition(p);
            _pager.emplace_back(dot);
            // Collected by the panel only if it has not collected yet; see the template.
            if (panel && i > 0) panel->children.emplace_back(dot);
        }
    }
    // player() answers with _mediaPlayer, which is still empty before this call; StartTutorial
    // would log a warning and return until then.
    if (moviePlayer) SetMovieInstance(moviePlayer.get());
}

void VRTutorial::SetMovieInstance(engine::MediaPlayer* player) {
    _mediaPlayer = player;
    if (!player) return;
    player->loop = true;
    // The surface and the listener are connected before LoadPage opens a clip, so that its first
    // events are not lost.
    if (VRTutorialPanel* surface = movie.get()) {
        if (auto* applier = surface->gameObject().GetComponent<MovieSurface>())
            applier->SetPlayer(player);
    }
    _videoEvents =
        player->events().Subscribe([this](const engine::MediaPlayerEvent& e) { OnVideoEvent(e); });
    // No step is pending for page 0, so its Started event or error changes nothing in the flow;
    // the view's fade-in is begun by Starting.
    LoadPage(0, nullptr);
}

void VRTutorial::Starting() {
    engine::Log::Info("start tutorial");
    FadeViewIn();
    SetStageButtonsEnabled(false);
}

std::string VRTutorial::OpenClip(int index) {
    engine::MediaPlayer* player = _mediaPlayer.get();
    if (index < 0 || index >= static_cast<int>(movieList.size()) || !player)
        return engine::Fmt("no clip for page {0}", index);
    engine::Log::Info(engine::Fmt("LoadMovie : {0}", index));
    // The answer of OpenMedia is not passed on: an empty string means that the page waits, and an
    // Error event or the 3 s limit carries it on if no clip starts.
    player->OpenMedia(movieList[static_cast<size_t>(index)], true);
    return {};
}

void VRTutorial::OnVideoEvent(engine::MediaPlayerEvent e) {
    // The player may restart during the closing fade; its events are ignored from the moment Close
    // has begun.
    if (closing()) return;
    if (e == engine::MediaPlayerEvent::Started) {
        ClipShown();
    } else if (e == engine::MediaPlayerEvent::Error) {
        engine::MediaPlayer* player = _mediaPlayer.get();
        GoOnWithoutClip(player ? player->lastError() : "video error");
    }
}

void VRTutorial::ShowCaption(int page) {
    // A TextMesh does not wrap by itself, so the line breaks are put into the text: at most 56
    // code points to a line.
    if (engine::TextMesh* t = text.get())
        t->text = WrapLines(PageCaption("tutorial_gearvr", page), kCaptionWidth);
}

void VRTutorial::MarkDot(int page, bool on) {
    // Covers a template without a pager too, where _pager has no entries.
    if (page < 0 || page >= static_cast<int>(_pager.size())) return;
    D3Utils::SetTexture(_pager[static_cast<size_t>(page)].get(), on ? onImage : offImage);
}

void VRTutorial::LastPageShown() {
    if (VRButton* b = skip.get()) D3Utils::SetTexture(&b->gameObject(), okImage);
}

void VRTutorial::PageFading(bool out) {
    engine::Log::Info(out ? "NextPress FadeOut" : "NextPress FadeIn");
}

void VRTutorial::ApplyPageAlpha(float alpha) {
    if (VRTutorialPanel* surface = movie.get()) {
        // Writes white with the new alpha, so a tint set on this material would be replaced at the
        // first step of a page fade.
        if (auto* r = surface->gameObject().GetComponent<engine::Renderer>())
            r->material()->setColor(engine::Color(1, 1, 1, alpha));
    }
    if (engine::TextMesh* t = text.get()) D3Utils::SetAlpha(t, alpha);
}

void VRTutorial::OnDestroy() {
    engine::Log::Info("vr tutorial destroyed");
    if (engine::MediaPlayer* player = _mediaPlayer.get()) player->Stop();
}

}  // namespace UI
