// The configuration store: folders and start-up lines, first-run defaults, host settings, change
// subjects, checkConfig, config.json with its eight keys, and recovery from an unreadable file.
#include "app/settings/config.h"

#include <sys/stat.h>

#include <memory>

#include "app/settings/lang_manager.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/json_record.h"
#include "support/app_folders.h"
#include "support/test_support.h"

namespace {

using Services::Config;
using Services::LangManager;
using Types::ActiveState;
using Types::LanguageType;
using Types::LensType;
using Types::RegionType;

class ConfigTest : public sctest::WorldTest {
  protected:
    // The folders must be set before a store exists, because it takes its data, cache and assets
    // paths from them during construction. The store itself is not started here, so that each test
    // can still place its own config.json. The host settings written here are what the tests see
    // unless they set an override.
    ConfigTest() {
        engine::Application::SetFolders(dataDir, cacheDir, assetsDir);
        engine::files::CreateDirectories(assetsDir + "/HostSettings");
        engine::files::WriteAtomic(
            assetsDir + "/HostSettings/host_settings.json",
            R"({"notif_register": "http://127.0.0.1:1/reg", "cms_host": "http://127.0.0.1:1/",
                                       "movie_list": "api/movie_list"})");
    }
    // Left to themselves, members are destroyed in reverse order of declaration, which would drop
    // texts before config. Resetting them here makes the store go first, while the text table and
    // the temporary folder still exist.
    ~ConfigTest() override {
        config.reset();
        texts.reset();
    }
    // The new store is constructed before the assignment releases the old one. If config still
    // held a store, the new one would be a second instance and stay empty, so tests call
    // config.reset() before starting again.
    Config& Start() {
        config = std::make_unique<Config>();
        return *config;
    }
    // A failed read gives an empty string, so a missing file and an empty one look the same. Use
    // it only where the expected text is not empty.
    static std::string ReadTextOr(const std::string& path) {
        auto text = engine::files::ReadText(path);
        return text.ok() ? text.value() : std::string();
    }
    // Creates the data folder itself, since it may run before any store has done so. A failed
    // ASSERT here leaves only this helper, not the calling test.
    void WriteConfig(const std::string& text) {
        engine::files::CreateDirectories(dataDir);
        ASSERT_TRUE(engine::files::WriteAtomic(configFile, text).ok());
    }

    // Declared first, so it is constructed before the constructor body changes the application
    // folders and destroyed after the other members.
    sctest::SavedAppSettings saved;
    // Has to stand before the path strings, because their initialisers use it; configFile in turn
    // needs dataDir.
    sctest::TempDir tmp;
    std::string dataDir = tmp / "data/spherecast";
    std::string cacheDir = tmp / "cache/spherecast";
    std::string assetsDir = tmp / "assets";
    std::string configFile = dataDir + "/config.json";
    std::unique_ptr<Config> config;
    // Stays empty unless a test creates it, which is how a language change without a text table is
    // tried.
    std::unique_ptr<LangManager> texts;
};

TEST_F(ConfigTest, FirstRunUsesTheDefaultsAndWritesNothing) {
    Start();
    EXPECT_TRUE(Config::loaded());
    EXPECT_EQ(Config::Origin(), config.get());
    EXPECT_TRUE(engine::files::DirectoryExists(dataDir));
    EXPECT_TRUE(engine::files::DirectoryExists(cacheDir));
    EXPECT_EQ(Config::dataPath(), dataDir);
    EXPECT_EQ(Config::cachePath(), cacheDir);
    EXPECT_EQ(Config::configPath(), configFile);
    auto lines = log.Texts();
    // Guards the next check, which forms lines.begin() + 3. Only the first three lines are
    // compared, so further lines may follow them.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{"CachePath : " + cacheDir, "DataPath : " + dataDir,
                                        "ConfigPath : " + configFile}));

    EXPECT_EQ(Config::language(), LanguageType::None);
    EXPECT_EQ(Config::region(), RegionType::None);
    EXPECT_EQ(Config::lens(), LensType::None);
    EXPECT_EQ(Config::notifyEnabled(), ActiveState::None);
    EXPECT_TRUE(Config::fcmTopics().empty());
    EXPECT_EQ(config->config().version, 1);
    EXPECT_FALSE(Config::checkConfig());
    // The three numbers are language, region and lens, each -1 for None.
    EXPECT_TRUE(log.Contains("Config -1 -1 -1"));
    // A first start creates the data and cache folders but no config.json; only WriteJSON() does
    // that.
    EXPECT_FALSE(engine::files::PathExists(configFile));

    EXPECT_EQ(Config::CMS_HOST(), "http://127.0.0.1:1/");
    EXPECT_EQ(Config::MOVIE_LIST(), "api/movie_list");
    EXPECT_EQ(Config::NOTIF_REGISTER(), "http://127.0.0.1:1/reg");
}

