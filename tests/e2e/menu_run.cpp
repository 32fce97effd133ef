/*
 * Sets up and runs the real binary for the menu tests, with everything kept under one temporary
 * directory. SetUp makes the content and a config, StartServer serves that content and writes
 * hosts.json, and the two run methods write the script and start the binary on the shared argument
 * list. StartServer must come before a run, since the arguments name the hosts.json it writes.
 */
#include "e2e/menu_run.h"

#include "engine/core/files.h"

namespace e2e {

void MenuRun::SetUp() {
    const std::string bin = sctest::BinaryDir();
    auto made =
        e2e::Run(bin + "/tools/spherecast-demo-content", {"--out", dir / "content"}, dir.path());
    ASSERT_EQ(made.status, 0) << made.err;
    ASSERT_TRUE(engine::files::CreateDirectories(dir / "data").ok());
    ASSERT_TRUE(engine::files::WriteText(
                    dir / "data/config.json",
                    R"({"version": 1, "lang": 1, "region": 1, "lens": 1, "notifyState": 1,)"
                    R"( "notifUserID": "", "notifRegisterID": "", "fcmTopics": []})")
                    .ok());
}

void MenuRun::StartServer() {
    const std::string bin = sctest::BinaryDir();
    ASSERT_TRUE(engine::files::CreateDirectories(dir / "server").ok());
    // Port 0 lets the system pick a free port, so tests running side by side do not collide; the
    // real number is then read back from the server.
    ASSERT_TRUE(server.Start(
        bin + "/server/spherecast-server",
        {"--content", dir / "content", "--port", "0", "--db", dir / "server/reg.sqlite3"},
        dir / "server"));
    port = WaitForServerPort(server, 60);
    ASSERT_GT(port, 0) << server.Stderr();
    // The base ends in a slash, so paths are appended without one. notif_register is a full URL,
    // while movie_list stays relative to cms_host.
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
    ASSERT_TRUE(engine::files::WriteText(dir / "hosts.json",
                                         "{\"notif_register\": \"" + base +
                                             "api/register\", \"cms_host\": \"" + base +
                                             "\", \"movie_list\": \"api/movie_list\"}\n")
                    .ok());
}

std::vector<std::string> MenuRun::Args(const std::string& script) const {
    return {"--script",   script,    "--host-settings", dir / "hosts.json", "--data",
            dir / "data", "--cache", dir / "cache",     "--log-file",       dir / "log.txt"};
}

RunResult MenuRun::RunHeadless(const std::string& script, double seconds) {
    EXPECT_TRUE(engine::files::WriteText(dir / "script.txt", script).ok());
    auto args = Args(dir / "script.txt");
    args.insert(args.begin(), "--headless");
    return e2e::Run(SpherecastBinary(), args, dir.path(), seconds);
}

RunResult MenuRun::RunUnderXvfb(const std::string& script, double seconds) {
    const std::string xvfb = e2e::FindProgram("xvfb-run");
    if (xvfb.empty()) return RunResult{-2, "", "no xvfb-run"};
    EXPECT_TRUE(engine::files::WriteText(dir / "script.txt", script).ok());
    // env takes the leading NAME=value pairs as environment and runs the rest, so both variables
    // must stay ahead of xvfb. The -a makes xvfb-run look for a free display number.
    std::vector<std::string> args = {
        "LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy", xvfb, "-a", "-s",
        "-screen 0 1280x720x24",   SpherecastBinary()};
    for (const auto& a : Args(dir / "script.txt")) args.push_back(a);
    return e2e::Run("/usr/bin/env", args, dir.path(), seconds);
}

}  // namespace e2e
