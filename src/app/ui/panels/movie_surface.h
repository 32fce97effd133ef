#pragma once
// Maps a movie player's picture onto the renderer of its object (the player's sphere, the
// tutorial's movie surface). Panels know it as the video mesh applier and fade its renderer
// through "_Color".
#include "app/ui/panels/video_surfaces.h"
#include "engine/core/component.h"
#include "engine/video/media_player.h"

namespace UI {

class MovieSurface : public engine::Component, public IVideoMeshApplier {
  public:
    // Shows this player's pictures on the object's renderer from now on.
    void SetPlayer(engine::MediaPlayer* player);
    engine::MediaPlayer* player() const { return _player.get(); }

  private:
    engine::Ref<engine::MediaPlayer> _player;
};

}  // namespace UI