TEST_F(ConfigTest, WriteJsonWritesTheEightKeysInOrderWithTheFirstRunValues) {
    Start();
    log.Clear();
    ASSERT_TRUE(config->WriteJSON().ok());
    // The fourth number is the notify state, which this line has in addition to the start-up line.
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"WriteJSON", "config : -1 -1 -1 0"}));
    auto text = engine::files::ReadText(configFile);
    ASSERT_TRUE(text.ok());
    // The ordered parser keeps the keys as they stand in the file; one that sorted them would make
    // the order check below meaningless.
    auto doc = engine::json::OrderedJson::parse(text.value());
    std::vector<std::string> keys;
    for (auto& [k, v] : doc.items()) keys.push_back(k);
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "lang", "region", "lens", "notifyState",
                                              "notifUserID", "notifRegisterID", "fcmTopics"}));
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(doc["lang"], -1);
    EXPECT_EQ(doc["region"], -1);
    EXPECT_EQ(doc["lens"], -1);
    // None is stored as 0 for the notify state, but as -1 for language, region and lens.
    EXPECT_EQ(doc["notifyState"], 0);
    EXPECT_EQ(doc["notifUserID"], "");  // never set: written as an empty string
    EXPECT_EQ(doc["notifRegisterID"], "");
    EXPECT_TRUE(doc["fcmTopics"].is_array() && doc["fcmTopics"].empty());
    // No temporary file is left beside it.
    EXPECT_EQ(engine::files::ListFiles(dataDir), (std::vector<std::string>{"config.json"}));
}

TEST_F(ConfigTest, SettingsSurviveWriteAndReadBack) {
    WriteConfig(R"({"version": 7, "lang": 2, "region": 0, "lens": 1, "notifyState": 2,
                    "notifUserID": "user-42", "notifRegisterID": "reg:\u00e9/xyz",
                    "fcmTopics": ["language-es", "region-us", "es-us"]})");
    Start();
    EXPECT_EQ(config->config().version, 7);  // read like any other
    EXPECT_EQ(Config::language(), LanguageType::Spanish);
    EXPECT_EQ(Config::region(), RegionType::NorthAmerica);
    EXPECT_EQ(Config::lens(), LensType::Multi);
    EXPECT_EQ(Config::notifyEnabled(), ActiveState::Enabled);
    EXPECT_TRUE(Config::checkConfig());
    EXPECT_TRUE(log.Contains("Config 2 0 1"));
    EXPECT_EQ(Config::fcmTopics(), (std::vector<std::string>{"language-es", "region-us", "es-us"}));

    // Changes lens from 1 to 0 so that the file written next differs from the one read: the log
    // line then shows 2 0 0 2.
    Config::setLens(LensType::Mono);
    ASSERT_TRUE(config->WriteJSON().ok());
    EXPECT_TRUE(log.Contains("config : 2 0 0 2"));
    // A copy, because the store it comes from is destroyed before the comparison.
    Models::ConfigData written = config->config();

    config.reset();  // withdraws its Origin
    Start();
    // Comparing the serialised records covers all written fields at once, including those without
    // a check of their own here.
    EXPECT_EQ(engine::json::WriteRecord(config->config()), engine::json::WriteRecord(written));
    EXPECT_EQ(config->config().notifUserID, "user-42");
    EXPECT_EQ(config->config().notifRegisterID, "reg:\xC3\xA9/xyz");
    EXPECT_EQ(config->config().version, 7);
}

