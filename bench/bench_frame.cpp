// One headless frame of a busy scene: 1,000 objects with an updating component and a tween each,
// 50 box colliders and one ray cast per frame. Reports time per frame and heap allocations per
// frame in steady state (support/allocation_counter counts them).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "support/allocation_counter.h"

using namespace engine;

namespace {

// Turns its object a little every frame.
class Spinner : public Component {
  protected:
    void Update() override {
        Vec3 e = transform().localEulerAngles();
        e.y += 30.0f * Time::deltaTime();
        transform().setLocalEulerAngles(e);
    }
};

// Casts the gaze ray once per frame.
class Gaze : public Component {
  public:
    int hits = 0;

  protected:
    void Update() override {
        RaycastHit hit;
        Ray ray{transform().position(), transform().forward()};
        if (Physics::Raycast(ray, 100, Physics::kAllLayers, hit)) ++hits;
    }
};

// Waits a frame, then a short time, for ever: the shape of most app routines.
class Ticker : public Component {
  public:
    int ticks = 0;

  protected:
    void Start() override { StartRoutine(Tick()); }

  private:
    Routine Tick() {
        for (;;) {
            co_await NextFrame{};
            co_await Seconds{0.05f};
            ++ticks;
        }
    }
};

struct Scene {
    std::unique_ptr<World> world = std::make_unique<World>();
    float sink = 0;

    explicit Scene(bool withAnimators) {
        Log::SetConsole(false);
        for (int i = 0; i < 1000; ++i) {
            GameObject* go = world->CreateObject("item");
            go->transform().setPosition({float(i % 40) - 20, float(i / 40) - 12, 10});
            go->AddComponent<Spinner>();
            // Long enough never to finish while measured.
            Tween::Value(*go, 0, 1, 1e6f).SetEase(Ease::InOutCubic).OnUpdate([this](float v) {
                sink += v;
            });
        }
        for (int i = 0; i < 50; ++i) {
            GameObject* go = world->CreateObject("panel");
            go->transform().setPosition({float(i % 10) - 5, float(i / 10) - 2.5f, 8});
            go->AddComponent<BoxCollider>()->size = {0.8f, 0.8f, 0.1f};
        }
        world->CreateObject("camera")->AddComponent<Gaze>();
        if (withAnimators) AddAnimators();
        world->RunFrames(120);  // past Start, first-frame growth and warm caches
    }

    void AddAnimators() {
        auto bob = AnimationClip::Create("bob", 1, true);
        bob->AddCurve("", AnimProperty::LocalPosition,
                      {{0, {0, 0, 0, 0}}, {0.5f, {0, 1, 0, 0}}, {1, {0, 0, 0, 0}}});
        bob->AddCurve("Face", AnimProperty::MaterialFloat, {{0, {0, 0, 0, 0}}, {1, {1, 0, 0, 0}}},
                      "_Alpha");
        auto controller = AnimatorController::Create();
        controller->AddState("Bob", bob);
        for (int i = 0; i < 100; ++i) {
            GameObject* go = world->CreateObject("animated");
            GameObject* face = world->CreateObject("Face", &go->transform());
            face->AddComponent<MeshRenderer>()->setSharedMaterial(Material::Create("UI"));
            go->AddComponent<Animator>()->setController(controller);
            go->AddComponent<Ticker>();
        }
    }
};

void RunFrames(benchmark::State& state, Scene& scene) {
    // Counted around world steps only, apart from the benchmark library's own bookkeeping.
    uint64_t probe = scbench::AllocationCount();
    for (int i = 0; i < 3000; ++i) scene.world->Step();
    state.counters["allocs_in_3000_frames"] =
        static_cast<double>(scbench::AllocationCount() - probe);
    uint64_t before = scbench::AllocationCount();
    for (auto _ : state) scene.world->Step();
    uint64_t allocations = scbench::AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["objects"] = static_cast<double>(scene.world->objectCount());
    benchmark::DoNotOptimize(scene.sink);
}

void BM_Frame(benchmark::State& state) {
    Scene scene(false);
    RunFrames(state, scene);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

// The same frame with 100 more objects, each with an animator (a looping clip driving a position
// and a child's material) and a routine waiting on frames and seconds.
void BM_FrameWithAnimatorsAndRoutines(benchmark::State& state) {
    Scene scene(true);
    RunFrames(state, scene);
}
BENCHMARK(BM_FrameWithAnimatorsAndRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
