/*
 * Shows, hides, fades and retextures one 3D object through its renderer. Apart from SetVisibility,
 * the overloads that take an object look up its renderer and hand over to the renderer overloads,
 * which do the work and ignore null. A fade is a value tween whose steps call SetAlpha and whose
 * completion runs the callback last. With no renderer no tween starts, so the callback is not run
 * either.
 */
#include "app/ui/panels/d3_utils.h"

#include "engine/core/object.h"
#include "engine/core/tween.h"
#include "engine/physics/physics.h"

namespace UI {
namespace {

engine::Renderer* RendererOf(engine::GameObject* object) {
    return object ? object->GetComponent<engine::Renderer>() : nullptr;
}

}  // namespace

void D3Utils::SetVisibility(engine::GameObject* object, bool visible) {
    if (!object) return;
    if (auto* r = object->GetComponent<engine::Renderer>()) r->setEnabled(visible);
    // The collider follows the renderer here; the renderer overload leaves it alone.
    if (auto* c = object->GetComponent<engine::Collider>()) c->setEnabled(visible);
}

void D3Utils::SetVisibility(engine::Renderer* renderer, bool visible) {
    if (renderer) renderer->setEnabled(visible);
}

void D3Utils::SetAlpha(engine::GameObject* object, float alpha) {
    SetAlpha(RendererOf(object), alpha);
}

void D3Utils::SetAlpha(engine::Renderer* renderer, float alpha) {
    if (!renderer) return;
    const auto& m = renderer->material();
    // Only the alpha is replaced; the red, green and blue already on the material are kept.
    m->setColor(m->color().WithAlpha(alpha));
}

void D3Utils::FadeIn(engine::GameObject* object, float delay, Callback callback) {
    if (!object) return;
    // This also turns the collider on, at the start of the fade and not at its end.
    SetVisibility(object, true);
    FadeIn(RendererOf(object), delay, std::move(callback));
}

void D3Utils::FadeIn(engine::Renderer* renderer, float delay, Callback callback) {
    if (!renderer) return;
    // Alpha drops to 0 before the renderer is enabled, so the object does not appear at its old
    // alpha.
    SetAlpha(renderer, 0);
    renderer->setEnabled(true);
    engine::Ref<engine::Renderer> r(renderer);
    engine::Tween::Value(renderer->gameObject(), 0, 1, delay)
        .OnUpdate([r](float v) { SetAlpha(r.get(), v); })
        .OnComplete([callback = std::move(callback)] {
            if (callback) callback();
        });
}

void D3Utils::FadeOut(engine::GameObject* object, float delay, Callback callback) {
    if (!object) return;
    engine::Ref<engine::GameObject> o(object);
    // The renderer overload switches off just the renderer, so this wrapper adds the collider
    // before the caller's callback runs.
    FadeOut(RendererOf(object), delay, [o, callback = std::move(callback)] {
        SetVisibility(o.get(), false);
        if (callback) callback();
    });
}

void D3Utils::FadeOut(engine::Renderer* renderer, float delay, Callback callback) {
    if (!renderer) return;
    engine::Ref<engine::Renderer> r(renderer);
    // Alpha is not preset to 1: an object at 0.5 stays there until the first step, then runs down
    // from the top.
    engine::Tween::Value(renderer->gameObject(), 1, 0, delay)
        .OnUpdate([r](float v) { SetAlpha(r.get(), v); })
        .OnComplete([r, callback = std::move(callback)] {
            SetVisibility(r.get(), false);
            if (callback) callback();
        });
}

void D3Utils::SetTexture(engine::GameObject* object, std::shared_ptr<engine::Texture2D> texture) {
    if (auto* r = RendererOf(object)) SetTexture(r, std::move(texture));
}

void D3Utils::SetTexture(engine::Renderer* renderer, std::shared_ptr<engine::Texture2D> texture) {
    if (renderer) renderer->material()->setMainTexture(std::move(texture));
}

std::shared_ptr<engine::Texture2D> D3Utils::GetTexture(engine::GameObject* object) {
    engine::Renderer* r = RendererOf(object);
    return r ? GetTexture(r) : nullptr;
}

std::shared_ptr<engine::Texture2D> D3Utils::GetTexture(engine::Renderer* renderer) {
    return renderer ? renderer->material()->mainTexture() : nullptr;
}

}  // namespace UI
