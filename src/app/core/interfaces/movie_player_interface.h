#pragma once
// How the menu hands the chosen catalogue entry to the player scene: its controller implements it.
#include "app/records/movie_params.h"

namespace Interface {

class IMoviePlayer {
  public:
    virtual ~IMoviePlayer() = default;
    // Starts playback of the entry; once per scene.
    virtual void PlayMovie(const Models::MovieParams& movie) = 0;
};

}  // namespace Interface
