#pragma once
// Per world lists of what draws: enabled renderers, cameras and lights of active objects (in
// the order they were enabled), and the world's render settings. Main thread only.
#include <vector>

#include "engine/render/render_settings.h"

namespace engine {

class World;
class Renderer;
class Camera;
class Light;

class RenderRegistry {
  public:
    // The registry of a world: one of its service slots, made on first use, gone with it.
    static RenderRegistry& For(World& world);
    static RenderRegistry& Current();

    const std::vector<Renderer*>& renderers() const { return _renderers; }
    const std::vector<Camera*>& cameras() const { return _cameras; }
    const std::vector<Light*>& lights() const { return _lights; }
    RenderSettingsData settings;

    void Add(Renderer* r) { AddTo(_renderers, r); }
    void Remove(Renderer* r) { RemoveFrom(_renderers, r); }
    void Add(Camera* c) { AddTo(_cameras, c); }
    void Remove(Camera* c) { RemoveFrom(_cameras, c); }
    void Add(Light* l) { AddTo(_lights, l); }
    void Remove(Light* l) { RemoveFrom(_lights, l); }

  private:
    template <class T>
    static void AddTo(std::vector<T*>& list, T* item);
    template <class T>
    static void RemoveFrom(std::vector<T*>& list, T* item);

    std::vector<Renderer*> _renderers;
    std::vector<Camera*> _cameras;
    std::vector<Light*> _lights;
};

}  // namespace engine
