#pragma once
// The one network thread: owns a libcurl multi handle and runs every transfer on it. Created on
// first use; stopped and joined at process exit (transfers still running end as aborted).
#include <memory>

#include "engine/net/transfer.h"

namespace engine::net {

class NetWorker {
  public:
    // Starts the transfer (or ends it at once as a network error once the worker has shut down).
    static void Submit(std::shared_ptr<Transfer> transfer);
    // Makes the worker look at abort requests now instead of at its next poll time-out.
    static void Wake();
    // Transfers submitted and not yet finished.
    static int InFlight();
    // While held, the worker does not load libcurl yet; transfers wait in its queue.
    static void HoldStart(bool held);
    // Stops and joins the thread now; transfers still running end as aborted, later ones fail
    // at once (as after the exit's own stop).
    static void Stop();
};

}  // namespace engine::net
