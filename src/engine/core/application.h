#pragma once
// Facts about the running application and the device it runs on, and its folders.
#include <string>

namespace engine {

enum class SystemLanguage {
    Unknown,
    Chinese,
    ChineseTraditional,
    ChineseSimplified,
    English,
    Spanish,
    Japanese,
    French,
    German,
    Korean,
    Other,
};

class Application {
  public:
    static std::string version();

    // The device language, from the desktop locale (LC_ALL, LC_MESSAGES, LANG).
    static SystemLanguage systemLanguage();
    // Maps a locale name such as "zh_TW.UTF-8" to a language.
    static SystemLanguage LanguageFromLocale(const std::string& locale);
    static void OverrideSystemLanguage(SystemLanguage language);  // tests and scripts
    static void ClearSystemLanguageOverride();

    // A stable random identifier made on first use and kept in the data folder; it reveals
    // nothing about the machine.
    static std::string deviceUniqueIdentifier();

    static const std::string& persistentDataPath();
    static const std::string& temporaryCachePath();
    static const std::string& assetsPath();
    static void SetFolders(std::string data, std::string cache, std::string assets);
    // $XDG_DATA_HOME/spherecast (or ~/.local/share/spherecast) and the cache twin.
    static std::string DefaultDataPath();
    static std::string DefaultCachePath();

    // Seconds of inactivity before the screen sleeps; kNeverSleep keeps it awake.
    static constexpr int kNeverSleep = -1;
    static int sleepTimeout();
    static void setSleepTimeout(int seconds);

    static bool headless();
    static void setHeadless(bool headless);

    static void Quit();
};

}  // namespace engine
