// config.json, the user's settings in the data folder, read at every start.
#include "app/settings/config_data.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scfuzz::QuietLog();
    auto config = engine::json::ReadRecord<Models::ConfigData>(scfuzz::Text(data, size));
    if (!config) {
        FUZZ_CHECK(!config.error().empty(), "a refused config says why");
        return 0;
    }
    scfuzz::CheckRoundTrip(config.value());
    return 0;
}
