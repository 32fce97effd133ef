// One headless frame of a busy scene: 1,000 objects with an updating component and a tween each,
// 50 box colliders and one ray cast per frame. Reports time per frame and heap allocations per
// frame in steady state (global operator new is replaced with a counting one in this binary).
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

namespace {
std::atomic<uint64_t> g_allocations{0};

void* Allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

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
    uint64_t probe = g_allocations.load();
    for (int i = 0; i < 3000; ++i) scene.world->Step();
    state.counters["allocs_in_3000_frames"] = static_cast<double>(g_allocations.load() - probe);
    uint64_t before = g_allocations.load();
    for (auto _ : state) scene.world->Step();
    uint64_t allocations = g_allocations.load() - before;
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
