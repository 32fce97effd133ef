// The text table: building, the active language, look-ups and their log lines, data errors, and
// the codes of languages and regions including the device language mapping.
#include "app/settings/lang_manager.h"

#include "app/settings/language.h"
#include "support/test_support.h"

namespace {

using Services::LangManager;
using Services::Language;
using Services::Region;

// Checks the text table from small JSON texts passed to its constructor, and the mapping of
// languages, regions and device locales to codes. Look-ups come in two forms: without a code they
// use the active language and fail silently, with a code they search that language and log why
// nothing was found. SetLanguage() decides what the first form sees and leaves the second alone.
// The shared table is uneven on purpose for these checks: one id has fewer Spanish pages than
// English ones, and one has no Spanish at all.
const char* kTable = R"({"data": [
  {"id": "error_network", "block": [{"lang": "en", "text": ["No network"]}, {"lang": "es", "text": ["Sin red"]}]},
  {"id": "tutorial_smp", "block": [{"lang": "en", "text": ["one", "two", "three"]}, {"lang": "es", "text": ["uno"]}]},
  {"id": "only_en", "block": [{"lang": "en", "text": ["English only"]}]}
]})";

class LangManagerTest : public sctest::WorldTest {};

TEST_F(LangManagerTest, BuildsTheTableWithEnglishCurrent) {
    // English is current straight after construction, without a call to SetLanguage().
    LangManager texts(kTable);
    EXPECT_EQ(LangManager::Origin(), &texts);
    EXPECT_TRUE(texts.initialized());
    EXPECT_EQ(texts.lang(), "en");
    EXPECT_EQ(texts.GetText("error_network", 0), "No network");
    // Stops the test on null, because the next line dereferences the block.
    ASSERT_NE(texts.GetBlock("tutorial_smp"), nullptr);
    EXPECT_EQ(*texts.GetBlock("tutorial_smp"), (std::vector<std::string>{"one", "two", "three"}));
    // Three pages give the valid indexes 0 to 2; 3 and -1 yield no value instead of reading
    // outside the block.
    EXPECT_EQ(texts.GetText("tutorial_smp", 2), "three");
    EXPECT_EQ(texts.GetText("tutorial_smp", 3), std::nullopt);
    EXPECT_EQ(texts.GetText("tutorial_smp", -1), std::nullopt);
    EXPECT_EQ(texts.GetBlock("missing"), nullptr);
    EXPECT_TRUE(log.Lines().empty());  // the active look-ups log nothing

    // A second table leaves the first one as Origin.
    LangManager second(kTable);
    EXPECT_EQ(LangManager::Origin(), &texts);
}

TEST_F(LangManagerTest, SwitchingLanguages) {
    LangManager texts(kTable);
    EXPECT_TRUE(texts.SetLanguage("es"));
    EXPECT_EQ(texts.GetText("error_network", 0), "Sin red");
    // There is no fall-back to English for an id missing in the active language. Naming "en"
    // explicitly still finds the text and leaves Spanish active.
    EXPECT_EQ(texts.GetText("only_en", 0), std::nullopt);
    EXPECT_EQ(texts.GetText("en", "only_en", 0), "English only");
    EXPECT_EQ(texts.GetText("tutorial_smp", 1), std::nullopt);  // es has one page only

    // The result is false because the table has no texts for "sc", but the switch still happens:
    // the code is taken and nothing is current. The earlier Spanish texts do not stay in use.
    EXPECT_FALSE(texts.SetLanguage("sc"));
    EXPECT_EQ(texts.lang(), "sc");
    EXPECT_EQ(texts.GetBlock("error_network"), nullptr);
    EXPECT_EQ(texts.GetText("error_network", 0), std::nullopt);
    EXPECT_TRUE(texts.SetLanguage("en"));
    EXPECT_EQ(texts.GetText("error_network", 0), "No network");
}

TEST_F(LangManagerTest, ExplicitLookupsLogWhyNothingWasFound) {
    LangManager texts(kTable);
    struct Case {
        const char* code;
        const char* id;
        int index;
        const char* logged;
    };
    // The search goes by language, then id, then index, and reports the first step that fails. The
    // id only_en exists in English, but under "es" it counts as not found. Index 1 is the first
    // one past a block with a single text.
    for (Case c : {Case{"fr", "error_network", 0, "Not found lang : fr"},
                   Case{"en", "nope", 0, "Not found id : nope"},
                   Case{"en", "error_network", 5, "index is over the texts array range."},
                   Case{"en", "error_network", 1, "index is over the texts array range."},
                   Case{"es", "only_en", 0, "Not found id : only_en"}}) {
        SCOPED_TRACE(c.logged);
        log.Clear();
        EXPECT_EQ(texts.GetText(c.code, c.id, c.index), std::nullopt);
        // Exactly one line per failed look-up; the assertion also guards the access to Lines()[0].
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].text, c.logged);
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    }
    log.Clear();
    EXPECT_EQ(texts.GetText("es", "tutorial_smp", 0), "uno");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LangManagerTest, AnUnreadableTableIsNotInitialized) {
    LangManager texts("{ not json");
    EXPECT_FALSE(texts.initialized());
    EXPECT_TRUE(log.ContainsPart("The text table cannot be read"));
    // Drops the error from construction, so that the next check sees only what the look-up logs.
    log.Clear();
    EXPECT_EQ(texts.GetText("en", "error_network", 0), std::nullopt);
    EXPECT_TRUE(log.Contains("No initialized"));
    EXPECT_EQ(texts.GetText("error_network", 0), std::nullopt);
}

