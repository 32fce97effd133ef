/*
 * Runs the client's session thread: one loop that looks after the MQTT child process, its socket
 * and the topic sets. Each round takes the queued commands, starts the process if none runs and
 * the back-off has passed, updates the shared state, then sleeps in poll until a wake, socket
 * traffic or the next start time. Commands leave as numbered frames through _out; frames coming
 * back change _link and the sets, or are posted to the main thread. Since the sets live here, a
 * restarted process can be given everything again.
 */
#include "platform/push/push_session_thread.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "platform/push/push_client_core.h"
#include "platform/push/push_topics_file.h"
#include "platform/push/push_wire.h"
#include "platform/push/retry_backoff.h"

extern char** environ;

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// How long the MQTT process has to leave the broker with a normal disconnect before it is
// killed.
constexpr int kQuitWaitMs = 2000;
// The MQTT process ends with this status when the settings cannot work (a certificate
// authority that cannot be read): starting it again would not help.
constexpr int kExitUnusable = 2;

// Describes the broker connection, not the process: Offline covers both no process and a running
// one that reported the connection lost, while Connecting begins at launch, before the process has
// said anything.
enum class Link { Offline, Connecting, Online };

// The client thread: keeps the topic sets, runs the MQTT process and starts it again whenever
// it ends, and turns its frames into the client's state and events.
class Supervisor {
  public:
    explicit Supervisor(std::shared_ptr<DesktopPushClient::Core> core) : _core(std::move(core)) {}

    void Run() {
        _wanted = _core->storedWanted;
        _leaving = _core->storedLeaving;
        while (true) {
            std::vector<DesktopPushClient::Core::Command> commands;
            {
                std::lock_guard lock(_core->mutex);
                if (_core->stopping) break;
                commands.swap(_core->commands);
            }
            // Applied before Start: with no process SendCommand sends nothing, and Start then
            // hands over sets that already include these commands.
            if (!commands.empty()) Apply(commands);
            if (_pid < 0 && !_givenUp && Clock::now() >= _nextStart) Start();
            UpdateState();
            Wait();
        }
        StopProcess();
        std::lock_guard lock(_core->mutex);
        _core->busy.reset();
        _core->finished = true;
        _core->done.notify_all();
    }

  private:
    // --- files in the data folder ---

    std::string TopicsPath() const {
        return engine::files::Join(_core->settings.dataPath, DesktopPushClient::kTopicsFile);
    }

    void SaveTopics() {
        PushTopicsRecord record;
        record.leaving = _leaving;
        record.subscribed = _wanted;
        engine::files::CreateDirectories(_core->settings.dataPath);
        auto written = engine::files::WriteAtomic(TopicsPath(), WritePushTopics(record));
        if (!written) {
            engine::Log::Error(
                engine::Fmt("push: cannot write {0}: {1}", TopicsPath(), written.error()));
        }
    }

    // --- commands ---

    void Apply(const std::vector<DesktopPushClient::Core::Command>& commands) {
        // The last command wins: subscribe then unsubscribe of one topic leaves it in _leaving
        // only, yet with a process running both are sent and _seq rises by two. The frames only
        // queue in _out until Wait flushes them, so SaveTopics runs before the process hears of
        // the change.
        for (const auto& command : commands) {
            if (command.subscribe) {
                std::erase(_leaving, command.topic);
                if (std::find(_wanted.begin(), _wanted.end(), command.topic) == _wanted.end())
                    _wanted.push_back(command.topic);
            } else {
                std::erase(_wanted, command.topic);
                if (std::find(_leaving.begin(), _leaving.end(), command.topic) == _leaving.end())
                    _leaving.push_back(command.topic);
            }
            SendCommand(command.subscribe ? wire::kSubscribe : wire::kUnsubscribe, command.topic);
        }
        SaveTopics();
    }

    void SendCommand(char type, const std::string& topic) {
        if (_socket < 0) return;
        _sentSeq = std::to_string(++_seq);
        _out += wire::Encode(type, {_sentSeq, topic});
    }

    // --- the MQTT process ---