TEST_F(ConfigTest, CompleteChoicesWithoutANotifyStateAreNotAConfiguration) {
    struct Case {
        const char* text;
        bool complete;
    };
    // An explicit notify state of 0 and a missing key give the same result. In the last three
    // cases exactly one choice is -1 while the notify state is 2, so that one choice alone makes
    // the configuration incomplete. Zero is a valid choice for language, region and lens.
    for (Case c : {Case{R"({"lang": 1, "region": 1, "lens": 0, "notifyState": 0})", false},
                   Case{R"({"lang": 1, "region": 1, "lens": 0})", false},
                   Case{R"({"lang": 1, "region": 1, "lens": 0, "notifyState": 1})", true},
                   Case{R"({"lang": 1, "region": -1, "lens": 0, "notifyState": 2})", false},
                   Case{R"({"lang": -1, "region": 1, "lens": 0, "notifyState": 2})", false},
                   Case{R"({"lang": 0, "region": 0, "lens": -1, "notifyState": 2})", false}}) {
        SCOPED_TRACE(c.text);
        WriteConfig(c.text);
        config.reset();  // withdraws its Origin
        Start();
        EXPECT_EQ(Config::checkConfig(), c.complete);
    }
}

TEST_F(ConfigTest, LanguageChangesSwitchTheTextsAndArePublished) {
    Start();
    std::vector<LanguageType> languages;
    std::vector<RegionType> regions;
    auto s1 =
        config->onChangeLanguage.Subscribe([&](const LanguageType& v) { languages.push_back(v); });
    auto s2 = config->onChangeRegion.Subscribe([&](const RegionType& v) { regions.push_back(v); });

    // Without a text table the value is stored but nothing is published.
    Config::setLanguage(LanguageType::English);
    EXPECT_EQ(Config::language(), LanguageType::English);
    EXPECT_TRUE(languages.empty());

    // Once constructed, this table is the one setLanguage() works with. The English set earlier is
    // not published afterwards, so the first value the subscriber gets is Spanish.
    texts = std::make_unique<LangManager>(R"({"data": [{"id": "hello", "block": [
        {"lang": "en", "text": ["Hello"]}, {"lang": "es", "text": ["Hola"]}]}]})");
    Config::setLanguage(LanguageType::Spanish);
    EXPECT_EQ(languages, (std::vector<LanguageType>{LanguageType::Spanish}));
    EXPECT_EQ(texts->lang(), "es");
    EXPECT_EQ(texts->GetText("hello", 0), "Hola");
    // The change is published even though the table has no texts for the language: languages grows
    // to two while the look-up finds nothing.
    Config::setLanguage(LanguageType::SimplifiedChinese);  // no texts in "sc": none current
    EXPECT_EQ(texts->GetText("hello", 0), std::nullopt);
    EXPECT_EQ(languages.size(), 2u);

    Config::setRegion(RegionType::Other);
    EXPECT_EQ(regions, (std::vector<RegionType>{RegionType::Other}));
    EXPECT_EQ(Config::region(), RegionType::Other);

    // Lens, notify state and topics must touch neither subject, so both counts stay as they were:
    // two languages and one region.
    Config::setLens(LensType::Mono);
    Config::setNotifyEnabled(ActiveState::Enabled);
    Config::setFcmTopics({"language-sc"});
    EXPECT_EQ(languages.size(), 2u);
    EXPECT_EQ(regions.size(), 1u);
    EXPECT_EQ(Config::notifyEnabled(), ActiveState::Enabled);
    EXPECT_EQ(config->config().notifyState, ActiveState::Enabled);
    EXPECT_EQ(Config::fcmTopics(), (std::vector<std::string>{"language-sc"}));
    EXPECT_FALSE(engine::files::PathExists(configFile));  // setters never write
}

