/*
 * Shows the shared loading schedule on 2D images: the base class hands over progress and alpha
 * values, which are written straight to the images, and an image that is not set is skipped.
 */
#include "app/ui/loading/first_loading.h"

#include "app/core/app_main.h"
#include "engine/core/game_object.h"
#include "engine/ui2d/canvas.h"

namespace UI {

void FirstLoading::ApplyProgress(float progress) {
    if (engine::Image* l = loader.get()) l->setFillAmount(progress);
}

void FirstLoading::ApplyIndicatorAlpha(float alpha) {
    const engine::Color c(1, 1, 1, alpha);
    if (engine::Image* l = loader.get()) l->color = c;
    if (engine::Image* b = loaderBase.get()) b->color = c;
}

void FirstLoading::ApplyBackgroundAlpha(float alpha) {
    if (engine::Image* s = splashImage.get()) s->color = engine::Color(1, 1, 1, alpha);
}

void FirstLoading::Opened() {
    Services::AppMain* app = Services::AppMain::Origin();
    engine::GameObject* canvas = app ? app->canvas.get() : nullptr;
    // Without an application or a canvas the scaling stays as it was, and the opening still ends
    // normally.
    if (!canvas) return;
    if (auto* scaler = canvas->GetComponent<engine::CanvasScaler>()) {
        scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
        scaler->screenMatchMode = engine::ScreenMatchMode::Expand;
    }
}

}  // namespace UI
