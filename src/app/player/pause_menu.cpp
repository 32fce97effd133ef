/*
 * Runs the pause menu as a chain of tweens on the player's object. Show dims the movie and grows
 * the label at the same time; the end of the label's tween calls ShowButtons, and the end of the
 * buttons' fade turns the cursor on, about 1.25 seconds after Show. _shown changes when an
 * animation starts, not when it ends, so the player can rely on shown() at once. Attach has to
 * come first, since it supplies the object to animate and the callback that dims the movie.
 */
#include "app/player/pause_menu.h"

#include <utility>

#include "app/ui/panels/d3_utils.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"
#include "engine/render/renderer.h"

namespace Scene {
namespace {

engine::Material* MaterialOf(engine::GameObject* go) {
    if (!go) return nullptr;
    auto* r = go->GetComponent<engine::Renderer>();
    return r ? r->material().get() : nullptr;
}

constexpr float kDimTime = 0.25f;
constexpr float kLabelTime = 1.0f;
constexpr float kButtonsTime = 0.25f;

}  // namespace

void PauseMenu::Attach(engine::GameObject& animated, Parts parts,
                       engine::Ref<CameraSet::CameraBase> camera,
                       std::function<void(float)> dimScreen) {
    _animated = &animated;
    _parts = std::move(parts);
    _camera = std::move(camera);
    _dimScreen = std::move(dimScreen);
    // Taken once, at rest, because the tween leaves the label enlarged. Only x is read, as the
    // label is scaled evenly.
    if (_parts.label) _labelScale = _parts.label->transform().localScale().x;
    UI::D3Utils::SetVisibility(_parts.label.get(), false);
    if (_parts.play) UI::D3Utils::SetVisibility(&_parts.play->gameObject(), false);
    if (_parts.home) UI::D3Utils::SetVisibility(&_parts.home->gameObject(), false);
}

void PauseMenu::Show() {
    engine::GameObject* animated = _animated.get();
    if (_shown || _closed || !animated) return;
    _shown = true;
    if (_parts.rig && _camera) {
        // Only the yaw is taken over, so the menu stays upright when the viewer looks up or down.
        float yaw = engine::EulerAngles(_camera->cameraWorldRotation()).y;
        _parts.rig->transform().setLocalRotation(engine::Euler(0, yaw, 0));
    }
    // The last showing left the label at alpha 0.
    if (auto* m = MaterialOf(_parts.label.get())) m->SetFloat("_Alpha", 1);
    UI::D3Utils::SetVisibility(_parts.label.get(), true);

    engine::Tween::Value(*animated, 0, 1, kDimTime)
        .OnUpdate([this](float v) { _dimScreen(v); })
        .OnComplete([this] { _dimScreen(1); });
    engine::Tween::Value(*animated, 0, 1, kLabelTime)
        .SetEase(engine::Ease::OutCubic)
        .OnUpdate([this](float v) {
            engine::GameObject* label = _parts.label.get();
            if (!label) return;
            if (auto* m = MaterialOf(label)) m->SetFloat("_Alpha", 1 - v);
            // The label fades as it grows: at v = 0.5 it has alpha 0.5 and 1.5 times its size, at
            // v = 1 it is gone at double size.
            float s = _labelScale * (1 + v);
            label->transform().setLocalScale(engine::Vec3(s));
        })
        .OnComplete([this] {
            UI::D3Utils::SetVisibility(_parts.label.get(), false);
            ShowButtons();
        });
}

void PauseMenu::ShowButtons() {
    engine::GameObject* animated = _animated.get();
    // Played again or left while the label was still growing.
    if (!_shown || _closed || !animated) return;
    for (auto* b : {_parts.play.get(), _parts.home.get()}) {
        if (!b) continue;
        // Made transparent before becoming visible, so the buttons do not flash up at full
        // strength.
        b->setAlpha(0);
        UI::D3Utils::SetVisibility(&b->gameObject(), true);
    }
    // The rig's movie control gives way to the buttons here, and Hide turns it back on.
    if (_camera) _camera->setMovieControl(false);
    engine::Tween::Value(*animated, 0, 1, kButtonsTime)
        .OnUpdate([this](float v) {
            if (_parts.play) _parts.play->setAlpha(v);
            if (_parts.home) _parts.home->setAlpha(v);
        })
        .OnComplete([this] {
            if (!_camera) return;
            // Read just before the cursor is switched on, so that Hide can tell whether it was on
            // already.
            _cursorWasOn = _camera->cursorEnabled();
            _camera->setCursorEnabled(true);
            engine::Log::Info("MoviePlayer: pause menu shown");
        });
}

void PauseMenu::Hide() {
    engine::GameObject* animated = _animated.get();
    if (!_shown || _closed || !animated) return;
    _shown = false;
    if (_camera) {
        if (!_cursorWasOn) _camera->setCursorEnabled(false);
        _camera->setMovieControl(true);
    }
    // One tween from 1 to 0 drives both the buttons and the grey, so they fade together; the
    // buttons are hidden only once they are transparent.
    engine::Tween::Value(*animated, 1, 0, kButtonsTime)
        .OnUpdate([this](float v) {
            if (_parts.play) _parts.play->setAlpha(v);
            if (_parts.home) _parts.home->setAlpha(v);
            _dimScreen(v);
        })
        .OnComplete([this] {
            _dimScreen(0);
            if (_parts.play) UI::D3Utils::SetVisibility(&_parts.play->gameObject(), false);
            if (_parts.home) UI::D3Utils::SetVisibility(&_parts.home->gameObject(), false);
        });
}

void PauseMenu::Close() {
    // Stays set for good and stops Show, Hide and ShowButtons, so a label still growing brings up
    // no buttons. _shown keeps its value, and shown() can still be true afterwards.
    _closed = true;
    if (_parts.play) UI::D3Utils::SetVisibility(&_parts.play->gameObject(), false);
    if (_parts.home) UI::D3Utils::SetVisibility(&_parts.home->gameObject(), false);
}

}  // namespace Scene
