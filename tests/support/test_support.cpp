#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>

namespace sctest {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "spherecast-test-XXXXXX").string();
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

WorldTest::~WorldTest() { world.reset(); }

bool WorldTest::StepUntil(const std::function<bool()>& pred, double maxSeconds) {
    return world->StepUntil(pred, maxSeconds);
}

}  // namespace sctest
