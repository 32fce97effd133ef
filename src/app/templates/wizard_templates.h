#pragma once
// The first-run wizard scene "SettingWizard", built in code. Its root carries the scene
// controller (Scene::Wizard) and the view, in the variant the rig calls for: the touch wizard on
// the 2D canvas while the phone is out of the viewer (the smartphone rig in touch mode), the VR
// wizard of gaze buttons otherwise (the head-mounted display, or a phone already in its viewer).
// Both ask for the language, the region and the viewer lens, so a first run in either ends with a
// complete configuration.
//
//   SettingWizard (Wizard, SettingWizard)          touch
//     Backdrop, Wordmark                             decoration
//     StepLanguage  SimplifiedChinese TraditionalChinese English Spanish
//     StepRegion    NorthAmerica Other (+ MapNorthAmerica, MapOther)
//     StepLens      SingleLens MultiLens (+ icons)
//     Back
//   SettingWizard (Wizard, VRSettingWizard)        VR: the same names, 2.5 m ahead of the eye
namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace UI {

// The scene's template: the variant the rig calls for.
engine::GameObject* BuildWizardScene(engine::World& world);
// The two variants, for the template and for tests. The VR one stands in front of the rig.
engine::GameObject* BuildSettingWizard(engine::World& world);
engine::GameObject* BuildVRSettingWizard(engine::World& world);
// Whether the wizard scene takes the VR variant for the rig of AppMain.cameraSet.
bool WizardWantsVR();

}  // namespace UI
