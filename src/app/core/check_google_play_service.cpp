#include "app/core/check_google_play_service.h"

#include <utility>

#include "platform/service_check/google_service.h"

namespace Services {
namespace {
bool g_supported = false;
}

CheckGooglePlayService::CheckGooglePlayService(std::function<void()> finished)
    : _finished(std::move(finished)) {}

bool CheckGooglePlayService::supported() {
    return g_supported;
}
void CheckGooglePlayService::setSupported(bool value) {
    g_supported = value;
}
void CheckGooglePlayService::Reset() {
    g_supported = false;
}

bool CheckGooglePlayService::Check(bool showDialog) {
    // The listener holds its own copy of finished: a check may answer after this object has been
    // replaced by a newer one.
    auto finished = _finished;
    platform::DialogResultListener listener{[finished] {
                                                g_supported = true;
                                                if (finished) finished();
                                            },
                                            [finished] {
                                                g_supported = false;
                                                if (finished) finished();
                                            }};
    g_supported = platform::GoogleService::CheckVersion(showDialog, std::move(listener));
    return g_supported;
}

}  // namespace Services
