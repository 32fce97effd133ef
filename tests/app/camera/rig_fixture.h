#pragma once
// A camera rig built from its template in a fresh headless world, with the interface sounds
// recorded by the null audio device, and helpers that place gaze buttons in front of it.
#include <string>
#include <vector>

#include "app/camera/gaze_buttons/vr_button.h"
#include "app/camera/gear_vr.h"
#include "app/camera/smartphone_vr.h"
#include "app/core/sound_service.h"
#include "app/records/types.h"
#include "app/templates/camera_rig_template.h"
#include "engine/audio/audio_device.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "platform/accelerometer/accelerometer.h"
#include "platform/touch_pad/touch_pad.h"
#include "platform/vr/vr_layer.h"
#include "support/test_support.h"

namespace camtest {

// What a button told its listeners, with the frame time.
struct Recorded {
    Types::VRButtonEventType type;
    float time;
};

class RigTest : public sctest::WorldTest {
  protected:
    RigTest();
    ~RigTest() override;

    CameraSet::SmartphoneVR* BuildSmartphone();
    CameraSet::GearVR* BuildGearVR();
    // A gaze button (box collider, mesh renderer, VRButton) at a world position; its events are
    // recorded in events.
    template <class B = UI::VRButton>
    B* AddButton(const std::string& name, engine::Vec3 at, int layer = 0);
    // A collider without a button.
    engine::GameObject* AddWall(const std::string& name, engine::Vec3 at);
    int Plays(const std::string& clip) const;
    void ClearPlays();

    std::vector<Recorded> events;
    std::vector<float> menuRequests;  // ShowVideoMenu, frame times
};

template <class B>
B* RigTest::AddButton(const std::string& name, engine::Vec3 at, int layer) {
    B* button = nullptr;
    {
        engine::World::AwakeBatch batch(*world);
        engine::GameObject* o = world->CreateObject(name);
        o->setLayer(layer);
        o->transform().setPosition(at);
        o->AddComponent<engine::BoxCollider>();
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->setSharedMaterial(engine::Material::Create("Button"));
        button = o->AddComponent<B>();
    }
    for (auto t : {Types::VRButtonEventType::Over, Types::VRButtonEventType::Out,
                   Types::VRButtonEventType::Press}) {
        button->AddEventListener(t, [this, t](const UI::VRButton::Event&) {
            events.push_back({t, engine::Time::time()});
        });
    }
    return button;
}

int Count(const std::vector<Recorded>& events, Types::VRButtonEventType type);

}  // namespace camtest