TEST_F(ConfigTest, UnreadableConfigIsKeptAsBadAndTheDefaultsStart) {
    // A truncated object, plain text, valid JSON whose root is an array instead of an object, and
    // an empty file: all four count as unreadable as a whole.
    for (const char* bad : {"{\"lang\": 1, ", "not json", "[1, 2]", ""}) {
        SCOPED_TRACE(bad);
        WriteConfig(bad);
        // Removes the file kept by the previous round, so that the check below can only pass on
        // one made in this round.
        engine::files::DeleteFile(configFile + ".bad");
        config.reset();  // withdraws its Origin
        log.Clear();
        Start();
        EXPECT_TRUE(Config::loaded());
        EXPECT_EQ(Config::language(), LanguageType::None);
        // A file that cannot be parsed is gone from its place after the start and its content is
        // found under ".bad". A file that parses but has mistyped values stays where it is.
        EXPECT_FALSE(engine::files::PathExists(configFile));
        auto kept = engine::files::ReadText(configFile + ".bad");
        ASSERT_TRUE(kept.ok());
        EXPECT_EQ(kept.value(), bad);
        // Goes through the lines one by one because both the level and the path must match on the
        // same line.
        bool named = false;
        for (auto& line : log.Lines())
            named |= line.level == engine::LogLevel::Error &&
                     line.text.find(configFile) != std::string::npos;
        EXPECT_TRUE(named);
        // Writing a fresh configuration must not remove the kept file.
        ASSERT_TRUE(config->WriteJSON().ok());
        EXPECT_TRUE(engine::files::PathExists(configFile + ".bad"));
    }
}

// One mistyped value costs only that value: "lang": 1.0 is still English, a string where a
// number belongs keeps the default and is logged with the file and the field. The file as it was
// is kept as ".bad".
TEST_F(ConfigTest, MistypedValuesKeepTheirDefaultsAndTheRestIsRead) {
    // Held in a variable so that the kept file can be compared with it byte for byte. 1.0 is
    // accepted as the integer 1, while the 5 among the topics is dropped and the two strings
    // around it are kept.
    const std::string mistyped =
        R"({"version": 1, "lang": 1.0, "region": 0, "lens": 1.0, "notifyState": 2,
                    "notifUserID": "u1", "fcmTopics": ["language-en", 5, "en-us"]})";
    WriteConfig(mistyped);
    Start();
    EXPECT_EQ(Config::language(), LanguageType::English);
    EXPECT_EQ(Config::lens(), LensType::Multi);
    EXPECT_TRUE(Config::checkConfig());
    EXPECT_EQ(Config::fcmTopics(), (std::vector<std::string>{"language-en", "en-us"}));
    auto kept = engine::files::ReadText(configFile + ".bad");
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(kept.value(), mistyped);
    // The index in the message counts from zero, so the 5 in second place is reported as
    // fcmTopics[1].
    EXPECT_TRUE(log.ContainsPart(configFile + ": 'fcmTopics[1]' should be a string"));

    config.reset();
    Config::Reset();
    WriteConfig(R"({"lang": "English", "region": 1, "lens": 0, "notifyState": 2})");
    log.Clear();
    Start();
    EXPECT_EQ(Config::language(), LanguageType::None);
    EXPECT_EQ(Config::region(), RegionType::Other);
    EXPECT_EQ(Config::lens(), LensType::Mono);
    EXPECT_EQ(Config::notifyEnabled(), ActiveState::Enabled);
    // The text parses, so config.json remains even though one of its values was refused.
    EXPECT_TRUE(engine::files::PathExists(configFile));
    // A refused value is logged as a warning, an unreadable file as an error. Comparing the
    // position with 0 requires the line to begin with the file's path.
    bool warned = false;
    for (auto& line : log.Lines())
        warned |= line.level == engine::LogLevel::Warning &&
                  line.text.find(configFile + ": 'lang' should be an integer") == 0;
    EXPECT_TRUE(warned);
}

