#pragma once
// The movie list's templates: "Prefabs/VRMoviePanel" (one thumbnail: the framed picture as a gaze
// button and its title), "Prefabs/VRMovieList" (the list with its category labels, pager and
// return buttons), and until the menu scene is built a "Prefabs/MovieMenu" that shows the list
// from the loaded catalogue.
namespace Scene {

// Registers each unless a template of the same name exists already.
void RegisterMovieListTemplates();

}  // namespace Scene
