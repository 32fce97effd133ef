#pragma once
// Shared test helpers: a temporary folder removed afterwards, a fixture with a fresh headless
// world and a log capture, and paths of the source and build trees.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace sctest {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }

  private:
    std::string _path;
};

// The source tree (for assets) and the build tree (for binaries).
std::string SourceDir();
std::string BinaryDir();

// One frame of the world, after a wait that keeps frames to real time (one per 1/60 s at most)
// while a web request or background work is under way, as a headless run's frames are: a
// frame-time limit then measures real waiting, not however many frames the CPU managed before a
// worker got going (the network thread loads libcurl at its first request, for one).
void StepPaced(engine::World& world, std::chrono::steady_clock::time_point& lastFrame);

class WorldTest : public ::testing::Test {
  protected:
    WorldTest();
    ~WorldTest() override;

    // Steps frames (paced as StepPaced) until pred holds: true then, false once maxSeconds of
    // frame time have passed first. It does not fail the test; the caller asserts on the result.
    bool StepUntil(const std::function<bool()>& pred, double maxSeconds = 10);
    void Frames(int n) { world->RunFrames(n); }

    std::unique_ptr<engine::World> world;
    engine::LogCapture log;
};

}  // namespace sctest
