#include "main/xr/xr_movie_source.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/video/media_player.h"

namespace xr {

namespace {

// The player scene's root and the child whose sphere shows its movie.
constexpr const char* kPlayerObject = "MoviePlayer";

}  // namespace

bool FindMovie(engine::World& world, MovieSource& out) {
    out = MovieSource{};
    engine::GameObject* root = world.FindObject(kPlayerObject);
    if (!root) return false;
    auto* player = root->GetComponent<engine::MediaPlayer>();
    if (!player || !player->picture() || !player->picture()->plane[2]) return false;
    for (int i = 0; i < 3; ++i)
        if (!player->planeTexture(i)) return false;
    const engine::video::MovieLayout& layout = player->layout().layout;
    if (layout.projection != engine::video::Projection::Equirect360 &&
        layout.projection != engine::video::Projection::Equirect180)
        return false;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return false;
    // The sphere: the renderer among the player's children whose material reads its planes.
    for (engine::Transform* child : root->transform().children()) {
        auto* r = child->gameObject().GetComponent<engine::MeshRenderer>();
        if (!r || !r->isActiveAndEnabled() || !r->sharedMaterial()) continue;
        const engine::Material& m = *r->sharedMaterial();
        if (m.GetTexture("_TexY") != player->planeTexture(0)) continue;
        // A mask below full shows the sphere partly white: that look stays with the renderer.
        if (m.GetFloat("_Mask") < 0.999f) return false;
        const engine::Color c = m.color();
        out.player = player;
        out.sphere = r;
        out.tint = engine::Color(c.r * c.a, c.g * c.a, c.b * c.a, 1);
        out.serial = player->pictureSerial();
        out.width = player->picture()->width;
        out.height = player->picture()->height;
        out.layer.stereo = layout.stereo == engine::video::StereoLayout::TopBottom    ? 1
                           : layout.stereo == engine::video::StereoLayout::SideBySide ? 2
                                                                                      : 0;
        out.layer.half = layout.projection == engine::video::Projection::Equirect180;
        // The sphere's turn as the head sees it: the camera carries the head's turn.
        out.layer.inHead = glm::inverse(camera->transform().rotation()) * child->rotation();
        return out.width > 0 && out.height > 0;
    }
    return false;
}

}  // namespace xr
