#include "app/core/check_google_play_service.h"

#include <utility>

#include "engine/core/world_services.h"
#include "platform/service_check/google_service.h"

namespace Services {
namespace {
// The last answer of the current world's check.
struct Answer {
    bool supported = false;
};
bool& Supported() {
    return engine::CurrentService<Answer>().supported;
}
}  // namespace

CheckGooglePlayService::CheckGooglePlayService(std::function<void()> finished)
    : _finished(std::move(finished)) {}

bool CheckGooglePlayService::supported() {
    return Supported();
}
void CheckGooglePlayService::setSupported(bool value) {
    Supported() = value;
}
void CheckGooglePlayService::Reset() {
    Supported() = false;
}

bool CheckGooglePlayService::Check(bool showDialog) {
    // The listener holds its own copy of finished: a check may answer after this object has been
    // replaced by a newer one.
    auto finished = _finished;
    platform::DialogResultListener listener{[finished] {
                                                Supported() = true;
                                                if (finished) finished();
                                            },
                                            [finished] {
                                                Supported() = false;
                                                if (finished) finished();
                                            }};
    Supported() = platform::GoogleService::CheckVersion(showDialog, std::move(listener));
    return Supported();
}

}  // namespace Services
