// The smartphone rig's per-frame step (head tracking, recentring, gaze ray cast, cursor, dwell,
// motion log and shake test) with 50 gaze buttons in front of it. Reports time per frame and
// heap allocations per frame in steady state (global operator new counts in this binary).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/camera/gaze_buttons/vr_button.h"
#include "app/camera/smartphone_vr.h"
#include "app/core/sound_service.h"
#include "app/records/types.h"
#include "app/templates/camera_rig_template.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "platform/vr/vr_layer.h"
#include "support/allocation_counter.h"

namespace {

enum class Gaze { Nothing, RestingOnButton, Sweeping };

// A 10 x 5 wall of gaze buttons 4 units ahead.
void AddButtons(engine::World& world) {
    engine::World::AwakeBatch batch(world);
    for (int i = 0; i < 50; ++i) {
        engine::GameObject* o = world.CreateObject("Button");
        o->setLayer(i % 2 ? 9 : 0);
        o->transform().setPosition({(i % 10 - 4.5f) * 0.6f, (i / 10 - 2) * 0.6f, 4});
        o->transform().setLocalScale({0.5f, 0.5f, 0.1f});
        o->AddComponent<engine::BoxCollider>();
        o->AddComponent<engine::MeshRenderer>()->setSharedMaterial(
            engine::Material::Create("Spherecast/GazeButton"));
        o->AddComponent<UI::VRButton>();
    }
}

void BM_SmartphoneRigFrame(benchmark::State& state) {
    const auto gaze = static_cast<Gaze>(state.range(0));
    engine::World world;
    // The sound pool without clips: the rig's and the buttons' sounds cost what they cost in the
    // app, minus the audio device.
    using Sounds = Services::SoundService<Types::SoundType>;
    Sounds::Reset();
    Sounds::Init({{Types::SoundType::Over, nullptr}, {Types::SoundType::Click, nullptr}}, 10);
    auto* rig = CameraSet::BuildCameraRig(world, CameraSet::RigKind::Smartphone)
                    ->GetComponent<CameraSet::SmartphoneVR>();
    AddButtons(world);
    world.RunFrames(2);
    rig->SetViewModeAndHMDType(Types::SmartphoneVRHMDType::SingleLensVR);
    // Resting on a button with the cursor off: entered once, no dwell, no sounds.
    platform::HeadPose::SetYawPitch(gaze == Gaze::Nothing ? 180 : 0, 0);
    world.RunFrames(120);  // warm up: lists and material properties reach their sizes

    float yaw = 0;
    const uint64_t before = scbench::AllocationCount();
    for (auto _ : state) {
        if (gaze == Gaze::Sweeping) {
            // Across the wall and back: buttons are entered and left every few frames.
            yaw = yaw > 30 ? -30 : yaw + 0.5f;
            platform::HeadPose::SetYawPitch(yaw, 0);
        }
        world.Step();
    }
    const uint64_t allocations = scbench::AllocationCount() - before;
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    Sounds::Reset();
}
BENCHMARK(BM_SmartphoneRigFrame)->Arg(static_cast<int>(Gaze::Nothing))->ArgName("gaze_nothing");
BENCHMARK(BM_SmartphoneRigFrame)
    ->Arg(static_cast<int>(Gaze::RestingOnButton))
    ->ArgName("gaze_on_button");
BENCHMARK(BM_SmartphoneRigFrame)->Arg(static_cast<int>(Gaze::Sweeping))->ArgName("gaze_sweeping");

}  // namespace

BENCHMARK_MAIN();
