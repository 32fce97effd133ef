#pragma once
// Visibility, alpha, fades and the main texture of single 3D elements. Alpha is the renderer's
// material main colour ("_Color") alpha; the texture is "_MainTex". The `delay` of a fade is its
// length. Every tween belongs to the faded element's object.
#include <functional>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"

namespace UI {

struct D3Utils {
    using Callback = std::function<void()>;

    // Renderer and collider, each if present.
    static void SetVisibility(engine::GameObject* object, bool visible);
    static void SetVisibility(engine::Renderer* renderer, bool visible);
    static void SetAlpha(engine::GameObject* object, float alpha);
    static void SetAlpha(engine::Renderer* renderer, float alpha);
    static void FadeIn(engine::GameObject* object, float delay, Callback callback = nullptr);
    static void FadeIn(engine::Renderer* renderer, float delay, Callback callback = nullptr);
    static void FadeOut(engine::GameObject* object, float delay, Callback callback = nullptr);
    static void FadeOut(engine::Renderer* renderer, float delay, Callback callback = nullptr);
    static void SetTexture(engine::GameObject* object, std::shared_ptr<engine::Texture2D> texture);
    static void SetTexture(engine::Renderer* renderer, std::shared_ptr<engine::Texture2D> texture);
    static std::shared_ptr<engine::Texture2D> GetTexture(engine::GameObject* object);
    static std::shared_ptr<engine::Texture2D> GetTexture(engine::Renderer* renderer);
};

}  // namespace UI
