/*
 * Builds a quad, gives it to the object's renderer on waking, and rolls it up by tweening one
 * scale value that sets height, position and texture tiling together.
 */
#include "app/menu/stage_shutter.h"

#include "engine/core/game_object.h"
#include "engine/core/tween.h"
#include "engine/render/renderer.h"

namespace Motif {

std::shared_ptr<engine::Mesh> StageShutter::BuildMesh() {
    const float hw = SHUTTER_WIDTH / 2;
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "StageShutter";
    mesh->setVertices({{-hw, 0, 0}, {hw, 0, 0}, {hw, SHUTTER_HEIGHT, 0}, {-hw, SHUTTER_HEIGHT, 0}});
    mesh->setUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh->setIndices({0, 1, 2, 0, 2, 3});
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

void StageShutter::Awake() {
    _mesh = BuildMesh();
    auto* r = gameObject().GetComponent<engine::MeshRenderer>();
    if (!r) r = gameObject().AddComponent<engine::MeshRenderer>();
    r->mesh = _mesh;
}

void StageShutter::AnimateUpdate(float scale) {
    engine::Transform& t = transform();
    const engine::Vec3 s = t.localScale();
    t.setLocalScale({s.x, scale, s.z});
    // The quad's origin is its bottom edge, so the base rises by the height lost and the top stays
    // put: under an unscaled parent, scale 0.25 leaves it 1 high with its base at y 3.
    const engine::Vec3 p = t.position();
    t.setPosition({p.x, SHUTTER_HEIGHT - SHUTTER_HEIGHT * scale, p.z});
    if (auto* r = gameObject().GetComponent<engine::MeshRenderer>())
        r->material()->SetTextureScale("_MainTex", {1, scale});
}

void StageShutter::Open() {
    // The callback looks the shutter up through this reference on each step, so steps after its
    // destruction do nothing.
    engine::Ref<StageShutter> self(this);
    engine::Tween::Value(gameObject(), 1, kOpenScale, kOpenSeconds)
        .SetEase(engine::Ease::InOutCubic)
        .OnUpdate([self](float v) {
            if (StageShutter* s = self.get()) s->AnimateUpdate(v);
        });
}

}  // namespace Motif
