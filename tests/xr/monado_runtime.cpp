/*
 * Runs a private Monado service for a test and steers its headset and right controller over a
 * loopback TCP socket. Start lays out runtime and config directories under the test's own
 * directory, and the client environment and the control tool reuse those paths, so both reach this
 * service and need Start first. With the remote driver, Connect fetches the driver's current state
 * packet, the setters edit that copy in place, and nothing reaches the runtime until Send writes
 * the whole packet.
 */
#include "xr/monado_runtime.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/files.h"
#include "support/free_port.h"

namespace xrtest {
namespace {

// An unset variable and an empty one both give "", which callers take as no runtime.
std::string MonadoDir() {
    const char* dir = std::getenv("SPHERECAST_MONADO_DIR");
    return dir && *dir ? dir : "";
}

// Offsets in the remote driver's packet: an 8-byte header, the head (two views of 48 bytes,
// then the centre pose, orientation x y z w before position, then whether the views count),
// then the left and right controllers of 120 bytes each.
constexpr size_t kPacketSize = 376;
// The centre pose takes 28 bytes from 104 (seven floats), which puts the views flag at 132.
constexpr size_t kHeadCenter = 8 + 96;
constexpr size_t kHeadViewsValid = 8 + 124;
// Header 8, head 128 and left controller 120 add up to 256; the controller offsets below count
// from the start of a controller's block.
constexpr size_t kRightController = 256;
constexpr size_t kControllerActive = 105;
constexpr size_t kControllerBClick = 110;
constexpr size_t kControllerTriggerClick = 112;
constexpr size_t kControllerTriggerValue = 72;

// Waits for a condition the test needs, for at most `seconds`.
template <typename F>
bool WaitFor(F done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 100); ++i) {
        if (done()) return true;
        poll(nullptr, 0, 10);
    }
    // One last look after the final sleep, so a condition met during it still counts.
    return done();
}

}  // namespace

std::string MonadoManifest(std::string& why) {
    const std::string dir = MonadoDir();
    if (dir.empty()) {
        why = "SPHERECAST_MONADO_DIR is not set (run through ctest, which builds the runtime)";
        return "";
    }
    const std::string manifest = dir + "/install/share/openxr/1/openxr_monado.json";
    if (std::filesystem::exists(manifest)) return manifest;
    why = e2e::ReadFile(dir + "/unavailable.txt");
    if (why.empty()) why = "the Monado runtime was not built in " + dir;
    return "";
}

MonadoService::~MonadoService() {
    Kill();
}

bool MonadoService::Start(const std::string& dir, bool remote, std::string& error) {
    _manifest = MonadoManifest(error);
    if (_manifest.empty()) return false;
    _dir = dir;
    _bin = MonadoDir() + "/install/bin";
    std::filesystem::create_directories(dir + "/runtime");
    std::filesystem::create_directories(dir + "/config/monado");
    // Replacing the mode leaves access to the owner alone whatever the umask, as XDG_RUNTIME_DIR
    // requires.
    std::filesystem::permissions(dir + "/runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    std::vector<std::string> args{"XDG_RUNTIME_DIR=" + dir + "/runtime",
                                  "XDG_CONFIG_HOME=" + dir + "/config", "XRT_COMPOSITOR_NULL=1",
                                  "XRT_NO_STDIN=1"};
    if (remote) {
        _port = sctest::FreeLoopbackPort();
        const std::string config =
            "{\"active\": \"remote\", \"remote\": {\"version\": 0, \"port\": " +
            std::to_string(_port) + ", \"view_count\": 2}}\n";
        if (!engine::files::WriteText(dir + "/config/monado/config_v0.json", config).ok()) {
            error = "cannot write the remote driver's settings";
            return false;
        }
        args.emplace_back("P_OVERRIDE_ACTIVE_CONFIG=remote");
    } else {
        args.emplace_back("SIMULATED_ENABLE=1");
    }
    // env takes leading NAME=value words as settings and the first other word as the program, so
    // this must come after all of them.
    args.push_back(_bin + "/monado-service");
    if (!_process.Start("/usr/bin/env", args, dir)) {
        error = "monado-service did not start";
        return false;
    }
    // Ready once its socket is there.
    const std::string socket = dir + "/runtime/monado_comp_ipc";
    // An early exit of the service also ends the wait, so a crash is reported at once; the socket
    // check below tells the two outcomes apart.
    WaitFor([&] { return std::filesystem::exists(socket) || _process.Wait(0).has_value(); }, 30);
    if (!std::filesystem::exists(socket)) {
        error = "monado-service did not open its socket: " + _process.Stdout() + _process.Stderr();
        return false;
    }
    return true;
}

