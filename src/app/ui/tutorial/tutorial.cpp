#include "app/ui/tutorial/tutorial.h"

#include "app/content/records/types.h"
#include "app/core/app_main.h"
#include "app/core/interfaces/stage_manager_interface.h"
#include "app/core/sound_service.h"
#include "app/settings/lang_manager.h"
#include "app/ui/panels/panel.h"
#include "app/ui/panels/ui_utils.h"
#include "app/ui/tutorial/tutorial_steps.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"
#include "engine/ui2d/rect_transform.h"

namespace UI {

using Sounds = Services::SoundService<Types::SoundType>;

void Tutorial::Awake() {
    if (engine::RawImage* view = movieView.get()) view->setEnabled(false);
}

void Tutorial::OnEnable() {
    if (_enabledOnce) return;
    _enabledOnce = true;
    FirstEnable();
}

void Tutorial::FirstEnable() {
    // Under the root canvas, keeping the template's layout.
    if (Services::AppMain* app = Services::AppMain::Origin()) {
        if (engine::GameObject* canvas = app->canvas.get())
            Component::gameObject().transform().SetParent(&canvas->transform(), false);
    }
    if (engine::MediaPlayer* player = moviePlayer.get()) {
        player->loop = true;
        if (engine::RawImage* view = movieView.get()) {
            if (!view->material) view->material = engine::Material::Create("UI/Default");
            player->BindPicture(view->material);
        }
    }
    _buttons = {skip, next};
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
        p.x = DotX(i, n, PAGER_MARGIN);
        t.setLocalPosition(p);
        _pager.emplace_back(dot);
        if (panel) panel->children.emplace_back(&dot->gameObject());
    }
    if (panel) panel->Reset();
}

void Tutorial::StartTutorial() {
    engine::MediaPlayer* player = moviePlayer.get();
    if (!player) {
        engine::Log::Warning("not find Media Player instance");
        return;
    }
    if (_started) return;
    _started = true;
    _videoEvents =
        player->events().Subscribe([this](const engine::MediaPlayerEvent& e) { OnVideoEvent(e); });
    player->gameObject().SetActive(true);
    LoadMovie(0, [this] {
        if (auto* panel = Component::gameObject().GetComponent<Panel>())
            panel->FadeIn(0.5f, [this] { SetButtonEnabled(true); });
    });
    if (text) text->text = PageCaption("tutorial_smp", 0);
    if (engine::Button* b = skip.get()) b->onClick.AddListener([this] { SkipClick(); });
    if (engine::Button* b = next.get()) b->onClick.AddListener([this] { NextClick(); });
    if (engine::Graphic* title = lastTitle.get()) title->setEnabled(false);
}

void Tutorial::SetButtonEnabled(bool enabled) {
    if (enabled == _buttonEnabled) return;
    _buttonEnabled = enabled;
    for (auto& ref : _buttons) {
        if (engine::Button* b = ref.get()) b->setEnabled(enabled);
    }
}

void Tutorial::LoadMovie(int index, std::function<void()> callback) {
    _callbackLoadMovie = std::move(callback);
    _loadStartedAt = engine::Time::time();
    engine::MediaPlayer* player = moviePlayer.get();
    if (index < 0 || index >= static_cast<int>(movies.size()) || !player) {
        GoOnWithoutPicture(engine::Fmt("no clip for page {0}", index));
        return;
    }
    if (!player->OpenMedia(movies[static_cast<size_t>(index)], true)) {
        GoOnWithoutPicture("no clip path");
    }
}

void Tutorial::VideoFrameReady() {
    if (_closing) return;
    if (engine::RawImage* view = movieView.get()) view->setEnabled(true);
    if (_callbackLoadMovie) {
        auto callback = std::move(_callbackLoadMovie);
        _callbackLoadMovie = nullptr;
        callback();
    }
}

