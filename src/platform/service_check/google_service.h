#pragma once
// Desktop stand-in for the phone's play-services check. The phone asks the store services whether
// push messaging can work on this device; the desktop edition answers success when a push service
// is configured for this install. The answer reaches the listener on the main thread.
#include <functional>

namespace platform {

// Same shape as the phone plug-in's listener: exactly one of the two is called per check.
struct DialogResultListener {
    std::function<void()> onSuccess;
    std::function<void()> onCancel;
};

class GoogleService {
  public:
    // Tells whether a push service is configured for this install. The push client installs it;
    // without one every check answers cancel.
    using ConfiguredProbe = std::function<bool()>;
    static void SetPushConfiguredProbe(ConfiguredProbe probe);
    static void Reset();

    // Returns the current answer at once and posts the matching listener call to the main thread
    // of the current world. showDialog only decides whether a refusal is explained in the log.
    static bool CheckVersion(bool showDialog, DialogResultListener listener);
};

}  // namespace platform
