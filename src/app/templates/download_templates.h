#pragma once
// The two panels of a movie launch, built in code: "VRDownloader" (UI::VRDownload) and
// "VRDisclaimer" (UI::VRDisclaimer). Both are laid out for the turned camera: the menu
// makes them children of its object at the origin and turns them with the camera, which then
// stands 4.5 m from the origin at eye height (1.7 m). The panels stand 1.8 m in front of it, clear
// of the car.
//
// Disclaimer (centred a little above eye height):
//   Frame          a dark rounded panel, 1.4 x 0.96 m
//   Text           the page, Body size, wrapped at 1.16 m (six or seven lines of 200 characters)
//   Pager          the first page dot; its copies follow at 7.5 cm
//   Prev, Next     round arrow buttons just outside the frame's sides
//   Accept         a light pill with a check mark under the dots
// Download panel (under the disclaimer, so both fit in the view at once):
//   Frame          a dark rounded panel, 0.94 x 0.26 m
//   DownloadLabel  "Downloading the movie..." from the text table; UnpackLabel the same place
//   ProgressBar    a pivot at the bar's left end holding the fill, so its x scale grows rightward,
//     over a Track
namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace UI {

engine::GameObject* BuildDownloader(engine::World& world);
engine::GameObject* BuildDisclaimer(engine::World& world);

}  // namespace UI
