#pragma once
// The tutorial scene "TutorialSMP": its controller (Scene::Tutorial) and, on the same
// root object, the touch tutorial (UI::Tutorial, with the smartphone rig: the phone is out of the
// viewer) or the VR tutorial (UI::VRTutorial, with the head-mounted display). The clips come
// from the packed assets' Tutorial/ folder (made by spherecast-tutorial-clips at build time).
//
// Touch layout (1920 x 1080 units, the root stretched over the canvas):
//   Backdrop       the night backdrop over the whole screen
//   MovieView      the clip, 1284 x 454, above the middle (lowered 60 on the last page), with
//     MovieFrame   a light edge around it
//   LastTitle      the wordmark over the clip, shown on the last page
//   Text           the caption, Body size, under the clip
//   Pager          the page dots, 40 apart, under the caption
//   Skip, Next     the two buttons at the foot (skip dark on the left, next light on the right)
// VR layout: the same parts 2.5 m ahead of the camera point, at readable sizes.
namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace Scene {

// The scene's template: the variant the rig calls for.
engine::GameObject* BuildTutorialScene(engine::World& world);

// The two variants, for whoever needs one regardless of the rig (tests, screenshots).
engine::GameObject* BuildTouchTutorial(engine::World& world);
engine::GameObject* BuildVRTutorial(engine::World& world);

}  // namespace Scene