    void Start() {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
            Ended(engine::Fmt("no socket: {0}", std::strerror(errno)), false);
            return;
        }
        const std::string program = DesktopPushClient::MqttProgram();
        const std::string ca = _core->settings.caFile;
        std::vector<std::string> args = {program, _core->settings.broker, _core->prefix, ca,
                                         _core->settings.dataPath};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child talks over descriptor 0. Both ends are close-on-exec, but the copy made by
        // dup2 is not, so it survives the exec.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 0);
        // Nothing else of this process's (listening sockets, open files) goes along.
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // While a copy of the child's end stayed open here, read would not report end of file when
        // the child exits.
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            Ended(engine::Fmt("cannot start {0}: {1}", program, std::strerror(rc)), false);
            return;
        }
        _pid = pid;
        _socket = fds[0];
        fcntl(_socket, F_SETFL, fcntl(_socket, F_GETFL) | O_NONBLOCK);
        // Leftovers must not cross processes: half a frame from the last one would garble the
        // first frame of this one, and an old settled number could match a new command, as _seq
        // restarts at 0.
        _reader = wire::Reader();
        _link = Link::Connecting;
        _seq = 0;
        _sentSeq = "0";
        _settledSeq.clear();
        // The process starts with nothing: hand it the whole state.
        for (const std::string& topic : _leaving) SendCommand(wire::kUnsubscribe, topic);
        for (const std::string& topic : _wanted) SendCommand(wire::kSubscribe, topic);
    }

    // The process ended (or could not start). It is started again after the back-off, unless
    // it said the settings cannot work.
    void Ended(const std::string& why, bool unusable) {
        _link = Link::Offline;
        _core->online = false;
        _core->settled = false;
        // Start is not tried again on this thread, and Wait then sleeps without a timeout;
        // commands are still applied and saved.
        if (unusable) {
            _givenUp = true;
            return;
        }
        ++_core->restarts;
        if (!_outageLogged) {
            engine::Log::Warning(engine::Fmt(
                "push: the MQTT connection process ended ({0}); starting it again", why));
            _outageLogged = true;
        }
        // NextWait gives seconds, so 1.5 becomes 1500 ms. Only Accepted resets the back-off, so a
        // process that starts but dies before reaching the broker does not begin the waits afresh.
        _nextStart = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(_backoff.NextWait()));
    }

    // Reaps the process after its socket closed.
    void Reap() {
        // Closed before waitpid, so a process still running sees its socket close and ends instead
        // of blocking this thread. Unsent frames can go, since Start queues the whole state anew.
        close(_socket);
        _socket = -1;
        _out.clear();
        int status = 0;
        while (waitpid(_pid, &status, 0) < 0 && errno == EINTR) {
        }
        _pid = -1;
        if (WIFSIGNALED(status)) {
            Ended(engine::Fmt("signal {0}", WTERMSIG(status)), false);
        } else {
            // Exit status 2 gives up for good; any other status, 0 included, leads to a restart,
            // as a requested quit goes through StopProcess and not through here.
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            Ended(engine::Fmt("status {0}", code), code == kExitUnusable);
        }
    }

    void StopProcess() {
        if (_pid < 0) return;
        _out += wire::Encode(wire::kQuit, {});
        // Give it the time for a normal disconnect; its socket closes when it has ended.
        const auto deadline = Clock::now() + std::chrono::milliseconds(kQuitWaitMs);
        bool closed = false;
        // Keeps flushing until the quit frame is out, and reads only to find the end of file:
        // events arriving now are dropped. A topic whose kLeft is lost this way stays in _leaving.
        while (!closed && Clock::now() < deadline) {
            Flush();
            pollfd fd{_socket, static_cast<short>(POLLIN | (_out.empty() ? 0 : POLLOUT)), 0};
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (poll(&fd, 1, static_cast<int>(std::max<long long>(1, left.count()))) <= 0) continue;
            char buffer[4096];
            const ssize_t n = read(_socket, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) closed = true;
        }
        // Without the kill, the waitpid below could block on a process that ignored the quit.
        if (!closed) kill(_pid, SIGKILL);
        close(_socket);
        _socket = -1;
        int status = 0;
        while (waitpid(_pid, &status, 0) < 0 && errno == EINTR) {
        }
        _pid = -1;
    }

    // --- the socket ---

    void Wait() {
        pollfd fds[2] = {{_core->wakeFd, POLLIN, 0}, {-1, 0, 0}};
        int count = 1;
        int timeout = -1;
        if (_socket >= 0) {
            fds[1] = {_socket, static_cast<short>(POLLIN | (_out.empty() ? 0 : POLLOUT)), 0};
            count = 2;
        } else if (!_givenUp) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(_nextStart - Clock::now());
            // A start already due must give 0: poll takes a negative timeout as endless, so one 5
            // ms overdue (-5) would sleep until the next wake.
            timeout = static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX));
        }
        if (poll(fds, count, timeout) <= 0) return;
        if (fds[0].revents & POLLIN) {
            // One read empties the counter however many wakes piled up: three read as 3 and cost
            // one round, which takes all queued commands. Left unread, it would make every later
            // poll return at once.
            uint64_t value = 0;
            [[maybe_unused]] const ssize_t n = read(_core->wakeFd, &value, sizeof value);
        }
        if (count == 2 && fds[1].revents & POLLOUT) Flush();
        if (count == 2 && fds[1].revents & (POLLIN | POLLHUP | POLLERR)) Receive();
    }

    void Flush() {
        while (!_out.empty()) {
            // MSG_NOSIGNAL keeps a dead process from raising SIGPIPE here, which by default would
            // end the application. After a partial send the rest is kept: of 100 bytes with 60
            // taken, 40 stay in _out.
            const ssize_t n = send(_socket, _out.data(), _out.size(), MSG_NOSIGNAL);
            if (n <= 0) return;  // full for now, or gone: the read side finds out
            _out.erase(0, static_cast<size_t>(n));
        }
    }

    void Receive() {
        char buffer[65536];
        // Reads until the socket is empty or the process is gone. Frames are handled after each
        // read, so log lines sent just before an exit still come out ahead of the restart.
        while (_socket >= 0) {
            const ssize_t n = read(_socket, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) return;
            if (n <= 0) {
                Reap();
                return;
            }
            _reader.Append(buffer, static_cast<size_t>(n));
            while (auto frame = _reader.Next()) Handle(*frame);
            if (_reader.broken()) {
                engine::Log::Warning("push: the MQTT connection process sent a broken frame");
                // The process may still be running and Reap waits for its end, so it is killed
                // first.
                kill(_pid, SIGKILL);
                Reap();
                return;
            }
        }
    }

    void Handle(const wire::Frame& frame) {
        const auto& f = frame.fields;
        switch (frame.type) {
            case wire::kLog:
                if (f.size() != 2) return;
                if (f[0] == "E") {
                    engine::Log::Error(f[1]);
                } else if (f[0] == "W") {
                    engine::Log::Warning(f[1]);
                } else {
                    engine::Log::Info(f[1]);
                }
                return;
            case wire::kConnecting:
                _link = Link::Connecting;
                return;
            case wire::kAccepted:
                if (f.size() != 2) return;
                Accepted(f[0]);
                return;
            case wire::kOffline:
                if (f.size() == 1) {
                    std::lock_guard lock(_core->mutex);
                    _core->retryDelays.push_back(std::strtod(f[0].c_str(), nullptr));
                }
                _link = Link::Offline;
                _core->online = false;
                _core->settled = false;
                // An answer from before the outage must not count as settled once the link is
                // online again.
                _settledSeq.clear();
                return;
            case wire::kSuback:
                ++_core->subacks;
                return;
            case wire::kLeft:
                if (f.size() != 1) return;
                if (std::find(_leaving.begin(), _leaving.end(), f[0]) != _leaving.end()) {
                    std::erase(_leaving, f[0]);
                    SaveTopics();
                }
                return;
            case wire::kMessage:
                if (f.size() != 3) return;
                Message(PushMessage{f[0], f[1], f[2]});
                return;
            case wire::kSettled:
                if (f.size() != 1) return;
                _settledSeq = f[0];
                return;
            default:
                return;
        }
    }

    void Accepted(const std::string& token) {
        _link = Link::Online;
        _core->online = true;
        _backoff.Reset();
        _outageLogged = false;
        _settledSeq.clear();
        ++_core->connections;
        // A reconnect with the same token stays quiet: tokens A, A, B post two events. _announced
        // is this thread's own copy, since core.token belongs to the main thread.
        if (_announced != token) {
            _announced = token;
            _core->Post([token](DesktopPushClient::Core& core) {
                core.token = token;
                if (core.onToken) core.onToken(token);
            });
        }
    }

    void Message(PushMessage message) {
        // Checked against the wanted set once more on the main thread: the application may
        // have let the topic go after the message left the broker.
        _core->Post([message = std::move(message)](DesktopPushClient::Core& core) {
            if (!core.onMessage) return;
            if (std::find(core.wanted.begin(), core.wanted.end(), message.topic) ==
                core.wanted.end())
                return;
            core.onMessage(message);
        });
    }

    void UpdateState() {
        bool settled = false;
        {
            // Under the lock, so a command queued meanwhile is not taken for answered.
            std::lock_guard lock(_core->mutex);
            // Settled needs the newest number answered: after three commands a reported 2 does not
            // match 3, so the client still counts as waiting. _settledSeq starts empty, so even
            // with no topics the process must first report 0.
            settled = _link == Link::Online && _settledSeq == _sentSeq && _core->commands.empty();
            _core->settled = settled;
        }
        const bool waiting =
            _pid >= 0 && (_link == Link::Connecting || (_link == Link::Online && !settled));
        if (waiting && !_core->busy) _core->busy.emplace();
        if (!waiting) _core->busy.reset();
    }

    std::shared_ptr<DesktopPushClient::Core> _core;
    std::vector<std::string> _wanted;
    std::vector<std::string> _leaving;  // unsubscribed, not yet confirmed by the broker
    // _pid and _socket are set together by a successful Start and go back to -1 together, so
    // testing either tells whether a process runs.
    pid_t _pid = -1;
    int _socket = -1;
    std::string _out;  // frames not yet written to the process
    wire::Reader _reader;
    long long _seq = 0;
    std::string _sentSeq = "0";  // the last command handed to this process
    std::string _settledSeq;     // the last command it reported answered
    Link _link = Link::Offline;
    std::string _announced;  // the token last handed to the main thread
    RetryBackoff _backoff;
    Clock::time_point _nextStart = Clock::now();
    bool _outageLogged = false;
    bool _givenUp = false;
};

}  // namespace

// Blocks until stopping is seen and the process is gone; the shared pointer keeps the Core alive
// throughout.
void RunPushSession(std::shared_ptr<DesktopPushClient::Core> core) {
    Supervisor(std::move(core)).Run();
}

}  // namespace platform
