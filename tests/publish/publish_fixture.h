#pragma once
// A source folder of real movies (encoded here) and runs of the real spherecast-publish on it.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/test_support.h"

namespace pubtest {

struct MovieShape {
    int width = 256;
    int height = 128;
    int frames = 24;  // at 24 per second
    bool topBottom = false;
};

// Encodes a small movie whose picture shows where it looks: the centre column (straight ahead)
// blue, the quarter to the right green, the edges (behind) red, the quarter to the left amber.
void MakeMovie(const std::string& path, const MovieShape& shape = {});

// A file's size, modification time and inode, to see whether a run touched it.
struct FileState {
    std::int64_t size = 0;
    std::int64_t modified = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileState&) const = default;
};
// Every file below folder (hidden ones too), by relative path.
std::map<std::string, FileState> Snapshot(const std::string& folder);

class PublishTest : public ::testing::Test {
  protected:
    std::string Source() const { return dir / "source"; }
    std::string Content() const { return dir / "content"; }
    void SetUp() override;
    void Describe(const std::string& toml);
    e2e::RunResult Publish(const std::vector<std::string>& extra = {});
    e2e::RunResult Check(const std::string& content);
    std::string Catalogue(const std::string& language, const std::string& region) const;

    sctest::TempDir dir;
};

std::string PublishBinary();

}  // namespace pubtest