void Tutorial::GoOnWithoutPicture(const std::string& why) {
    if (!_callbackLoadMovie) return;
    engine::Log::Warning(
        engine::Fmt("tutorial page {0} goes on without its clip: {1}", _current, why));
    // A stale picture of the page before must not stand in for this one.
    if (engine::RawImage* view = movieView.get()) view->setEnabled(false);
    auto callback = std::move(_callbackLoadMovie);
    _callbackLoadMovie = nullptr;
    callback();
}

void Tutorial::OnVideoEvent(engine::MediaPlayerEvent e) {
    switch (e) {
        case engine::MediaPlayerEvent::FirstFrameReady:
            VideoFrameReady();
            break;
        case engine::MediaPlayerEvent::Error: {
            engine::MediaPlayer* player = moviePlayer.get();
            GoOnWithoutPicture(player ? player->lastError() : "video error");
            break;
        }
        default:
            break;
    }
}

void Tutorial::Update() {
    if (_callbackLoadMovie && engine::Time::time() - _loadStartedAt >= CLIP_PATIENCE)
        GoOnWithoutPicture("no picture in 3 s");
}

void Tutorial::SkipClick() {
    if (!_buttonEnabled || _closing) return;
    Sounds::IPlay(Types::SoundType::Click);
    Close();
}

void Tutorial::NextClick() {
    // Buttons are off during a page change; a press that still arrives changes nothing.
    if (!_buttonEnabled || _closing) return;
    Sounds::IPlay(Types::SoundType::Click);
    SetButtonEnabled(false);
    if (_current + 1 >= pageCount()) {
        Close();
        return;
    }
    engine::Tween::Value(Component::gameObject(), 1, 0, 0.25f)
        .OnUpdate([this](float v) { SetPageAlpha(v); })
        .OnComplete([this] {
            if (engine::Image* dot = _current < static_cast<int>(_pager.size())
                                         ? _pager[static_cast<size_t>(_current)].get()
                                         : nullptr)
                dot->sprite = offImage;
            _current += 1;
            if (text) text->text = PageCaption("tutorial_smp", _current);
            LoadMovie(_current, [this] { PageShown(); });
        });
}

void Tutorial::PageShown() {
    if (_current < static_cast<int>(_pager.size())) {
        if (engine::Image* dot = _pager[static_cast<size_t>(_current)].get()) dot->sprite = onImage;
    }
    if (_current + 1 == pageCount()) {
        if (engine::Button* b = skip.get()) UIUtils::SetSprite(b, okImage);
        if (engine::RawImage* view = movieView.get()) {
            engine::Transform& t = view->gameObject().transform();
            engine::Vec3 p = t.localPosition();
            p.y = -60;
            t.setLocalPosition(p);
        }
        if (engine::Graphic* title = lastTitle.get()) UIUtils::FadeIn(title, 1.0f);
    }
    engine::Tween::Value(Component::gameObject(), 0, 1, 0.25f)
        .OnUpdate([this](float v) { SetPageAlpha(v); })
        .OnComplete([this] {
            if (!_closing) SetButtonEnabled(true);
        });
}

void Tutorial::SetPageAlpha(float alpha) {
    if (engine::RawImage* view = movieView.get()) UIUtils::SetAlpha(view, alpha);
    if (engine::Text* t = text.get()) UIUtils::SetAlpha(t, alpha);
}

void Tutorial::Close() {
    if (_closing) return;
    _closing = true;
    _callbackLoadMovie = nullptr;
    SetButtonEnabled(false);
    auto* panel = Component::gameObject().GetComponent<Panel>();
    auto finish = [this] {
        SetStageButtonsEnabled(true);
        DispatchEvent(Types::TutorialEvent::Result);
    };
    if (panel) {
        panel->FadeOut(0.5f, finish);
    } else {
        finish();
    }
}

void Tutorial::OnDestroy() {
    engine::Log::Info("tutorial destroyed");
    if (engine::MediaPlayer* player = moviePlayer.get()) player->Stop();
}

}  // namespace UI
