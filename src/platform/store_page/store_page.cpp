/*
 * Reads the store page address from the packed settings and opens it. Open gets the address from
 * Address and passes it to OpenUrl, which holds the only address check, so configured and directly
 * given addresses meet the same rule before the current implementation sees them.
 */
#include "platform/store_page/store_page.h"

#include <cctype>

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/json_record.h"
#include "engine/core/log.h"
#include "platform/platform_service.h"

namespace platform {
namespace {
struct AppSettings {
    std::string store_page;
    template <class V>
    void Fields(V& v) {
        v("store_page", store_page);
    }
};

bool IsWebAddress(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8))
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool scheme = lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0;
    if (!scheme) return false;
    for (char c : url) {
        // Without the cast, bytes from 0x80 up could be negative where char is signed and be
        // refused as controls.
        if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f)
            return false;  // no spaces or controls
    }
    return true;
}
}  // namespace

engine::Result<std::string> StorePage::Address() {
    const std::string path = engine::files::Join(engine::Application::assetsPath(), kSettingsFile);
    auto text = engine::files::ReadText(path);
    if (!text) return engine::Result<std::string>::Fail(engine::Fmt("cannot read {0}", path));
    auto settings = engine::json::ReadRecord<AppSettings>(text.value());
    if (!settings) {
        return engine::Result<std::string>::Fail(
            engine::Fmt("cannot parse {0} : {1}", path, settings.error()));
    }
    // Caught here so that the error names the settings file instead of a refused empty url.
    if (settings->store_page.empty()) {
        return engine::Result<std::string>::Fail(engine::Fmt("no store_page in {0}", path));
    }
    return settings->store_page;
}

engine::Status StorePage::Open() {
    auto address = Address();
    if (!address) {
        // Address only returns its error, so it is logged here; OpenUrl logs its own refusal.
        engine::Log::Error(address.error());
        return engine::Status::Fail(address.error());
    }
    return OpenUrl(address.value());
}

engine::Status StorePage::OpenUrl(const std::string& url) {
    if (!IsWebAddress(url)) {
        std::string error = engine::Fmt("refused to open url {0}", url);
        engine::Log::Error(error);
        return engine::Status::Fail(error);
    }
    return Service<IStorePage>().OpenUrl(url);
}

}  // namespace platform
