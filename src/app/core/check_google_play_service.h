#pragma once
// Asks the platform whether the device's play services (push messaging) can be used. Either
// answer calls finished, so the application starts in both cases; `supported` tells the push
// registration whether to run.
#include <functional>

namespace Services {

class CheckGooglePlayService {
  public:
    explicit CheckGooglePlayService(std::function<void()> finished);

    // Result of the most recent check, shared by every instance.
    static bool supported();
    static void setSupported(bool value);
    static void Reset();

    // Starts a check and returns the platform's immediate answer; the listener's outcome follows
    // on the main thread and calls finished.
    bool Check(bool showDialog);

  private:
    std::function<void()> _finished;
};

}  // namespace Services