// A value outside its enum would give a catalogue request "?language=&region=" and a
// configuration that counts as complete: it reads as None, so the wizard asks again.
TEST_F(ConfigTest, EnumValuesOutsideTheirRangeReadAsNone) {
    // Each case spoils a single field and leaves the others valid, so checkConfig() can only fail
    // because of that field. The last one lies below the range: -1 is None itself, -2 is unknown.
    struct Case {
        const char* text;
        const char* field;
    } cases[] = {
        {R"({"lang": 7, "region": 0, "lens": 1, "notifyState": 2})", "'lang' 7"},
        {R"({"lang": 1, "region": 5, "lens": 1, "notifyState": 2})", "'region' 5"},
        {R"({"lang": 1, "region": 0, "lens": 9, "notifyState": 2})", "'lens' 9"},
        {R"({"lang": 1, "region": 0, "lens": 1, "notifyState": 4})", "'notifyState' 4"},
        {R"({"lang": -2, "region": 0, "lens": 1, "notifyState": 2})", "'lang' -2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        config.reset();
        Config::Reset();
        WriteConfig(c.text);
        log.Clear();
        Start();
        EXPECT_FALSE(Config::checkConfig());
        EXPECT_TRUE(log.ContainsPart(configFile + ": " + c.field + " is not a known value"));
    }
    // Relies on the store of the last round still being alive; its file had "lang": -2.
    EXPECT_EQ(Config::language(), LanguageType::None);  // the last case
    config.reset();
    Config::Reset();
    // Three bad values in one file are judged separately: each reads as None and the valid
    // language 1 is still taken.
    WriteConfig(R"({"lang": 1, "region": 5, "lens": 9, "notifyState": 4})");
    Start();
    EXPECT_EQ(Config::notifyEnabled(), ActiveState::None);
    EXPECT_EQ(Config::region(), RegionType::None);
    EXPECT_EQ(Config::lens(), LensType::None);
    EXPECT_EQ(Config::language(), LanguageType::English);
}

// A config.json that parses but holds values of the wrong type or out of range: every valid
// field is kept (and written back), the file as it was is kept as ".bad" (the owner's alone),
// and only what was lost reads as not chosen, so the wizard asks for that alone.
TEST_F(ConfigTest, ABrokenConfigKeepsEveryValidFieldAndTheFileAsBad) {
    // Holds the file text, the four values expected after reading it, and the part of the log line
    // that names the refused field. Lens 1.5 is refused because it has no integer value, unlike
    // the 1.0 accepted earlier, and true does not pass as a number for the notify state.
    struct Case {
        const char* text;
        LanguageType lang;
        RegionType region;
        LensType lens;
        ActiveState notify;
        const char* logged;
    } cases[] = {
        {R"({"version": 1, "lang": 2, "region": "us", "lens": 0, "notifyState": 2, "notifUserID": "u7",
             "fcmTopics": ["language-es"]})",
         LanguageType::Spanish, RegionType::None, LensType::Mono, ActiveState::Enabled,
         "'region' should be an integer"},
        {R"({"version": 1, "lang": 9, "region": 1, "lens": 1, "notifyState": 2, "notifUserID": "u7",
             "fcmTopics": ["language-es"]})",
         LanguageType::None, RegionType::Other, LensType::Multi, ActiveState::Enabled,
         "'lang' 9 is not a known value"},
        {R"({"version": 1, "lang": 2, "region": 1, "lens": 1.5, "notifyState": 2, "notifUserID": "u7",
             "fcmTopics": ["language-es"]})",
         LanguageType::Spanish, RegionType::Other, LensType::None, ActiveState::Enabled,
         "'lens' should be an integer"},
        {R"({"version": "one", "lang": 2, "region": 1, "lens": 1, "notifyState": true,
             "notifUserID": "u7", "fcmTopics": ["language-es"]})",
         LanguageType::Spanish, RegionType::Other, LensType::Multi, ActiveState::None,
         "'notifyState' should be an integer"},
        {R"({"version": 1, "lang": 2, "region": 1, "lens": 1, "notifyState": 2, "notifUserID": 7,
             "fcmTopics": ["language-es"]})",
         LanguageType::Spanish, RegionType::Other, LensType::Multi, ActiveState::Enabled,
         "'notifUserID' should be a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        config.reset();
        Config::Reset();
        // Without this, the kept file of the previous case would still be there when this one is
        // checked.
        engine::files::DeleteFile(configFile + ".bad");
        WriteConfig(c.text);
        log.Clear();
        Start();
        EXPECT_EQ(Config::language(), c.lang);
        EXPECT_EQ(Config::region(), c.region);
        EXPECT_EQ(Config::lens(), c.lens);
        EXPECT_EQ(Config::notifyEnabled(), c.notify);
        EXPECT_TRUE(log.ContainsPart(configFile + ": " + c.logged));
        EXPECT_TRUE(log.ContainsPart(configFile + ".bad"));
        auto kept = engine::files::ReadText(configFile + ".bad");
        ASSERT_TRUE(kept.ok());
        EXPECT_EQ(kept.value(), c.text);
        struct stat info {};
        ASSERT_EQ(::stat((configFile + ".bad").c_str(), &info), 0);
        // The mask strips the file type bits from st_mode, leaving the permissions: read and write
        // for the owner, nothing for others.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // What was valid survives the next write and read.
        ASSERT_TRUE(config->WriteJSON().ok());
        // Starts again from the file just written. The lost fields were written as None, so they
        // must read back as None while the valid ones return unchanged.
        config.reset();
        Config::Reset();
        Start();
        EXPECT_EQ(Config::language(), c.lang);
        EXPECT_EQ(Config::region(), c.region);
        EXPECT_EQ(Config::lens(), c.lens);
        EXPECT_EQ(Config::notifyEnabled(), c.notify);
        EXPECT_EQ(Config::fcmTopics(), std::vector<std::string>{"language-es"});
        // The rewritten config.json has nothing to refuse, so the second start must not replace
        // the kept file. A failed read would give an empty string, which matches none of the
        // cases.
        EXPECT_EQ(ReadTextOr(configFile + ".bad"), c.text) << "the kept file stays as it was";
    }
}

