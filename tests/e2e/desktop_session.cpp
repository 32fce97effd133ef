/*
 * Runs the spherecast binary on a private X display and lets a test drive it and watch what it
 * writes. Start() must succeed first, since it sets the display name and the xdotool path that
 * Launch() and Xdo() hand to /usr/bin/env. Launch() clears what the previous run left, and the
 * waits then poll the log or sound file in the session's folder while also checking for the
 * process's exit. The exit status is kept in _status, shared by Ended() and Finish(), until the
 * next Launch().
 */
#include "e2e/desktop_session.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Asks done() once more after the deadline, so a condition that came true during the last sleep
// still counts and a limit of 0 still gets one check.
bool PollUntil(double seconds, const auto& done) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

}  // namespace

// Members are destroyed in reverse order of declaration, so _app goes before the _server whose
// display it uses.
DesktopSession::~DesktopSession() = default;

bool DesktopSession::Ended() {
    if (!_status) _status = _app.Wait(0);
    return _status.has_value();
}

std::string DesktopSession::Start() {
    const std::string xvfb = FindProgram("Xvfb");
    _xdotool = FindProgram("xdotool");
    if (xvfb.empty() || _xdotool.empty()) return "no Xvfb or xdotool";
    // A display number nobody uses: the lock files of the running servers name theirs. Two
    // tests may pick the same number at once; the one whose server finds it taken moves on to
    // the next, and a display counts as ours only when its lock file names our server, never
    // when the socket there is another test's.
    for (int n = 200 + static_cast<int>(getpid() % 500); n < 1200; ++n) {
        // The process id picks the first candidate, from 200 to 699: pid 1234 starts at display
        // :434.
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (std::filesystem::exists(lock) || std::filesystem::exists(socket)) continue;
        _display = ":" + std::to_string(n);
        std::filesystem::create_directories(_dir + "/xvfb");
        std::filesystem::create_directories(_dir + "/xdotool");
        if (!_server.Start(xvfb, {_display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"},
                           _dir + "/xvfb")) {
            return "Xvfb did not start";
        }
        const pid_t server = _server.pid();
        // The server writes its lock before it listens, so the socket must exist too. atoi skips
        // the blanks that pad the pid in the lock file.
        auto ours = [&] {
            return std::atoi(ReadFile(lock).c_str()) == server && std::filesystem::exists(socket);
        };
        bool ended = false;
        PollUntil(20, [&] {
            ended = ended || _server.Wait(0).has_value();
            return ended || ours();
        });
        if (ended) continue;  // the number was taken after all
        // PollUntil() also stops when the server ends or time runs out, so its result alone does
        // not prove the display is ours.
        if (ours()) return {};
        return "Xvfb did not come up on " + _display;
    }
    return "no free display";
}

bool DesktopSession::Launch(const std::vector<std::string>& args) {
    // One run after another on the same display: each starts with its own log and sound.
    _status.reset();
    // An offset kept from the old log could make WaitLog() skip matches in the new one.
    _logRead = 0;
    std::filesystem::remove(_dir + "/log.txt");
    std::filesystem::remove(sound());
    // In the test's folder, where F12 writes its screenshots.
    std::vector<std::string> all{"-C",
                                 _dir,
                                 "DISPLAY=" + _display,
                                 "LIBGL_ALWAYS_SOFTWARE=1",
                                 "SDL_AUDIODRIVER=disk",
                                 "SDL_DISKAUDIOFILE=" + sound(),
                                 std::filesystem::absolute(SpherecastBinary()).string(),
                                 "--log-file",
                                 _dir + "/log.txt"};
    // env runs the first word after its NAME=value settings as the command, so args must follow
    // the binary. The binary's path is absolute because -C changes the folder first.
    all.insert(all.end(), args.begin(), args.end());
    return _app.Start("/usr/bin/env", all, _dir);
}

std::string DesktopSession::log() const {
    return ReadFile(_dir + "/log.txt");
}

// A match moves _logRead past the text, so waits must follow the log's order: "movie list shown"
// found at 100 makes the next search start at 116. A failed wait leaves the offset alone.
bool DesktopSession::WaitLog(const std::string& text, double seconds) {
    size_t at = std::string::npos;
    bool ended = false;
    PollUntil(seconds, [&] {
        at = log().find(text, _logRead);
        if (at != std::string::npos) return true;
        ended = ended || Ended();
        return ended;
    });
    // The run may log the text and exit between the last read and the Ended() check, so the log is
    // read once more.
    if (at == std::string::npos) at = log().find(text, _logRead);
    if (at == std::string::npos) return false;
    _logRead = at + text.size();
    return true;
}

bool DesktopSession::Xdo(std::vector<std::string> args, bool onWindow) {
    std::vector<std::string> all{"DISPLAY=" + _display, _xdotool};
    // xdotool chains commands in one call: the window that search finds is the one windowfocus and
    // the commands in args act on.
    if (onWindow) {
        for (const char* a :
             {"search", "--sync", "--name", "spherecast", "windowfocus", "--sync"}) {
            all.emplace_back(a);
        }
    }
    all.insert(all.end(), args.begin(), args.end());
    return Run("/usr/bin/env", all, _dir + "/xdotool", 30).status == 0;
}

std::optional<int> DesktopSession::Finish(double seconds) {
    if (!_status) _status = _app.Wait(seconds);
    return _status;
}

// True only while the process still runs; an exit during the wait gives false.
bool DesktopSession::WaitSound(float peak, double seconds) {
    size_t checked = 0;
    return PollUntil(seconds,
                     [&] {
                         // One count ends this scan and starts the next, so frames written
                         // meanwhile are left for the next poll.
                         const size_t frames = SoundFrames(sound());
                         const bool loud = PeakOfSound(sound(), checked, frames) > peak;
                         checked = frames;
                         return loud || Ended();
                     }) &&
           !Ended();
}

size_t SoundFrames(const std::string& path) {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(path, ec);
    // A frame is two floats, 8 bytes, so 20 bytes count as 2 frames and the unfinished third is
    // dropped.
    return ec ? 0 : static_cast<size_t>(bytes) / (2 * sizeof(float));
}

float PeakOfSound(const std::string& path, size_t fromFrame, size_t toFrame) {
    std::ifstream in(path, std::ios::binary);
    toFrame = std::min(toFrame, SoundFrames(path));
    if (!in || fromFrame >= toFrame) return 0;
    in.seekg(static_cast<std::streamoff>(fromFrame * 2 * sizeof(float)));
    std::vector<float> samples((toFrame - fromFrame) * 2);
    in.read(reinterpret_cast<char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * sizeof(float)));
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

}  // namespace e2e
