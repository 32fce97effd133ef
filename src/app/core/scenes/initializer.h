#pragma once
// The start scene: places the camera in front of the stage, waits for the first loading view to
// finish, glides into the stage and then opens the wizard (first run) or the menu.
#include "app/core/event_dispatcher.h"
#include "app/core/interfaces/first_loading_interface.h"
#include "app/core/interfaces/scene_interface.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace Interface {
class IStageManager;
}

namespace Scene {

class Initializer : public engine::Component, public Interface::IScene {
  public:
    static constexpr float kEntrySeconds = 3.0f;
    static constexpr float kEntryDistance = 5.0f;

    engine::GameObject& gameObject() const override { return Component::gameObject(); }

    void FirstLoadingFinished(const Services::EventDispatcher<UI::EventType>::Event& e);

    bool cameraInit() const { return _cameraInit; }
    bool initComplete() const { return _initComplete; }
    bool downlaodMovie() const { return _downlaodMovie; }
    const engine::Vec3& firstCameraPos() const { return _firstCameraPos; }

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    static Interface::IStageManager* Stage();
    void Decide();

    Interface::IFirstLoading* _firstLoading = nullptr;  // lives on AppMain.firstLoading
    engine::Ref<engine::GameObject> _firstLoadingObject;
    engine::Vec3 _firstCameraPos{0};
    bool _cameraInit = false;
    bool _initComplete = false;
    bool _downlaodMovie = false;
    bool _enabledOnce = false;
    bool _stageMissingLogged = false;
};

}  // namespace Scene
