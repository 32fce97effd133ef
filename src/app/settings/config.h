#pragma once
// The user's settings (config.json in the data folder) and the content server's addresses
// (host_settings.json in the packed assets). One store per run, reached through the static
// properties, which act on Origin. No setter writes the file: WriteJSON alone does, replacing it
// in one piece.
#include <string>
#include <vector>

#include "app/records/types.h"
#include "app/settings/active_state.h"
#include "app/settings/config_data.h"
#include "app/settings/host_settings.h"
#include "engine/core/result.h"
#include "engine/core/subject.h"

namespace engine {
class World;
}

namespace Services {

class Config {
  public:
    static constexpr const char* CONFIG_FILE = "/config.json";
    static constexpr const char* HOST_SETTINGS_PATH = "/HostSettings/host_settings.json";
    static constexpr const char* kBadConfigSuffix = ".bad";

    // The first instance of a world loads and then becomes its Origin; later instances stay
    // empty.
    Config();
    ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    static Config* Origin();
    // Forgets the current world's Origin (the instance itself belongs to its owner).
    static void Reset();
    // A host_settings.json to read instead of the packed one (--host-settings); "" for the packed.
    static void SetHostSettingsOverride(std::string path);
    static const std::string& hostSettingsOverride();

    // --- static properties of Origin (defaults when there is none) ---
    static bool loaded();
    static std::string dataPath();
    static std::string cachePath();
    static std::string configPath();
    static std::string CMS_HOST();
    static std::string MOVIE_LIST();
    static std::string NOTIF_REGISTER();

    static Types::LanguageType language();
    // Stores it; with a text table, switches the table and publishes on onChangeLanguage.
    static void setLanguage(Types::LanguageType value);
    static Types::RegionType region();
    // Stores it and publishes on onChangeRegion.
    static void setRegion(Types::RegionType value);
    static Types::LensType lens();
    static void setLens(Types::LensType value);
    static Types::ActiveState notifyEnabled();
    static void setNotifyEnabled(Types::ActiveState value);
    static std::vector<std::string> fcmTopics();
    static void setFcmTopics(std::vector<std::string> topics);
    static bool checkConfig();

    // --- the instance ---
    // Logs "Config {0} {1} {2}"; true only when language, region and lens are chosen and the
    // notify state is not None.
    bool CheckConfig() const;
    // Reads config.json; an unreadable file (or a folder or pipe in its place) is kept as
    // config.json.bad and the defaults are used. A field of the wrong type, or an enum value
    // outside its range, reads as its default (logged).
    void ReadJSON();
    // Writes config.json atomically, readable by its owner only (it holds the push identifiers);
    // the failure is logged and returned.
    engine::Status WriteJSON();

    const Models::ConfigData& config() const { return _config; }
    Models::ConfigData& config() { return _config; }
    const Models::HostSettings& hostSettings() const { return _hostSettings; }
    bool isLoaded() const { return _loaded; }
    const std::string& dataFolder() const { return _dataPath; }
    const std::string& cacheFolder() const { return _cachePath; }
    const std::string& configFile() const { return _configPath; }

    engine::Subject<Types::LanguageType> onChangeLanguage;
    engine::Subject<Types::RegionType> onChangeRegion;

  private:
    void ReadHostSettings();
    void LoadData();
    // Values outside their enums read as None; false when there was one.
    bool CheckEnums();

    std::string _dataPath;
    std::string _cachePath;
    std::string _configPath;
    Models::ConfigData _config;
    Models::HostSettings _hostSettings;
    bool _loaded = false;
    engine::World* _publishedIn = nullptr;  // the world whose Origin this is
};

}  // namespace Services