// A folder or a named pipe named config.json: the defaults are used, the store is complete and
// published, and nothing waits for a writer.
TEST_F(ConfigTest, AFolderOrAPipeInPlaceOfConfigJsonReadsAsUnreadable) {
    // Opening a named pipe for reading normally blocks until a writer opens it, so a store that
    // simply opened config.json would hang in the pipe round.
    for (bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "pipe" : "folder");
        config.reset();
        Config::Reset();
        // Clears what the previous round left, including the regular config.json that its
        // WriteJSON() created.
        engine::files::DeleteDirectory(dataDir);
        ASSERT_TRUE(engine::files::CreateDirectories(dataDir));
        if (pipe) {
            ASSERT_EQ(::mkfifo(configFile.c_str(), 0600), 0);
        } else {
            // The inner folder makes config.json a folder that is not empty, which a plain rmdir
            // could not remove.
            ASSERT_TRUE(engine::files::CreateDirectories(configFile + "/inner"));
        }
        log.Clear();
        Start();
        EXPECT_EQ(Config::Origin(), config.get());
        EXPECT_TRUE(Config::loaded());
        EXPECT_EQ(Config::language(), LanguageType::None);
        EXPECT_TRUE(log.ContainsPart(configFile + " cannot be read"));
        // Saving must work although something else stood at this path; afterwards a regular file
        // is there.
        ASSERT_TRUE(config->WriteJSON().ok());
        EXPECT_TRUE(engine::files::FileExists(configFile));
    }
}

