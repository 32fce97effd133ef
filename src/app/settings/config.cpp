/*
 * Holds the user's choices and the host settings for the running application. The constructor
 * finds the folders, reads both files and then publishes the object in the current world; the
 * static functions look it up there on each call and fall back to an empty or None value when
 * there is none. Setters change the copy in memory, and WriteJSON puts it on disk. Reading is
 * tolerant: bad values are dropped one by one, an unreadable file gives way to defaults, and in
 * both cases the code tries to keep the old content beside the configuration.
 */
#include "app/settings/config.h"

#include "app/settings/lang_manager.h"
#include "app/settings/language.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/json_record.h"
#include "engine/core/log.h"
#include "engine/core/world_services.h"

namespace Services {

namespace {
// Null until a constructor has reached Publish and again after Reset, so every caller tests the
// result.
Config* Current() {
    return engine::PublishedInstance<Config>();
}

// A host_settings.json chosen for the run (--host-settings, tests).
struct HostSettingsChoice {
    std::string path;
};
// Returns a reference into the current world's service, so the same function serves for reading
// and for setting the override.
std::string& HostSettingsOverride() {
    return engine::CurrentService<HostSettingsChoice>().path;
}

// A failure is only logged: start-up goes on, and later reads or writes in the folder report their
// own errors.
void EnsureFolder(const std::string& path) {
    if (engine::files::DirectoryExists(path)) return;
    auto made = engine::files::CreateDirectories(path);
    if (!made)
        engine::Log::Error(engine::Fmt("Cannot create the folder {0}: {1}", path, made.error()));
}
}  // namespace

Config::Config() {
    engine::World& world = engine::World::Current();
    // One store per world: a second Config stops here, without reading files or replacing the
    // published one.
    if (world.services().Get<engine::Published<Config>>().value) return;

    _cachePath = engine::Application::temporaryCachePath();
    EnsureFolder(_cachePath);
    engine::Log::Info(engine::Fmt("CachePath : {0}", _cachePath));

    _dataPath = engine::Application::persistentDataPath();
    // config.json holds the push identifiers: the folder is the owner's alone.
    if (auto made = engine::files::MakePrivateDirectory(_dataPath); !made)
        engine::Log::Error(
            engine::Fmt("Cannot create the folder {0}: {1}", _dataPath, made.error()));
    engine::Log::Info(engine::Fmt("DataPath : {0}", _dataPath));

    // The path must be complete before LoadData, which looks for the file there.
    _configPath = _dataPath + CONFIG_FILE;
    engine::Log::Info(engine::Fmt("ConfigPath : {0}", _configPath));

    ReadHostSettings();
    LoadData();
    // Set before Publish, so whoever finds the store also sees loaded() true. It means that
    // reading is over, not that it succeeded: both readers log their failures and return normally.
    _loaded = true;
    // Published only now: until the files are read nobody may take this for the store.
    engine::Publish(world, this);
    _publishedIn = &world;
}

// Only an object that published itself withdraws, and from the world it was published in, which
// need not be the current one by now.
Config::~Config() {
    if (_publishedIn) engine::Withdraw(*_publishedIn, this);
}

Config* Config::Origin() {
    return Current();
}
// Does nothing when no world exists, so it can also be called outside a running world.
void Config::Reset() {
    if (engine::World* world = engine::World::CurrentOrNull())
        world->services().Drop<engine::Published<Config>>();
}
// Has to be called before the Config is constructed, since the host settings are read only there.
// An empty path selects the packed file again.
void Config::SetHostSettingsOverride(std::string path) {
    HostSettingsOverride() = std::move(path);
}
const std::string& Config::hostSettingsOverride() {
    return HostSettingsOverride();
}

void Config::ReadHostSettings() {
    // The desktop edition has the packed assets as plain files, so the read is a plain,
    // synchronous file read (start-up waits for it either way).
    std::string path = HostSettingsOverride().empty()
                           ? engine::Application::assetsPath() + HOST_SETTINGS_PATH
                           : HostSettingsOverride();
    // On either failure below, _hostSettings keeps the values it was constructed with and the
    // constructor carries on.
    auto text = engine::files::ReadText(path);
    if (!text) {
        engine::Log::Error(
            engine::Fmt("Cannot read the host settings {0}: {1}", path, text.error()));
        return;
    }
    auto settings = engine::json::ReadRecord<Models::HostSettings>(text.value(), path);
    if (!settings) {
        engine::Log::Error(
            engine::Fmt("Cannot read the host settings {0}: {1}", path, settings.error()));
        return;
    }
    _hostSettings = std::move(settings).value();
}

void Config::LoadData() {
    // Without a file, as on a first run, the defaults are used and nothing is written yet.
    if (engine::files::PathExists(_configPath)) {
        ReadJSON();
    } else {
        _config = Models::ConfigData{};
    }
}

namespace {
// Reads config.json leniently: a value of the wrong type leaves its field at the default (logged
// with the file and the field) and the rest is kept. damaged tells whether anything was dropped.
engine::Result<Models::ConfigData> ReadConfigText(std::string_view text, const std::string& path,
                                                  bool& damaged) {
    using engine::json::Cursor;
    using Result = engine::Result<Models::ConfigData>;
    // The limits are checked on the raw text before the cursor starts to parse it.
    if (std::string refused = engine::json::CheckLimits(text, {}); !refused.empty())
        return Result::Fail(std::move(refused));
    Cursor cursor(text);
    if (cursor.Peek() != Cursor::Kind::Object)
        return Result::Fail(engine::json::UnreadableReason(text));
    Models::ConfigData data;
    engine::json::Reader reader(cursor);
    reader.ReadFields(data);
    // Text left over after the object also refuses the whole file: `{} x` fails although the
    // object itself is well formed.
    if (cursor.failed() || !cursor.AtEnd())
        return Result::Fail(engine::json::UnreadableReason(text));
    for (const std::string& warning : reader.warnings())
        engine::Log::Warning(path + ": " + warning);
    // Warnings mean single fields were skipped, which is still a success; the caller uses this
    // flag to keep a copy of the original text.
    damaged = !reader.warnings().empty();
    return data;
}
}  // namespace

void Config::ReadJSON() {
    auto text = engine::files::ReadText(_configPath);
    bool damaged = false;
    // A file that exists but cannot be read takes the same path as one that cannot be parsed.
    engine::Result<Models::ConfigData> data =
        text ? ReadConfigText(text.value(), _configPath, damaged)
             : engine::Result<Models::ConfigData>::Fail(text.error());
    if (!data) {
        // Keep the unreadable file beside the new one, so nothing the user had is lost.
        std::string bad = _configPath + kBadConfigSuffix;
        engine::Log::Error(
            engine::Fmt("{0} cannot be read as the configuration ({1}); kept as {2}, "
                        "starting from the defaults",
                        _configPath, data.error(), bad));
        // Here the file is moved, while a partly usable one is copied below and stays in place.
        auto moved = engine::files::Move(_configPath, bad);
        if (!moved)
            engine::Log::Error(engine::Fmt("Cannot rename {0}: {1}", _configPath, moved.error()));
        _config = Models::ConfigData{};
        return;
    }
    _config = std::move(data).value();
    // Must follow the assignment, because CheckEnums repairs _config in place.
    if (!CheckEnums()) damaged = true;
    if (damaged) {
        // The valid fields are in use; the file as it was is kept beside the next one, so what
        // was dropped can still be looked at. It holds the push identifiers: the owner's alone.
        const std::string bad = _configPath + kBadConfigSuffix;
        // text holds a value here: had the read failed, data would have failed too and the
        // function would have returned above.
        auto kept = engine::files::WriteAtomic(bad, text.value(), 0600);
        engine::Log::Error(
            engine::Fmt("{0} has values that cannot be used; the others are kept, "
                        "the file as it was is kept as {1}",
                        _configPath, kept ? bad : "(could not be kept: " + kept.error() + ")"));
    }
    engine::Log::Info(engine::Fmt("ReadJSON {0} {1}", _config.lang, _config.region));
}

namespace {
// A stored value outside its enum reads as None, so the wizard asks for it again. False when it
// was outside.
template <class E>
bool KeepKnown(E& value, int32_t lowest, int32_t highest, E none, const std::string& file,
               const char* field) {
    // Compared as an integer because the file can hold a number without an enumerator: a lang of 7
    // lies outside -1 to 3 and becomes None.
    const auto raw = static_cast<int32_t>(value);
    if (raw >= lowest && raw <= highest) return true;
    engine::Log::Warning(
        engine::Fmt("{0}: '{1}' {2} is not a known value; read as None", file, field, raw));
    value = none;
    return false;
}
}  // namespace

bool Config::CheckEnums() {
    // The results are joined with &=, which does not short-circuit, so each field is checked and
    // repaired even after an earlier one failed. The bounds repeat the first and last values of
    // each enum: a new enumerator needs its bound raised here, or a stored choice of it is reset
    // to None.
    bool known = KeepKnown(_config.lang, -1, 3, Types::LanguageType::None, _configPath, "lang");
    known &= KeepKnown(_config.region, -1, 1, Types::RegionType::None, _configPath, "region");
    known &= KeepKnown(_config.lens, -1, 1, Types::LensType::None, _configPath, "lens");
    // None is 0 in this enum, not -1, so the range starts at 0 and a stored -1 is reset.
    known &=
        KeepKnown(_config.notifyState, 0, 2, Types::ActiveState::None, _configPath, "notifyState");
    return known;
}

// None of the setters here calls this, so a change lasts beyond the run only if the caller writes
// it. A failure is logged and also returned.
engine::Status Config::WriteJSON() {
    engine::Log::Info("WriteJSON");
    engine::Log::Info(engine::Fmt("config : {0} {1} {2} {3}", _config.lang, _config.region,
                                  _config.lens, _config.notifyState));
    // The push identifiers are the user's alone.
    auto written =
        engine::files::WriteAtomic(_configPath, engine::json::WriteRecord(_config, 2), 0600);
    if (!written)
        engine::Log::Error(engine::Fmt("Cannot write {0}: {1}", _configPath, written.error()));
    return written;
}

bool Config::CheckConfig() const {
    engine::Log::Info(
        engine::Fmt("Config {0} {1} {2}", _config.lang, _config.region, _config.lens));
    // A single None makes the configuration incomplete, including a value that CheckEnums has just
    // reset.
    return _config.lang != Types::LanguageType::None && _config.region != Types::RegionType::None &&
           _config.lens != Types::LensType::None && _config.notifyState != Types::ActiveState::None;
}

// --- static properties ---

bool Config::loaded() {
    // False while the constructor is still reading, since the object is not published until then.
    Config* origin = Current();
    return origin && origin->_loaded;
}
std::string Config::dataPath() {
    // This and the getters below return copies, so a result stays valid after the store is gone.
    Config* origin = Current();
    return origin ? origin->_dataPath : std::string();
}
std::string Config::cachePath() {
    Config* origin = Current();
    return origin ? origin->_cachePath : std::string();
}
std::string Config::configPath() {
    Config* origin = Current();
    return origin ? origin->_configPath : std::string();
}
std::string Config::CMS_HOST() {
    Config* origin = Current();
    return origin ? origin->_hostSettings.cms_host : std::string();
}
std::string Config::MOVIE_LIST() {
    Config* origin = Current();
    return origin ? origin->_hostSettings.movie_list : std::string();
}
std::string Config::NOTIF_REGISTER() {
    Config* origin = Current();
    return origin ? origin->_hostSettings.notif_register : std::string();
}

Types::LanguageType Config::language() {
    Config* origin = Current();
    return origin ? origin->_config.lang : Types::LanguageType::None;
}

// The order matters to subscribers: the value is stored and the texts are switched before the
// event goes out, so a handler sees both in the new language. Without a LangManager the value is
// stored but no event is published.
void Config::setLanguage(Types::LanguageType value) {
    Config* origin = Current();
    if (!origin) return;
    origin->_config.lang = value;
    if (LangManager* texts = LangManager::Origin()) {
        texts->SetLanguage(Language::GetCode(value));
        origin->onChangeLanguage.Publish(value);
    }
}

Types::RegionType Config::region() {
    Config* origin = Current();
    return origin ? origin->_config.region : Types::RegionType::None;
}

// The event goes out on each call, even if the region is unchanged, and after the value is stored,
// so handlers can read it through region().
void Config::setRegion(Types::RegionType value) {
    Config* origin = Current();
    if (!origin) return;
    origin->_config.region = value;
    origin->onChangeRegion.Publish(value);
}

Types::LensType Config::lens() {
    Config* origin = Current();
    return origin ? origin->_config.lens : Types::LensType::None;
}

void Config::setLens(Types::LensType value) {
    Config* origin = Current();
    if (origin) origin->_config.lens = value;
}

Types::ActiveState Config::notifyEnabled() {
    Config* origin = Current();
    return origin ? origin->_config.notifyState : Types::ActiveState::None;
}

void Config::setNotifyEnabled(Types::ActiveState value) {
    Config* origin = Current();
    if (origin) origin->_config.notifyState = value;
}

// Changing the returned list leaves the store untouched; hand the new list to setFcmTopics.
std::vector<std::string> Config::fcmTopics() {
    Config* origin = Current();
    return origin ? origin->_config.fcmTopics : std::vector<std::string>();
}

// Replaces the whole list; topics that should stay must be in the new one. Without a store the
// call has no effect.
void Config::setFcmTopics(std::vector<std::string> topics) {
    Config* origin = Current();
    if (origin) origin->_config.fcmTopics = std::move(topics);
}

// False also when no store is published, so a caller need not test loaded() first.
bool Config::checkConfig() {
    Config* origin = Current();
    return origin && origin->CheckConfig();
}

}  // namespace Services
