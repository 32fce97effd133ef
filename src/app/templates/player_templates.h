#pragma once
// The player scene "Prefabs/MoviePlayer" (sphere, pause mark, play and home buttons, movie
// player) and the branching movie's "Prefabs/CustomMovie/Tallowby2018" (two choice pictures).
namespace Scene {

// Registers both unless a template of the same name exists already.
void RegisterPlayerTemplates();

}  // namespace Scene
