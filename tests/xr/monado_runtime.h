#pragma once
// The Monado service for one test: its own runtime folder (so tests run side by side), the null
// compositor, and either the simulated headset or the remote driver on a loopback port of its
// own, through which the test sets the head's pose and the controllers.
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace xrtest {

// The runtime's manifest, or empty with why filled (the build's note) when it was not built.
std::string MonadoManifest(std::string& why);

class MonadoService {
  public:
    ~MonadoService();
    // remote: the remote driver instead of the simulated headset. False with error.
    bool Start(const std::string& dir, bool remote, std::string& error);
    // NAME=value entries that point a client at this service, with the validation layer on and
    // writing to validationLog.
    std::vector<std::string> ClientEnvironment(const std::string& validationLog) const;
    // Ends the service at once, as a crash would.
    void Kill();
    // Stops the service where it is: it keeps its socket and answers nothing.
    void Freeze();
    // Runs monado-ctl with these arguments against the service; its output.
    std::string Control(const std::vector<std::string>& args) const;
    std::string Output() const;
    int remotePort() const { return _port; }

  private:
    std::string _dir, _manifest, _bin;
    int _port = 0;
    e2e::ChildProcess _process;
};

// The remote driver's picture of the headset and the controllers, as sent over its socket.
class RemotePoses {
  public:
    ~RemotePoses();
    bool Connect(int port, std::string& error);
    // The head turned to the right by yawDegrees (about the vertical axis), then down by
    // pitchDegrees.
    void SetHeadYaw(float yawDegrees, float pitchDegrees = 0);
    // The right controller's trigger, held or not.
    void SetRightTrigger(bool held);
    // The right controller's B button, held or not.
    void SetRightB(bool held);
    bool Send(std::string& error);

  private:
    int _fd = -1;
    std::vector<unsigned char> _data;
};

}  // namespace xrtest
