// The packed text table holds every text the application asks for, in every language.
#include <map>
#include <set>

#include "app/settings/lang_manager.h"
#include "engine/core/files.h"
#include "engine/core/json_record.h"
#include "support/test_support.h"

namespace {

// Checks the asset from two sides. The raw records are parsed first, because only there can a
// duplicate or missing id be counted, and then the same string goes to a LangManager, whose
// lookups are compared between languages. The expected ids and page counts sit in one map, so a
// text added to the asset or dropped from it needs the same change there.
class TextsAssetTest : public sctest::WorldTest {
  protected:
    std::string text = engine::files::ReadText(sctest::SourceDir() + "/assets/texts.json").value();
};

TEST_F(TextsAssetTest, EveryIdInEveryLanguageOnceWithItsPages) {
    auto data = engine::json::ReadRecord<Models::Data>(text);
    ASSERT_TRUE(data.ok()) << data.error();
    const std::map<std::string, size_t> pages = {{"error_please_upgrade", 1},
                                                 {"error_network", 1},
                                                 {"start_touch_screen", 1},
                                                 {"delete_agree", 1},
                                                 {"delete_complete", 1},
                                                 {"tutorial_smp", 4},
                                                 {"tutorial_gearvr", 4},
                                                 {"disclaimer", 3},
                                                 {"download", 2},
                                                 // the words of the views
                                                 {"dialog_buttons", 2},
                                                 {"stage_labels", 4},
                                                 {"settings_menu", 6},
                                                 {"wizard_region", 2},
                                                 {"wizard_lens", 2},
                                                 {"region_names", 2},
                                                 {"lens_names", 2},
                                                 {"delete_page", 3},
                                                 {"category_labels", 2}};
    std::map<std::string, std::map<std::string, int>> seen;  // lang -> id -> count
    for (const auto& block : data.value().data) {
        for (const auto& t : block.block) {
            // Counting, not just collecting, is what shows duplicates: an id packed twice for "en"
            // ends at 2 and fails the check for exactly 1.
            ++seen[t.lang][block.id];
            SCOPED_TRACE(t.lang + " " + block.id);
            auto want = pages.find(block.id);
            // Fatal, because want is dereferenced on the next line.
            ASSERT_NE(want, pages.end()) << "unexpected id";
            EXPECT_EQ(t.text.size(), want->second);
            for (const auto& page : t.text) EXPECT_FALSE(page.empty());
        }
    }
    for (const char* lang : {"en", "es", "zh", "sc"}) {
        SCOPED_TRACE(lang);
        for (const auto& [id, n] : pages) {
            EXPECT_EQ(seen[lang][id], 1) << id;
        }
    }
    // The lookups above have already inserted all four languages, so this fails only on an extra
    // one, such as a mistyped code. A missing language shows as counts of 0 instead.
    EXPECT_EQ(seen.size(), 4u);

    Services::LangManager texts(text);
    // Checked before any switch or lookup, so whatever those calls log stays out of it.
    EXPECT_TRUE(log.Lines().empty());  // no data errors
    EXPECT_EQ(texts.lang(), "en");
    for (const char* lang : {"en", "es", "zh", "sc"}) {
        ASSERT_TRUE(texts.SetLanguage(lang));
        // Pages count from 0, so 2 is the last of the three pages expected of the disclaimer.
        EXPECT_TRUE(texts.GetText("disclaimer", 2).has_value());
    }
    // The views' words are translated, not English copies.
    for (const char* id : {"dialog_buttons", "stage_labels", "settings_menu", "wizard_region",
                           "wizard_lens", "region_names", "lens_names", "delete_page"}) {
        SCOPED_TRACE(id);
        for (const char* lang : {"es", "zh", "sc"}) {
            // Only first pages are compared. Two lookups that both found nothing would be equal,
            // so that fails too.
            EXPECT_NE(texts.GetText(lang, id, 0), texts.GetText("en", id, 0)) << lang;
        }
    }
    // The desktop's words: nothing asks to touch a screen or shake a phone.
    for (const char* id : {"tutorial_smp", "tutorial_gearvr", "start_touch_screen"}) {
        // Ends at the first index without a page. An id with no pages would pass unseen here, but
        // the counts above report it.
        for (int i = 0; texts.GetText("en", id, i); ++i) {
            const std::string page = *texts.GetText("en", id, i);
            SCOPED_TRACE(page);
            // The search is case-sensitive and matches inside words: "phone" also rejects
            // "headphones", while the space in "tap " lets "tape" through.
            for (const char* word : {"phone", "touch", "Touch", "Tap", "tap "})
                EXPECT_EQ(page.find(word), std::string::npos) << word;
        }
    }
    // The two Chinese tables differ (Traditional vs Simplified), not copies of each other.
    EXPECT_NE(texts.GetText("zh", "error_network", 0), texts.GetText("sc", "error_network", 0));
}

}  // namespace
