/*
 * Tracks which renderers, cameras and lights are active in a world, and serves the static render
 * settings from the current world's registry. The lists hold plain pointers and own nothing, so an
 * item must be removed before it is destroyed. Lights do this through their enable and disable
 * hooks.
 */
#include "engine/render/render_registry.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"

namespace engine {
RenderRegistry& RenderRegistry::For(World& world) {
    return world.services().Get<RenderRegistry>();
}

RenderRegistry& RenderRegistry::Current() {
    return For(World::Current());
}

template <class T>
void RenderRegistry::AddTo(std::vector<T*>& list, T* item) {
    // The search makes a repeated Add harmless: the item keeps its first place.
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void RenderRegistry::RemoveFrom(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    // erase keeps the remaining items in order, and an item that is not listed is ignored.
    if (it != list.end()) list.erase(it);
}

// The template bodies exist only in this file, while the header's inline Add and Remove call them
// from elsewhere. A new listed type needs its own pair of lines here, or linking fails.
template void RenderRegistry::AddTo(std::vector<Renderer*>&, Renderer*);
template void RenderRegistry::AddTo(std::vector<Camera*>&, Camera*);
template void RenderRegistry::AddTo(std::vector<Light*>&, Light*);
template void RenderRegistry::RemoveFrom(std::vector<Renderer*>&, Renderer*);
template void RenderRegistry::RemoveFrom(std::vector<Camera*>&, Camera*);
template void RenderRegistry::RemoveFrom(std::vector<Light*>&, Light*);

// ---------------------------------------------------------------- settings

Color RenderSettings::ambientLight() {
    return RenderRegistry::Current().settings.ambientLight;
}
void RenderSettings::setAmbientLight(const Color& c) {
    RenderRegistry::Current().settings.ambientLight = c;
}
float RenderSettings::reflectionIntensity() {
    return RenderRegistry::Current().settings.reflectionIntensity;
}
void RenderSettings::setReflectionIntensity(float v) {
    RenderRegistry::Current().settings.reflectionIntensity = v;
}
void RenderSettings::Reset() {
    // Affects the current world only; other worlds keep their settings.
    RenderRegistry::Current().settings = RenderSettingsData{};
}

// ---------------------------------------------------------------- cameras and lights

void Light::OnEnable() {
    // Uses the light's own world, which need not be the current one.
    RenderRegistry::For(world()).Add(this);
}
void Light::OnDisable() {
    RenderRegistry::For(world()).Remove(this);
}

}  // namespace engine