TEST_F(LangManagerTest, DataErrorsAreLoggedAndTheFirstOccurrenceKept) {
    // Repeats are judged per language. The second "a" loses its Spanish text because Spanish
    // already has that id, but its Chinese text is kept since nothing under "zh" had it before.
    LangManager texts(R"({"data": [
      {"id": "a", "block": [{"lang": "es", "text": ["primero"]}]},
      {"id": "a", "block": [{"lang": "es", "text": ["segundo"]}, {"lang": "zh", "text": ["一"]}]}
    ]})");
    EXPECT_TRUE(log.Contains("The text table repeats the id a in the language es"));
    EXPECT_TRUE(log.Contains("The text table has no texts in en"));
    EXPECT_EQ(texts.GetBlock("a"), nullptr);  // no English, so nothing current
    EXPECT_EQ(texts.GetText("es", "a", 0), "primero");
    EXPECT_EQ(texts.GetText("zh", "a", 0), "一");
}

TEST(LanguageCodes, EnumsMapToTheirCodes) {
    using Types::LanguageType;
    using Types::RegionType;
    EXPECT_EQ(Language::GetCode(LanguageType::TraditionalChinese), "zh");
    EXPECT_EQ(Language::GetCode(LanguageType::English), "en");
    EXPECT_EQ(Language::GetCode(LanguageType::Spanish), "es");
    EXPECT_EQ(Language::GetCode(LanguageType::SimplifiedChinese), "sc");
    // None has no code and gives an empty string, for languages and regions alike.
    EXPECT_EQ(Language::GetCode(LanguageType::None), "");
    EXPECT_EQ(Language::GetCode(static_cast<LanguageType>(9)), "");
    EXPECT_EQ(Region::GetCode(RegionType::NorthAmerica), "us");
    EXPECT_EQ(Region::GetCode(RegionType::Other), "other");
    EXPECT_EQ(Region::GetCode(RegionType::None), "");
}

TEST(LanguageCodes, DeviceLocaleMapsToATextLanguage) {
    struct Case {
        const char* locale;
        const char* code;
    };
    // For Chinese without a script tag the region decides: TW and HK give "zh", CN and SG give
    // "sc", and a bare "zh" gives "zh". Encoding suffixes such as .UTF-8 and modifiers such as
    // @pinyin do not change the result, and both _ and - work as separators. In zh-Hant-CN the
    // script wins, so the result is "zh" despite CN.
    for (Case c : {Case{"zh_TW.UTF-8", "zh"}, Case{"zh_HK", "zh"}, Case{"zh_CN.UTF-8", "sc"},
                   Case{"zh_SG", "sc"}, Case{"zh", "zh"}, Case{"en_US.UTF-8", "en"},
                   Case{"en_GB", "en"}, Case{"es_MX.UTF-8", "es"}, Case{"ja_JP.UTF-8", "fallback"},
                   Case{"fr_FR", "fallback"}, Case{"C", "fallback"}, Case{"", "fallback"},
                   // A script tag decides before the region.
                   Case{"zh_Hans_CN", "sc"}, Case{"zh-Hans", "sc"}, Case{"zh-Hans-HK", "sc"},
                   Case{"zh_Hant_TW.UTF-8", "zh"}, Case{"zh-Hant-CN", "zh"}, Case{"zh_Hant", "zh"},
                   Case{"zh_CN@pinyin", "sc"}}) {
        SCOPED_TRACE(c.locale);
        // Two steps are checked together: the locale becomes a system language, and that becomes a
        // code. The second argument is returned for a language without texts of its own, such as
        // Japanese.
        EXPECT_EQ(Language::GetCode(engine::Application::LanguageFromLocale(c.locale), "fallback"),
                  c.code);
    }
}

TEST_F(LangManagerTest, DeviceLanguagePicksTheUpgradeText) {
    LangManager texts(R"({"data": [{"id": "error_please_upgrade", "block": [
        {"lang": "en", "text": ["Update"]}, {"lang": "sc", "text": ["更新"]}]}]})");
    // Looks the text up by the device's code, so the active language, still English, plays no
    // part. Japanese has no code and uses the "en" given as fall-back, which leads to "Update".
    auto upgradeText = [&](engine::SystemLanguage device) {
        return texts.GetText(Language::GetCode(device, "en"), "error_please_upgrade", 0);
    };
    EXPECT_EQ(upgradeText(engine::SystemLanguage::ChineseSimplified), "更新");
    EXPECT_EQ(upgradeText(engine::SystemLanguage::Japanese), "Update");
}

}  // namespace
