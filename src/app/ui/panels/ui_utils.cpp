/*
 * Shows, hides, recolours and fades single 2D graphics. The button overloads find the button's
 * graphic through ButtonGraphic and hand over to the graphic overloads, which do nothing on null.
 * Fades run as tweens on the graphic's own object, and their steps hold the graphic by handle, so
 * a step that finds it gone changes nothing.
 */
#include "app/ui/panels/ui_utils.h"

#include "app/core/app_main.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/tween.h"

namespace UI {

engine::Graphic* UIUtils::ButtonGraphic(engine::Button* button) {
    if (!button) return nullptr;
    engine::GameObject& obj = button->gameObject();
    if (auto* image = obj.GetComponent<engine::Image>()) return image;
    return obj.GetComponent<engine::RawImage>();
}

bool UIUtils::ShowUnderRootCanvas(engine::GameObject& view) {
    Services::AppMain* app = Services::AppMain::Origin();
    engine::GameObject* canvas = app ? app->canvas.get() : nullptr;
    if (!canvas) return false;
    view.transform().SetParent(&canvas->transform(), false);
    view.transform().SetAsFirstSibling();
    return true;
}

void UIUtils::SetVisibility(engine::Button* button, bool visible) {
    SetVisibility(ButtonGraphic(button), visible);
}

void UIUtils::SetVisibility(engine::Graphic* graphic, bool visible) {
    if (graphic) graphic->setEnabled(visible);
}

void UIUtils::SetAlpha(engine::Button* button, float alpha) {
    SetAlpha(ButtonGraphic(button), alpha);
}

void UIUtils::SetAlpha(engine::Graphic* graphic, float alpha) {
    if (graphic) graphic->color = graphic->color.WithAlpha(alpha);
}

void UIUtils::FadeIn(engine::Button* button, float delay, Callback callback) {
    if (engine::Graphic* g = ButtonGraphic(button)) FadeIn(g, delay, std::move(callback));
}

void UIUtils::FadeIn(engine::Graphic* graphic, float delay, Callback callback) {
    if (!graphic) return;
    // The alpha drops to 0 before the graphic is switched on, so it cannot flash at its old alpha
    // before the first step.
    SetAlpha(graphic, 0);
    graphic->setEnabled(true);
    engine::Ref<engine::Graphic> g(graphic);
    engine::Tween::Value(graphic->gameObject(), 0, 1, delay)
        .OnUpdate([g](float v) { SetAlpha(g.get(), v); })
        .OnComplete([callback = std::move(callback)] {
            if (callback) callback();
        });
}

void UIUtils::FadeOut(engine::Button* button, float delay, Callback callback) {
    if (engine::Graphic* g = ButtonGraphic(button)) FadeOut(g, delay, std::move(callback));
}

void UIUtils::FadeOut(engine::Graphic* graphic, float delay, Callback callback) {
    if (!graphic) return;
    engine::Ref<engine::Graphic> g(graphic);
    engine::Tween::Value(graphic->gameObject(), 1, 0, delay)
        .OnUpdate([g](float v) { SetAlpha(g.get(), v); })
        .OnComplete([g, callback = std::move(callback)] {
            // Switched off before the callback runs, so a callback that shows the graphic again
            // has the last word. The faded alpha is not restored: SetVisibility alone does not
            // bring the picture back, while FadeIn or SetAlpha raises the alpha.
            SetVisibility(g.get(), false);
            if (callback) callback();
        });
}

void UIUtils::SetSprite(engine::Button* button, std::shared_ptr<engine::Sprite> sprite) {
    if (!button) return;
    // Only an Image takes a sprite, so a button drawn by a raw image keeps its picture.
    SetSprite(button->gameObject().GetComponent<engine::Image>(), std::move(sprite));
}

void UIUtils::SetSprite(engine::Image* image, std::shared_ptr<engine::Sprite> sprite) {
    if (image) image->sprite = std::move(sprite);
}

}  // namespace UI
