// app_settings.json in the packed assets: the store page address the upgrade dialog opens.
// Whatever the file says, only an http(s) address without blanks or controls may reach the
// system's URL handler (the run is headless, so an accepted address is only logged).
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/application.h"
#include "fuzz_check.h"
#include "platform/store_page/store_page.h"

namespace {

// Writes each input out as the settings file in a temporary assets folder, asks StorePage for the
// address in it, and passes an address it gets to OpenUrl. What OpenUrl decides is compared with a
// separate rule, IsPlainWebAddress. The folder is made once per process and shared by the runs, so
// each run rewrites the file and removes it at the end.
std::string g_assets;

void Setup() {
    static const bool once = [] {
        char dir[] = "/tmp/spherecast-fuzz-assets-XXXXXX";
        FUZZ_CHECK(::mkdtemp(dir) != nullptr, "a temporary folder can be made");
        g_assets = dir;
        engine::Application::SetFolders(g_assets, g_assets, g_assets);
        engine::Application::setHeadless(true);
        // g_assets was constructed before this handler is registered, so at exit the handler runs
        // while the string still exists.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(g_assets, ec);
        });
        return true;
    }();
    (void)once;
}

bool IsPlainWebAddress(const std::string& url) {
    std::string head;
    for (char c : url.substr(0, 8))
        head += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (head.rfind("http://", 0) != 0 && head.rfind("https://", 0) != 0) return false;
    for (char c : url) {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there
        // and count as a control.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scfuzz::QuietLog();
    Setup();
    const std::string path = g_assets + "/" + platform::StorePage::kSettingsFile;
    {
        // The inner block closes the stream, which flushes the bytes to disk before Address()
        // reads them.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        FUZZ_CHECK(out.good(), "the settings file is written");
    }
    auto address = platform::StorePage::Address();
    if (!address) {
        FUZZ_CHECK(!address.error().empty(), "a missing address says why");
    } else {
        FUZZ_CHECK(!address.value().empty(), "an address is never empty");
        FUZZ_CHECK(engine::Application::headless(), "the run never opens a real browser");
        engine::LogCapture log;
        const engine::Status opened = platform::StorePage::OpenUrl(address.value());
        // Equality checks both directions: refusing a plain address fails just as opening a bad
        // one does.
        FUZZ_CHECK(opened.ok() == IsPlainWebAddress(address.value()),
                   "only plain web addresses are opened");
        if (opened)
            FUZZ_CHECK(log.Contains("open url " + address.value()), "an opened address is logged");
    }
    std::remove(path.c_str());
    return 0;
}
