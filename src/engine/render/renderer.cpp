#include "engine/render/renderer.h"

#include "engine/core/world.h"
#include "engine/render/render_registry.h"
#include "engine/render/shader_library.h"

namespace engine {

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
    _material = std::move(material);
    _instanced = false;
}

const std::shared_ptr<Material>& Renderer::material() {
    if (!_instanced) {
        // Without a material a sprite or text draws unlit; its first own copy must keep that look
        // (a button setting "_Overlay" must not turn its sprite into a lit surface).
        const char* shader = _kind == RendererKind::Mesh     ? BuiltinShaders::kStandard
                             : _kind == RendererKind::Sprite ? BuiltinShaders::kSprite
                                                             : BuiltinShaders::kUnlit;
        _material =
            _material ? std::make_shared<Material>(*_material) : std::make_shared<Material>(shader);
        if (!_material->name().empty() && !_material->name().ends_with(" (Instance)"))
            _material->setName(_material->name() + " (Instance)");
        _instanced = true;
    }
    return _material;
}

void Renderer::setMaterial(std::shared_ptr<Material> material) {
    _material = std::move(material);
    _instanced = _material != nullptr;
}

void Renderer::OnEnable() {
    RenderRegistry::For(world()).Add(this);
}
void Renderer::OnDisable() {
    RenderRegistry::For(world()).Remove(this);
}

}  // namespace engine
