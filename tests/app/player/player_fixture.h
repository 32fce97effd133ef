#pragma once
// The player scene run inside the real root (as the executable builds it), with the real scene
// manager and catalogue loader paths, a recording stand-in for the menu scene, and real movies
// encoded into the loader's movie folder.
#include <string>

#include "app/camera/camera_base.h"
#include "app/core/scenes/scene_manager.h"
#include "app/player/movie_player.h"
#include "app/records/movie_params.h"
#include "app_main_fixture.h"

namespace playertest {

Models::MovieParams PlainEntry(const std::string& file);
Models::MovieParams CustomEntry(const std::string& archive);

// A movie whose picture i is a flat grey (10 + 20 i); with toneHz a sound track.
void WriteMovie(const std::string& path, int pictures, int fps = 20, int width = 64,
                int height = 32);

class PlayerTest : public coretest::AppMainTest {
  protected:
    PlayerTest();
    ~PlayerTest() override;

    // Writes the movie where the loader keeps it, opens the player scene and plays the entry.
    void StartPlain(const std::string& file, int pictures);
    void StartWithoutFile(const Models::MovieParams& entry);
    void Start(const Models::MovieParams& entry);
    std::string MovieFolder() const;

    // What the rig does on a shake: ask for the video menu while movie control is on.
    void Shake();
    engine::GameObject* Find(const std::string& name) const;
    bool Visible(const std::string& name) const;
    UI::VRButton* Button(const std::string& name) const;
    engine::Color ScreenColor() const;
    int MenuCalls() const;

    CameraSet::CameraBase* rig = nullptr;
    Scene::MoviePlayer* player = nullptr;
};

}  // namespace playertest
