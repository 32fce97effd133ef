#include "app/ui/tutorial/vr_tutorial.h"

#include "app/content/records/types.h"
#include "app/core/sound_service.h"
#include "app/ui/panels/d3_utils.h"
#include "app/ui/panels/movie_surface.h"
#include "app/ui/panels/vr_panel.h"
#include "app/ui/tutorial/tutorial_steps.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"

namespace UI {

using Sounds = Services::SoundService<Types::SoundType>;

void VRTutorial::OnEnable() {
    if (_enabledOnce) return;
    _enabledOnce = true;
    _current = 0;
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
            p.x = DotX(i, n, PAGER_MARGIN);
            dot->transform().setLocalPosition(p);
            _pager.emplace_back(dot);
            // Collected by the panel only if it has not collected yet; see the template.
            if (panel && i > 0) panel->children.emplace_back(dot);
        }
    }
    if (moviePlayer) SetMovieInstance(moviePlayer.get());
}

void VRTutorial::SetMovieInstance(engine::MediaPlayer* player) {
    _mediaPlayer = player;
    if (!player) return;
    player->loop = true;
    if (VRTutorialPanel* surface = movie.get()) {
        if (auto* applier = surface->gameObject().GetComponent<MovieSurface>())
            applier->SetPlayer(player);
    }
    _videoEvents =
        player->events().Subscribe([this](const engine::MediaPlayerEvent& e) { OnVideoEvent(e); });
    LoadMovie(0, nullptr);
}

void VRTutorial::StartTutorial() {
    if (!_mediaPlayer) {
        engine::Log::Warning("not find Media Player instance");
        return;
    }
    if (_started) return;
    _started = true;
    engine::Log::Info("start tutorial");
    if (engine::TextMesh* t = text.get())
        t->text = WrapLines(PageCaption("tutorial_gearvr", 0), CAPTION_WIDTH);
    if (auto* panel = Component::gameObject().GetComponent<VRPanel>()) {
        panel->FadeIn(0.5f, [this] {
            if (!_closing) SetButtonEnabled(true);
        });
    } else {
        SetButtonEnabled(true);
    }
    if (VRButton* b = skip.get())
        b->AddEventListener(Types::VRButtonEventType::Press,
                            VRButton::Delegate::Bind(this, &VRTutorial::SkipPress));
    if (VRButton* b = next.get())
        b->AddEventListener(Types::VRButtonEventType::Press,
                            VRButton::Delegate::Bind(this, &VRTutorial::NextPress));
    SetStageButtonsEnabled(false);
}

void VRTutorial::SetButtonEnabled(bool enabled) {
    if (enabled == _buttonEnabled) return;
    _buttonEnabled = enabled;
    for (VRButton* b : {skip.get(), next.get()}) {
        if (b) b->setColliderEnabled(enabled);
    }
}

void VRTutorial::LoadMovie(int index, std::function<void()> callback) {
    _movieLoaded = std::move(callback);
    _loadStartedAt = engine::Time::time();
    engine::MediaPlayer* player = _mediaPlayer.get();
    if (index < 0 || index >= static_cast<int>(movieList.size()) || !player) {
        RunLoaded(engine::Fmt("no clip for page {0}", index));
        return;
    }
    engine::Log::Info(engine::Fmt("LoadMovie : {0}", index));
    player->OpenMedia(movieList[static_cast<size_t>(index)], true);
}

void VRTutorial::RunLoaded(const std::string& why) {
    if (!_movieLoaded) return;
    if (!why.empty())
        engine::Log::Warning(
            engine::Fmt("tutorial page {0} goes on without its clip: {1}", _current, why));
    // Run once: a later Started (the clip restarted, the app resumed) must not run it again.
    auto callback = std::move(_movieLoaded);
    _movieLoaded = nullptr;
    callback();
}

void VRTutorial::OnVideoEvent(engine::MediaPlayerEvent e) {
    if (_closing) return;
    if (e == engine::MediaPlayerEvent::Started) {
        RunLoaded("");
    } else if (e == engine::MediaPlayerEvent::Error) {
        engine::MediaPlayer* player = _mediaPlayer.get();
        RunLoaded(player ? player->lastError() : "video error");
    }
}

void VRTutorial::Update() {
    if (_movieLoaded && engine::Time::time() - _loadStartedAt >= CLIP_PATIENCE)
        RunLoaded("no picture in 3 s");
}

void VRTutorial::SkipPress(const VRButton::Event& /*e*/) {
    if (!_buttonEnabled || _closing) return;
    Sounds::IPlay(Types::SoundType::Click);
    Close();
}

void VRTutorial::NextPress(const VRButton::Event& /*e*/) {
    if (!_buttonEnabled || _closing) return;
    Sounds::IPlay(Types::SoundType::Click);
    SetButtonEnabled(false);
    if (_current + 1 >= pageCount()) {
        Close();
        return;
    }
    engine::Log::Info("NextPress FadeOut");
    engine::Tween::Value(Component::gameObject(), 1, 0, 0.25f)
        .OnUpdate([this](float v) { SetPageAlpha(v); })
        .OnComplete([this] {
            if (_current < static_cast<int>(_pager.size()))
                D3Utils::SetTexture(_pager[static_cast<size_t>(_current)].get(), offImage);
            _current += 1;
            if (engine::TextMesh* t = text.get())
                t->text = WrapLines(PageCaption("tutorial_gearvr", _current), CAPTION_WIDTH);
            LoadMovie(_current, [this] { PageShown(); });
        });
}

void VRTutorial::PageShown() {
    if (_current < static_cast<int>(_pager.size()))
        D3Utils::SetTexture(_pager[static_cast<size_t>(_current)].get(), onImage);
    if (_current + 1 == pageCount()) {
        if (VRButton* b = skip.get()) D3Utils::SetTexture(&b->gameObject(), okImage);
    }
    engine::Log::Info("NextPress FadeIn");
    engine::Tween::Value(Component::gameObject(), 0, 1, 0.25f)
        .OnUpdate([this](float v) { SetPageAlpha(v); })
        .OnComplete([this] {
            if (!_closing) SetButtonEnabled(true);
        });
}

void VRTutorial::SetPageAlpha(float alpha) {
    if (VRTutorialPanel* surface = movie.get()) {
        if (auto* r = surface->gameObject().GetComponent<engine::Renderer>())
            r->material()->setColor(engine::Color(1, 1, 1, alpha));
    }
    if (engine::TextMesh* t = text.get()) D3Utils::SetAlpha(t, alpha);
}

void VRTutorial::Close() {
    if (_closing) return;
    _closing = true;
    _movieLoaded = nullptr;
    SetButtonEnabled(false);
    auto finish = [this] {
        SetStageButtonsEnabled(true);
        DispatchEvent(Types::TutorialEvent::Result);
    };
    if (auto* panel = Component::gameObject().GetComponent<VRPanel>()) {
        panel->FadeOut(0.5f, finish);
    } else {
        finish();
    }
}

void VRTutorial::OnDestroy() {
    engine::Log::Info("vr tutorial destroyed");
    if (engine::MediaPlayer* player = _mediaPlayer.get()) player->Stop();
}

}  // namespace UI
