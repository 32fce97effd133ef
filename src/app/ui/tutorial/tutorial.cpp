/*
 * Plays the tutorial pages on a 2D canvas by filling in the steps that TutorialBase's page flow
 * calls. The first enable hangs the object under the root canvas, gives the player a material to
 * draw into and builds the row of dots with the buttons off. Starting then listens to the player
 * and loads page 0, with the view's fade-in as the pending step. The player's events drive the
 * rest: a first frame shows the movie view and releases the pending step, and an error releases it
 * without a picture.
 */
#include "app/ui/tutorial/tutorial.h"

#include "app/core/app_main.h"
#include "app/ui/panels/panel.h"
#include "app/ui/panels/ui_utils.h"
#include "app/ui/tutorial/tutorial_steps.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/ui2d/rect_transform.h"

namespace UI {

void Tutorial::Awake() {
    if (engine::RawImage* view = movieView.get()) view->setEnabled(false);
}

// Set up once per object: a second run would copy the dots again and append them to _pager a
// second time.
void Tutorial::OnEnable() {
    if (_enabledOnce) return;
    _enabledOnce = true;
    FirstEnable();
}

void Tutorial::NeedParts(ViewParts& parts) const {
    parts.Need("text", text).Need("pager", pager).Need("movieView", movieView);
}

void Tutorial::FirstEnable() {
    // Under the root canvas, keeping the template's layout.
    if (Services::AppMain* app = Services::AppMain::Origin()) {
        if (engine::GameObject* canvas = app->canvas.get())
            Component::gameObject().transform().SetParent(&canvas->transform(), false);
    }
    CheckParts();
    if (engine::MediaPlayer* player = moviePlayer.get()) {
        player->loop = true;
        if (engine::RawImage* view = movieView.get()) {
            // BindPicture is handed the view's material, so one has to exist before the call; a
            // material set by the template is kept.
            if (!view->material) view->material = engine::Material::Create("UI/Default");
            player->BindPicture(view->material);
        }
    }
    // The base starts with _buttonEnabled true, so this first call does reach both buttons. They
    // come back on at the end of the view's fade-in.
    SetButtonEnabled(false);

    engine::Image* first = pager.get();
    if (!first) return;
    const int n = pageCount();
    std::vector<engine::Image*> dots = MakePageDots(*first, n);
    auto* panel = Component::gameObject().GetComponent<Panel>();
    for (int i = 0; i < static_cast<int>(dots.size()); ++i) {
        engine::Image* dot = dots[static_cast<size_t>(i)];
        dot->sprite = i == 0 ? onImage : offImage;
        dot->color = dot->color.WithAlpha(0);
        engine::Transform& t = dot->gameObject().transform();
        engine::Vec3 p = t.localPosition();
        // With 3 pages and a margin of 40 the dots stand at x = -40, 0 and 40; y and z stay those
        // of the first dot.
        p.x = DotX(i, n, PAGER_MARGIN);
        t.setLocalPosition(p);
        _pager.emplace_back(dot);
        if (panel) panel->children.emplace_back(&dot->gameObject());
    }
    if (panel) panel->Reset();
}

void Tutorial::Starting() {
    engine::MediaPlayer* player = moviePlayer.get();
    // Subscribed before the clip is opened, so that a first frame or an error arriving early still
    // finds its listener. StartTutorial has already checked that the player exists, hence no null
    // test here.
    _videoEvents =
        player->events().Subscribe([this](const engine::MediaPlayerEvent& e) { OnVideoEvent(e); });
    player->gameObject().SetActive(true);
    LoadPage(0, [this] { FadeViewIn(); });
    if (engine::Graphic* title = lastTitle.get()) title->setEnabled(false);
}

std::string Tutorial::OpenClip(int index) {
    engine::MediaPlayer* player = moviePlayer.get();
    // Pages are counted by movieList but the paths come from movies. With 4 pages and 3 paths,
    // index 3 gets a reason back and that page goes on without a clip.
    if (index < 0 || index >= static_cast<int>(movies.size()) || !player)
        return engine::Fmt("no clip for page {0}", index);
    if (!player->OpenMedia(movies[static_cast<size_t>(index)], true)) return "no clip path";
    return {};
}

void Tutorial::ClipMissing() {
    // A stale picture of the page before must not stand in for this one.
    if (engine::RawImage* view = movieView.get()) view->setEnabled(false);
}

// Also reached when the picture comes after the page has given up waiting: the view hidden by
// ClipMissing is switched on again, while ClipShown finds nothing pending and the flow does not
// move twice.
void Tutorial::VideoFrameReady() {
    if (closing()) return;
    if (engine::RawImage* view = movieView.get()) view->setEnabled(true);
    ClipShown();
}

void Tutorial::OnVideoEvent(engine::MediaPlayerEvent e) {
    switch (e) {
        case engine::MediaPlayerEvent::FirstFrameReady:
            VideoFrameReady();
            break;
        case engine::MediaPlayerEvent::Error: {
            engine::MediaPlayer* player = moviePlayer.get();
            GoOnWithoutClip(player ? player->lastError() : "video error");
            break;
        }
        default:
            break;
    }
}

void Tutorial::ShowCaption(int page) {
    if (text) text->text = PageCaption("tutorial_smp", page);
}

void Tutorial::MarkDot(int page, bool on) {
    // _pager stays empty when the template has no pager, so this range test also covers a tutorial
    // without dots.
    if (page < 0 || page >= static_cast<int>(_pager.size())) return;
    if (engine::Image* dot = _pager[static_cast<size_t>(page)].get())
        dot->sprite = on ? onImage : offImage;
}

void Tutorial::LastPageShown() {
    if (engine::Button* b = skip.get()) UIUtils::SetSprite(b, okImage);
    if (engine::RawImage* view = movieView.get()) {
        engine::Transform& t = view->gameObject().transform();
        engine::Vec3 p = t.localPosition();
        p.y = -60;
        t.setLocalPosition(p);
    }
    if (engine::Graphic* title = lastTitle.get()) UIUtils::FadeIn(title, 1.0f);
}

void Tutorial::ApplyPageAlpha(float alpha) {
    if (engine::RawImage* view = movieView.get()) UIUtils::SetAlpha(view, alpha);
    if (engine::Text* t = text.get()) UIUtils::SetAlpha(t, alpha);
}

void Tutorial::OnDestroy() {
    engine::Log::Info("tutorial destroyed");
    if (engine::MediaPlayer* player = moviePlayer.get()) player->Stop();
}

}  // namespace UI
