#pragma once
// The MQTT side of the desktop push client, run in a process of its own (spherecast-mqtt) so
// that nothing a broker or the network sends can end the application: libmosquitto 2.0.11
// aborts on some malformed packets, and then only this process ends and the application starts
// it again.
//
// It speaks to the application over one socket (wire frames, push_wire.h): commands in,
// events and log lines out. It keeps the token file; the application keeps the topic sets and
// hands them over as commands whenever it starts this process.
#include <string>

namespace platform::mqtt {

struct SessionOptions {
    std::string broker;    // "mqtt://host[:port]" or "mqtts://host[:port]"
    std::string prefix;    // the effective MQTT topic prefix
    std::string caFile;    // extra certificate authority for mqtts; empty: none
    std::string dataPath;  // where the token is kept
};

// Runs until the application asks it to quit or its socket closes; returns the exit status.
int RunSession(const SessionOptions& options, int socket);

}  // namespace platform::mqtt
