#pragma once
// Visibility, alpha and fades of single 2D elements. A "button" acts through its image, or
// failing that its raw image; with neither, nothing happens and no callback is ever called. The
// `delay` of a fade is its length. Every tween belongs to the faded element's object.
#include <functional>
#include <memory>

#include "engine/render/sprite.h"
#include "engine/ui2d/button.h"
#include "engine/ui2d/graphic.h"

namespace UI {

struct UIUtils {
    using Callback = std::function<void()>;

    static void SetVisibility(engine::Button* button, bool visible);
    static void SetVisibility(engine::Graphic* graphic, bool visible);
    static void SetAlpha(engine::Button* button, float alpha);
    static void SetAlpha(engine::Graphic* graphic, float alpha);
    // Alpha 0, on, 0 -> 1 over delay seconds, then callback.
    static void FadeIn(engine::Button* button, float delay, Callback callback = nullptr);
    static void FadeIn(engine::Graphic* graphic, float delay, Callback callback = nullptr);
    // 1 -> 0 over delay seconds (the alpha is not set first), off at the end, then callback.
    static void FadeOut(engine::Button* button, float delay, Callback callback = nullptr);
    static void FadeOut(engine::Graphic* graphic, float delay, Callback callback = nullptr);
    static void SetSprite(engine::Button* button, std::shared_ptr<engine::Sprite> sprite);
    static void SetSprite(engine::Image* image, std::shared_ptr<engine::Sprite> sprite);

    // Puts a view under the application's canvas as its first child, so what the canvas already
    // shows (a message box) stays in front. False (and nothing moved) without a canvas.
    static bool ShowUnderRootCanvas(engine::GameObject& view);

    // The graphic a button acts through: its image, else its raw image, else null.
    static engine::Graphic* ButtonGraphic(engine::Button* button);
};

}  // namespace UI
