#pragma once
// Shared test helpers: a temporary folder removed afterwards, a fixture with a fresh headless
// world and a log capture, and paths of the source and build trees.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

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

class WorldTest : public ::testing::Test {
protected:
    WorldTest();
    ~WorldTest() override;

    // Steps frames until pred holds; fails the test after maxSeconds of frame time.
    bool StepUntil(const std::function<bool()>& pred, double maxSeconds = 10);
    void Frames(int n) { world->RunFrames(n); }

    std::unique_ptr<engine::World> world;
    engine::LogCapture log;
};

}  // namespace sctest
