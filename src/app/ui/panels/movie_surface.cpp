/*
 * Keeps the player it is given and binds that player's picture to the object's material when both
 * exist.
 */
#include "app/ui/panels/movie_surface.h"

#include "engine/core/game_object.h"
#include "engine/render/renderer.h"

namespace UI {

void MovieSurface::SetPlayer(engine::MediaPlayer* player) {
    _player = player;
    auto* renderer = gameObject().GetComponent<engine::Renderer>();
    if (player && renderer) player->BindPicture(renderer->material());
}

}  // namespace UI
