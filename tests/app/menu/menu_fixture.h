#pragma once
// The whole application root, as the executable builds it, in front of the reference content
// server on a loopback port: a finished first run (complete config.json), so the start scene
// leads into the real menu scene on the real stage. Helpers press the menu's buttons the way the
// rig does (the button's press), run frames until a condition holds (following real time while
// the network or a worker is busy), and read what the menu, the stage and the rig show.
#include <string>
#include <vector>

#include "app/camera/smartphone_vr.h"
#include "app/menu/movie_menu.h"
#include "app/menu/stage_manager.h"
#include "content_fixture.h"
#include "platform/native_dialog/native_dialog_null.h"
#include "root_fixture.h"

namespace menutest {

class MenuTest : public uitest::RootTest {
  protected:
    MenuTest();
    ~MenuTest() override;

    // The catalogue the server gives for English / North America.
    void PutCatalogue(const std::vector<std::string>& entries,
                      const std::vector<std::string>& custom = {}, int androidVersion = 2);
    // Builds the root against host (the reference server when empty) and runs until the menu
    // scene exists.
    Scene::MovieMenu* StartApp(const std::string& host = "");
    // Runs until the menu has shown its list (after its opening).
    bool WaitForMenu(double wallSeconds = 60);
    // Steps frames until pred holds; frames follow real time while a web request or a worker is
    // busy, as in the executable's headless runs. False after wallSeconds.
    bool Pump(const std::function<bool()>& pred, double wallSeconds = 60);
    // Steps until the frame clock reaches t (no real time).
    void RunTo(double t) { StepTo(t); }

    Scene::MovieMenu* Menu() const;
    Motif::StageManager* Stage() const { return Motif::StageManager::Origin(); }
    CameraSet::SmartphoneVR* Rig() const;
    engine::GameObject* CameraRig() const;
    // The catalogue entry of that title as the menu's list holds it.
    Models::MovieParams Entry(const std::string& title) const;
    // What the message box shows now ("" when closed), and a press of its button.
    std::string MessageShown() const;
    void CloseMessage();
    std::string SceneName() const;
    std::string MovieFolder() const { return cache / "movie"; }
    std::string StoreFile() const { return data / "movie_files.json"; }

    contenttest::ReferenceServer server;
    platform::NullNativeDialog* nativeDialog = nullptr;
};

}  // namespace menutest
