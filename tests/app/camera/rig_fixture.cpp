/*
 * Supports the camera rig tests: the constructor loads the sound service with two short clips, and
 * a Build method then creates one kind of rig in the world and listens for its menu requests. What
 * happens afterwards collects in logs that tests read back, directly or through Plays and Count.
 * These logs only grow until a test clears them, so a count is a running total.
 */
#include "rig_fixture.h"

#include "app/templates/app_bootstrap.h"
#include "engine/audio/audio_clip.h"

namespace camtest {

using Sounds = Services::SoundService<Types::SoundType>;

RigTest::RigTest() {
    Sounds::ClipMap clips;
    clips[Types::SoundType::Over] =
        engine::AudioClip::Create("over", 8000, 1, std::vector<float>(80, 0.1f));
    clips[Types::SoundType::Click] =
        engine::AudioClip::Create("click", 8000, 1, std::vector<float>(80, 0.1f));
    Sounds::Init(clips, 10);
}

// The listeners capture this and write to events and menuRequests, so the world that holds them
// goes while those vectors still exist. The base class is left with a fresh, empty world.
RigTest::~RigTest() {
    world.reset();
    world = std::make_unique<engine::World>();
}

CameraSet::SmartphoneVR* RigTest::BuildSmartphone() {
    engine::GameObject* root = CameraSet::BuildCameraRig(*world, CameraSet::RigKind::Smartphone);
    auto* rig = root->GetComponent<CameraSet::SmartphoneVR>();
    rig->AddEventListener(Types::CameraEventType::ShowVideoMenu,
                          [this](const auto&) { menuRequests.push_back(engine::Time::time()); });
    return rig;
}

CameraSet::GearVR* RigTest::BuildGearVR() {
    // The rig falls back on the test camera template, which the application's table holds.
    Services::RegisterAppTemplates();
    engine::GameObject* root = CameraSet::BuildCameraRig(*world, CameraSet::RigKind::HeadMounted);
    auto* rig = root->GetComponent<CameraSet::GearVR>();
    rig->AddEventListener(Types::CameraEventType::ShowVideoMenu,
                          [this](const auto&) { menuRequests.push_back(engine::Time::time()); });
    return rig;
}

// The box is wide and high but only 0.1 deep along z.
engine::GameObject* RigTest::AddWall(const std::string& name, engine::Vec3 at) {
    engine::GameObject* o = world->CreateObject(name);
    o->transform().setPosition(at);
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->size = engine::Vec3(20, 20, 0.1f);
    return o;
}

// Counts plays from every source: when the rig and a button both start "over", the result is 2.
int RigTest::Plays(const std::string& clip) const {
    int n = 0;
    for (auto& p : engine::NullAudioDevice::Current()->plays()) n += p.clipName == clip ? 1 : 0;
    return n;
}

// Leaves events and menuRequests as they are.
void RigTest::ClearPlays() {
    engine::NullAudioDevice::Current()->Clear();
}

int Count(const std::vector<Recorded>& events, Types::VRButtonEventType type) {
    int n = 0;
    for (auto& e : events) n += e.type == type ? 1 : 0;
    return n;
}

}  // namespace camtest
