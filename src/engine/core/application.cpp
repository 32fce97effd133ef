/*
 * Answers questions about the running process from one shared state object and from services held
 * by the current world. The data and cache folders are worked out from the environment when first
 * asked for, unless SetFolders stored others, while the assets folder stays empty until SetFolders
 * names it. The device identifier lives in the data folder and is cached in memory beside its
 * path. A language override and the sleep setting belong to the world instead, so they go with it.
 */
#include "engine/core/application.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/world_services.h"

#ifndef SPHERECAST_VERSION
#define SPHERECAST_VERSION "0.0.0"
#endif

namespace engine {
namespace {
// idMutex covers making the identifier and changing the folders. The path getters don't take it:
// deviceUniqueIdentifier calls persistentDataPath with it held, and a std::mutex locked twice by
// one thread would deadlock.
struct AppState {
    std::string data, cache, assets;
    bool headless = true;
    std::mutex idMutex;
    std::string deviceId;
};
// A language set by a test or a script holds for the run (the world) that set it.
struct LanguageOverride {
    std::optional<SystemLanguage> language;
};
std::optional<SystemLanguage>& Override() {
    return CurrentService<LanguageOverride>().language;
}

// Built on first call, so it is ready even for code that runs during static initialisation.
AppState& S() {
    static AppState s;
    return s;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// An unset and an empty variable count the same. With HOME=/home/u and no XDG_DATA_HOME, the data
// folder is /home/u/.local/share/spherecast; with neither set it is /tmp/spherecast.
std::string HomeBased(const char* xdgVar, const char* fallback) {
    std::string base = Env(xdgVar);
    if (base.empty()) {
        std::string home = Env("HOME");
        base = home.empty() ? std::string("/tmp") : files::Join(home, fallback);
    }
    return files::Join(base, "spherecast");
}
}  // namespace

std::string Application::version() {
    return SPHERECAST_VERSION;
}

SystemLanguage Application::LanguageFromLocale(const std::string& localeIn) {
    std::string locale;
    for (char c : localeIn) {
        // Encoding and modifier say nothing about the language: "de_DE.UTF-8@euro" is read as
        // "de_de".
        if (c == '.' || c == '@') break;
        locale += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (char& c : locale) {
        if (c == '-') c = '_';
    }
    // language[_script][_region]: a script tag (Hans, Hant) decides before the region.
    std::vector<std::string> parts;
    // The last piece is pushed before the loop ends, so even an empty locale yields one (empty)
    // part and parts.front() is valid.
    for (size_t start = 0;;) {
        size_t end = locale.find('_', start);
        parts.push_back(
            locale.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    const std::string& lang = parts.front();
    if (lang == "zh") {
        // A whole pass for scripts comes before the regions, so "zh-Hant-CN" is Traditional
        // although its region alone would give Simplified.
        for (size_t i = 1; i < parts.size(); ++i) {
            if (parts[i] == "hant") return SystemLanguage::ChineseTraditional;
            if (parts[i] == "hans") return SystemLanguage::ChineseSimplified;
        }
        for (size_t i = 1; i < parts.size(); ++i) {
            const std::string& region = parts[i];
            if (region == "tw" || region == "hk" || region == "mo")
                return SystemLanguage::ChineseTraditional;
            if (region == "cn" || region == "sg") return SystemLanguage::ChineseSimplified;
        }
        return SystemLanguage::Chinese;
    }
    if (lang == "en") return SystemLanguage::English;
    if (lang == "es") return SystemLanguage::Spanish;
    if (lang == "ja") return SystemLanguage::Japanese;
    if (lang == "fr") return SystemLanguage::French;
    if (lang == "de") return SystemLanguage::German;
    if (lang == "ko") return SystemLanguage::Korean;
    // "C.UTF-8" has already been cut to "c" here.
    if (lang.empty() || lang == "c" || lang == "posix") return SystemLanguage::Unknown;
    return SystemLanguage::Other;
}

SystemLanguage Application::systemLanguage() {
    if (const auto& language = Override()) return *language;
    // POSIX precedence: the first variable that isn't empty decides, even when it maps to Unknown,
    // so LC_ALL=C hides LANG=fr_FR.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string v = Env(var);
        if (!v.empty()) return LanguageFromLocale(v);
    }
    return SystemLanguage::Unknown;
}

void Application::OverrideSystemLanguage(SystemLanguage language) {
    Override() = language;
}
void Application::ClearSystemLanguageOverride() {
    Override().reset();
}

std::string Application::deviceUniqueIdentifier() {
    std::lock_guard lock(S().idMutex);
    std::string path = files::Join(persistentDataPath(), "device_id");
    // The cached identifier counts only while its file exists; once the file is deleted, the next
    // call makes a new one.
    if (!S().deviceId.empty() && files::FileExists(path)) return S().deviceId;
    // Exactly 32 bytes are accepted, so a file with a trailing newline (33) is replaced by a new
    // identifier.
    if (auto existing = files::ReadText(path); existing && existing.value().size() == 32) {
        S().deviceId = existing.value();
        return S().deviceId;
    }
    std::random_device rd;
    std::string id;
    static const char* hex = "0123456789abcdef";
    // 32 hex digits of 4 bits each make 128 random bits.
    for (int i = 0; i < 32; ++i) id += hex[rd() % 16];
    files::CreateDirectories(persistentDataPath());
    files::WriteAtomic(path, id, 0600);  // an identifier of the device: the owner's alone
    S().deviceId = id;
    return id;
}

const std::string& Application::persistentDataPath() {
    if (S().data.empty()) S().data = DefaultDataPath();
    return S().data;
}

const std::string& Application::temporaryCachePath() {
    if (S().cache.empty()) S().cache = DefaultCachePath();
    return S().cache;
}

const std::string& Application::assetsPath() {
    return S().assets;
}

void Application::SetFolders(std::string data, std::string cache, std::string assets) {
    std::lock_guard lock(S().idMutex);
    S().data = std::move(data);
    S().cache = std::move(cache);
    S().assets = std::move(assets);
    // The cached identifier belongs to the old data folder; clearing it makes the next call look
    // in the new one.
    S().deviceId.clear();
}

std::string Application::DefaultDataPath() {
    return HomeBased("XDG_DATA_HOME", ".local/share");
}
std::string Application::DefaultCachePath() {
    return HomeBased("XDG_CACHE_HOME", ".cache");
}

namespace {
// The run's choice (the world's), like the frame rate.
struct SleepSetting {
    int seconds = 0;
};
}  // namespace
int Application::sleepTimeout() {
    return CurrentService<SleepSetting>().seconds;
}
void Application::setSleepTimeout(int seconds) {
    CurrentService<SleepSetting>().seconds = seconds;
}

bool Application::headless() {
    return S().headless;
}
void Application::setHeadless(bool headless) {
    S().headless = headless;
}

void Application::Quit() {
    if (World* w = World::CurrentOrNull()) w->RequestQuit();
}

}  // namespace engine
