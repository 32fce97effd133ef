// spherecast-mqtt: the desktop push client's MQTT connection, started by the application with
// its socket as standard input and the push settings as arguments:
//   spherecast-mqtt <broker> <topic prefix> <certificate authority or ""> <data folder>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>

#include "platform/push/mqtt/mqtt_session.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s BROKER PREFIX CA_FILE DATA_FOLDER\n", argv[0]);
        return 2;
    }
    // A write to an application that has gone must fail, not end this process silently; the
    // application, not a Ctrl-C at its terminal, decides when this process ends (it asks, or
    // its socket closes); and a fault here is expected to be survived, so it leaves no core
    // file behind.
    signal(SIGPIPE, SIG_IGN);
    signal(SIGINT, SIG_IGN);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    platform::mqtt::SessionOptions options;
    options.broker = argv[1];
    options.prefix = argv[2];
    options.caFile = argv[3];
    options.dataPath = argv[4];
    return platform::mqtt::RunSession(options, 0);
}
