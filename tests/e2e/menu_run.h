#pragma once
// A run of the real binary against the reference server with the demo content: a finished first
// run (complete config.json), so the start scene leads into the menu. Helpers for the scripts
// and what the runs leave behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/test_support.h"

namespace e2e {

// The menu's list of thumbnails, as list-buttons and gaze-at name it.
inline constexpr const char* MOVIE_LIST = "MovieMenu/VRMovieList/MoviePanelParent";

class MenuRun : public ::testing::Test {
  protected:
    // Writes the demo content and config.json; a test may change the content before StartServer.
    void SetUp() override;
    // Starts the reference server on the content and points host settings at it.
    void StartServer();
    std::vector<std::string> Args(const std::string& script) const;
    std::string Log() const { return ReadFile(dir / "log.txt"); }
    std::string ContentDir() const { return dir / "content"; }
    // Writes the script and runs the binary headless on it.
    RunResult RunHeadless(const std::string& script, double seconds = 240);
    // Writes the script and runs the binary in a window under xvfb-run (1280 x 720, software
    // GL); status -2 when there is no xvfb-run.
    RunResult RunUnderXvfb(const std::string& script, double seconds = 240);

    sctest::TempDir dir;
    ChildProcess server;
    int port = 0;
};

}  // namespace e2e
