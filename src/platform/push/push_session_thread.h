#pragma once
// The desktop push client's session thread: it keeps the topic sets (and their file), runs the
// spherecast-mqtt process and starts it again whenever it ends, and turns the process's frames
// into the client's state and the events it posts to the main thread. The facade
// (desktop_push_client.h) starts it and only queues commands for it.
#include <memory>

#include "platform/push/desktop_push_client.h"

namespace platform {

// Runs until core->stopping is set, then leaves the broker and marks core->finished.
void RunPushSession(std::shared_ptr<DesktopPushClient::Core> core);

}  // namespace platform
