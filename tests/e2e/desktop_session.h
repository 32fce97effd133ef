#pragma once
// A display of its own (Xvfb) for one test, the spherecast binary run on it with the software
// GL and SDL's disk sound driver, and real X input through xdotool. Waits are for what the run
// writes to its log, never for time.
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace e2e {

class DesktopSession {
  public:
    explicit DesktopSession(std::string dir) : _dir(std::move(dir)) {}
    ~DesktopSession();

    // Empty when it runs; else why not (no Xvfb or xdotool here, the server did not start).
    std::string Start();
    // Starts spherecast with args (a log file is added: log()). Its sound goes to sound().
    bool Launch(const std::vector<std::string>& args);
    // Waits until the log holds text after the previous wait's match; false once the run
    // ended or the limit passed.
    bool WaitLog(const std::string& text, double seconds = 30);
    // Runs xdotool on the display (the window is found by its title and focused first when
    // onWindow); true when it exits 0.
    bool Xdo(std::vector<std::string> args, bool onWindow = true);
    // Waits until the sound written so far holds a sample louder than peak.
    bool WaitSound(float peak, double seconds);
    // The exit status of spherecast (nullopt if still running after seconds).
    std::optional<int> Finish(double seconds = 60);

    std::string log() const;
    std::string sound() const { return _dir + "/sound.raw"; }
    const ChildProcess& app() const { return _app; }

  private:
    bool Ended();

    std::string _dir;
    std::string _display;
    std::string _xdotool;
    ChildProcess _server;
    ChildProcess _app;
    size_t _logRead = 0;
    std::optional<int> _status;
};

// The disk driver's output: interleaved 32-bit float samples, two channels at 48 kHz (as the
// device asks). Largest magnitude over frames [from, to), clamped to what was written.
float PeakOfSound(const std::string& path, size_t fromFrame, size_t toFrame);
size_t SoundFrames(const std::string& path);

}  // namespace e2e