TEST_F(ConfigTest, TheConfigurationIsTheOwnersAlone) {
    ::umask(022);
    // With a umask of 022, default creation modes would give 0644 for a file and 0755 for a
    // folder. The 0600 and 0700 expected below therefore have to be asked for explicitly. No test
    // code has created the data folder yet, so its mode is the store's doing.
    Start();
    ASSERT_TRUE(config->WriteJSON().ok());
    struct stat st {};
    ASSERT_EQ(::stat(configFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(dataDir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(ConfigTest, HostSettingsOverrideAndMissingFile) {
    std::string other = tmp / "other_hosts.json";
    engine::files::WriteAtomic(other,
                               R"({"cms_host": "http://127.0.0.1:2/", "movie_list": "list"})");
    // Has to come before Start(), since the hosts are read during construction.
    Config::SetHostSettingsOverride(other);
    Start();
    EXPECT_EQ(Config::CMS_HOST(), "http://127.0.0.1:2/");
    EXPECT_EQ(Config::MOVIE_LIST(), "list");
    // The override replaces the default host settings as a whole. It lacks notif_register, so the
    // value is empty and not the one from the assets folder.
    EXPECT_EQ(Config::NOTIF_REGISTER(), "");

    config.reset();  // withdraws its Origin
    Config::SetHostSettingsOverride(tmp / "missing.json");
    log.Clear();
    Start();
    // A missing override does not fall back to the host settings in the assets folder. The hosts
    // are empty, the file is named in the log, and the store still counts as loaded.
    EXPECT_EQ(Config::CMS_HOST(), "");
    EXPECT_TRUE(Config::loaded());
    EXPECT_TRUE(log.ContainsPart("missing.json"));
}

TEST_F(ConfigTest, OnlyTheFirstInstanceLoads) {
    Start();
    // Constructed while the first store is alive, so it neither takes over Origin nor loads. The
    // start-up line counted below appears once, which shows that the second did not go through the
    // start-up again.
    Config second;
    EXPECT_EQ(Config::Origin(), config.get());
    EXPECT_FALSE(second.isLoaded());
    EXPECT_EQ(log.Count("DataPath : " + dataDir), 1);
}

TEST_F(ConfigTest, WithoutAStoreThePropertiesReadTheDefaults) {
    // With no store alive the setter has nothing to store into, so the value is dropped and the
    // next read gives None.
    Config::setLanguage(LanguageType::English);
    EXPECT_EQ(Config::language(), LanguageType::None);
    EXPECT_FALSE(Config::loaded());
    EXPECT_FALSE(Config::checkConfig());
    EXPECT_EQ(Config::dataPath(), "");
}

TEST_F(ConfigTest, OriginIsPublishedOnlyOnceTheFilesAreRead) {
    // An unreadable config.json: while the store reads and recovers, nobody may take it for
    // Origin; once made it is Origin, and it withdraws itself when it goes.
    WriteConfig("not json");
    std::vector<bool> originDuringRead;
    // The sink runs while the constructor is logging, which lets the test look at Origin halfway
    // through the start.
    const int sink = engine::Log::AddSink([&](const engine::LogLine& line) {
        if (line.text.find("ConfigPath") == 0 ||
            line.text.find("cannot be read") != std::string::npos)
            originDuringRead.push_back(Config::Origin() != nullptr);
    });
    Start();
    // The sink refers to a local vector, so it must be removed before that goes out of scope.
    engine::Log::RemoveSink(sink);
    // Exactly two entries also prove that both lines were logged, once each: the path line and the
    // one about the unreadable file.
    EXPECT_EQ(originDuringRead, (std::vector<bool>{false, false}));
    EXPECT_EQ(Config::Origin(), config.get());
    EXPECT_TRUE(Config::loaded());

    Config second;  // a later instance stays empty and leaves Origin alone
    EXPECT_FALSE(second.isLoaded());
    EXPECT_EQ(Config::Origin(), config.get());
    // The second store still exists here, yet Origin becomes null: it does not pass on to a
    // surviving instance.
    config.reset();
    EXPECT_EQ(Config::Origin(), nullptr);
    EXPECT_FALSE(Config::loaded());
}

}  // namespace
