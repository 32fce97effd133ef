/*
 * Gives tests a throwaway folder, the tree paths and a world stepped by hand. StepUntil checks its
 * predicate before each frame and hands StepPaced the start of the previous one, so waiting on
 * background work takes real time while other frames run flat out. The time limit counts world
 * time, not the wall clock.
 */
#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/core/tasks.h"
#include "engine/net/web_request.h"

namespace sctest {

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "spherecast-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer; on failure
    // the path stays empty and the destructor removes nothing.
    char* made = mkdtemp(pattern.data());
    _path = made ? std::string(made) : std::string();
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!_path.empty()) std::filesystem::remove_all(_path, ec);
}

std::string SourceDir() {
    const char* v = std::getenv("SPHERECAST_SOURCE_DIR");
    return v ? v : ".";
}

std::string BinaryDir() {
    const char* v = std::getenv("SPHERECAST_BINARY_DIR");
    return v ? v : ".";
}

WorldTest::WorldTest() {
    engine::Log::SetConsole(false);
    world = std::make_unique<engine::World>();
}

WorldTest::~WorldTest() {
    world.reset();
}

void StepPaced(engine::World& world, std::chrono::steady_clock::time_point& lastFrame) {
    if (engine::WebRequest::InFlightCount() > 0 || engine::BackgroundWork::Pending() > 0)
        std::this_thread::sleep_until(lastFrame + std::chrono::microseconds(16667));
    lastFrame = std::chrono::steady_clock::now();
    world.Step();
}

bool WorldTest::StepUntil(const std::function<bool()>& pred, double maxSeconds) {
    const double end = world->time() + maxSeconds;
    auto lastFrame = std::chrono::steady_clock::now();
    while (!pred()) {
        if (world->time() >= end) return false;
        StepPaced(*world, lastFrame);
    }
    return true;
}

}  // namespace sctest
