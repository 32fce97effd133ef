// host_settings.json: the packed content server addresses, or the file given by --host-settings.
#include "app/settings/host_settings.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scfuzz::QuietLog();
    auto settings = engine::json::ReadRecord<Models::HostSettings>(scfuzz::Text(data, size));
    if (!settings) {
        FUZZ_CHECK(!settings.error().empty(), "refused host settings say why");
        return 0;
    }
    scfuzz::CheckRoundTrip(settings.value());
    return 0;
}