// The caller names the validation log, so two clients of one service can keep separate reports.
std::vector<std::string> MonadoService::ClientEnvironment(const std::string& validationLog) const {
    return {"XR_RUNTIME_JSON=" + _manifest,
            "XDG_RUNTIME_DIR=" + _dir + "/runtime",
            "XDG_CONFIG_HOME=" + _dir + "/config",
            "XR_ENABLE_API_LAYERS=XR_APILAYER_LUNARG_core_validation",
            "XR_CORE_VALIDATION_EXPORT_TYPE=text",
            "XR_CORE_VALIDATION_FILE_NAME=" + validationLog};
}

void MonadoService::Kill() {
    if (!_process.running()) return;
    // SIGKILL also ends a process stopped by Freeze, where a SIGTERM would stay pending until it
    // continued.
    _process.Signal(SIGKILL);
    _process.Wait(30);
}

// Stopped rather than killed, the service keeps its sockets open but answers nothing, so clients
// meet silence instead of a closed connection.
void MonadoService::Freeze() {
    if (_process.running()) _process.Signal(SIGSTOP);
}

// Returns both output streams and drops the exit status, so callers judge by the text.
std::string MonadoService::Control(const std::vector<std::string>& args) const {
    std::vector<std::string> all{"XDG_RUNTIME_DIR=" + _dir + "/runtime",
                                 "XDG_CONFIG_HOME=" + _dir + "/config", _bin + "/monado-ctl"};
    all.insert(all.end(), args.begin(), args.end());
    std::filesystem::create_directories(_dir + "/ctl");
    auto run = e2e::Run("/usr/bin/env", all, _dir + "/ctl", 30);
    return run.out + run.err;
}

std::string MonadoService::Output() const {
    return _process.Stdout() + _process.Stderr();
}

RemotePoses::~RemotePoses() {
    if (_fd >= 0) close(_fd);
}

bool RemotePoses::Connect(int port, std::string& error) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The driver listens from a thread of its own, soon after the service's socket appears.
    const bool connected = WaitFor(
        [&] {
            // A socket whose connect failed is in an unspecified state, so each try starts with a
            // new one.
            if (_fd >= 0) close(_fd);
            _fd = socket(AF_INET, SOCK_STREAM, 0);
            return _fd >= 0 && connect(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        },
        30);
    if (!connected) {
        error = "the remote driver does not answer on port " + std::to_string(port);
        return false;
    }
    // It sends its reset and latest state first; the latest is where the test starts from.
    std::vector<unsigned char> both(kPacketSize * 2);
    size_t got = 0;
    // TCP may split or join the two packets, so this reads on until all 752 bytes are in; the 30 s
    // limit applies to each wait, not to the whole loop.
    while (got < both.size()) {
        pollfd p{_fd, POLLIN, 0};
        if (poll(&p, 1, 30000) != 1) break;
        ssize_t n = read(_fd, both.data() + got, both.size() - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    if (got != both.size()) {
        error = "the remote driver sent no state";
        return false;
    }
    // Keeping the second packet gives the setters a full valid state: the header and any field
    // they don't touch go back as the driver sent them.
    _data.assign(both.begin() + kPacketSize, both.end());
    return true;
}

void RemotePoses::SetHeadYaw(float yawDegrees, float pitchDegrees) {
    // The runtime's y is up, x to the right: a turn to the right is negative about y, a look
    // down negative about x. The turn comes first, the look down about the turned x.
    const float toHalfRadians = static_cast<float>(M_PI) / 360.0f;
    const float y = -yawDegrees * toHalfRadians, x = -pitchDegrees * toHalfRadians;
    const float sy = std::sin(y), cy = std::cos(y), sx = std::sin(x), cx = std::cos(x);
    // This is the yaw quaternion times the pitch one, in x y z w order. A yaw of 90 with no pitch
    // gives y = -pi/4 and so about (0, -0.707, 0, 0.707).
    const float q[4] = {cy * sx, sy * cx, -sy * sx, cy * cx};
    std::memcpy(_data.data() + kHeadCenter, q, sizeof q);
    // With the per-view poses marked as not counting, the centre pose written above is the one
    // that matters.
    _data[kHeadViewsValid] = 0;
}

// Click and analogue value change together so the two never disagree. The controller stays active
// on release, so letting go reads as a button change and not as a lost controller.
void RemotePoses::SetRightTrigger(bool held) {
    _data[kRightController + kControllerActive] = 1;
    _data[kRightController + kControllerTriggerClick] = held ? 1 : 0;
    const float value = held ? 1.0f : 0.0f;
    std::memcpy(_data.data() + kRightController + kControllerTriggerValue, &value, sizeof value);
}

void RemotePoses::SetRightB(bool held) {
    _data[kRightController + kControllerActive] = 1;
    _data[kRightController + kControllerBClick] = held ? 1 : 0;
}

bool RemotePoses::Send(std::string& error) {
    size_t sent = 0;
    while (sent < _data.size()) {
        // send may take only part of the packet, so the loop goes on from there. MSG_NOSIGNAL
        // turns a closed peer into an error return instead of a SIGPIPE that would end the test
        // program.
        ssize_t n = send(_fd, _data.data() + sent, _data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            error = "the remote driver closed its socket";
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace xrtest
