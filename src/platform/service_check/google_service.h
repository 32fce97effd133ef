#pragma once
// The phone's play-services check: can push messaging work on this device? The answer reaches
// the listener on the main thread.
//
// Contract IServiceCheck; the desktop implementation (google_service_desktop.h) answers success
// when a push service is configured for this install, the null one (google_service_null.h)
// gives a fixed answer. The static facade reads the current world's implementation.
#include <functional>
#include <memory>

namespace platform {

// Same shape as the phone plug-in's listener: exactly one of the two is called per check.
struct DialogResultListener {
    std::function<void()> onSuccess;
    std::function<void()> onCancel;
};

class IServiceCheck {
  public:
    virtual ~IServiceCheck() = default;
    // The answer now; showDialog only decides whether a refusal is explained to the user.
    virtual bool Available(bool showDialog) = 0;

    // The edition's implementation (defined by google_service_desktop.cpp).
    static std::unique_ptr<IServiceCheck> MakeDefault();
};

class GoogleService {
  public:
    // Tells whether a push service is configured for this install. The push client installs it;
    // without one every desktop check answers cancel.
    using ConfiguredProbe = std::function<bool()>;
    static void SetPushConfiguredProbe(ConfiguredProbe probe);
    static bool PushConfigured();
    static void Reset();

    // Returns the current answer at once and posts the matching listener call to the main thread
    // of the current world.
    static bool CheckVersion(bool showDialog, DialogResultListener listener);
};

}  // namespace platform
