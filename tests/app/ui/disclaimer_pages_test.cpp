// The disclaimer's page cutting: pages that fit stay whole, longer ones are cut between lines
// as the text mesh would wrap them (after spaces, beside Chinese characters, at line ends, inside
// a word longer than a line), and nothing of the text is lost at the cuts.
#include "app/ui/download/disclaimer_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {
namespace {

std::string Repeat(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

// The words of the pages in order, whatever the cuts.
std::vector<std::string> Words(const std::vector<std::string>& pages) {
    std::vector<std::string> words;
    for (const std::string& page : pages) {
        std::string word;
        for (char c : page) {
            if (c == ' ' || c == '\n') {
                if (!word.empty()) words.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        if (!word.empty()) words.push_back(word);
    }
    return words;
}

TEST(DisclaimerPages, PagesAreCutToTheLinesThatFit) {
    // Lines of 18 ems (30 letters of 0.6 em, 18 Chinese characters), 7 lines a page.
    const UI::TextArea area{18.0f, 7};
    const std::string chinese = "免責聲明";  // 4 characters
    struct Case {
        const char* name;
        std::string page;
        size_t pages;
        size_t longestBytes;  // of any page cut out
    };
    const std::vector<Case> cases = {
        {"a short page stays", "Never use this app when driving.", 1, 32},
        // 4 letters of 0.6 em and a space of 0.32 em: 6 words on a line of 18 ems (the space
        // at the end takes no width), 42 a page.
        {"100 KB of words", Repeat("sand ", 20000), 20000 / 42 + 1, 42 * 5},
        // 1 em each: 18 a line, 126 a page, so 1000 characters take 8 pages.
        {"Chinese breaks between any two characters", Repeat(chinese, 250), 8, 126 * 3},
        {"a word longer than a line is broken", Repeat("x", 30 * 7 * 2 + 1), 3, 30 * 7},
        {"line ends count as lines", Repeat("line\n", 15), 3, 7 * 5},
        {"an empty page stays", "", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> pages = UI::FitPages({c.page}, area);
        EXPECT_EQ(pages.size(), c.pages);
        for (const std::string& page : pages) {
            EXPECT_LE(page.size(), c.longestBytes);
            if (c.pages > 1) {
                EXPECT_FALSE(page.empty());
                EXPECT_NE(page.front(), ' ') << "no space at the start of a cut page";
            }
        }
        if (c.pages == 1) {
            EXPECT_EQ(pages[0], c.page);
        }
        if (c.page.find(' ') != std::string::npos || c.page.find('\n') != std::string::npos) {
            EXPECT_EQ(Words(pages), Words({c.page})) << "nothing lost at the cuts";
        }
    }
}

TEST(DisclaimerPages, EveryPageIsCutOnItsOwnAndAnAreaWithoutLinesCutsNothing) {
    const std::vector<std::string> pages = {"first", Repeat("sand ", 100), "last"};
    const std::vector<std::string> cut = UI::FitPages(pages, {18.0f, 7});
    ASSERT_EQ(cut.size(), 1U + 3U + 1U);  // 100 words: 42, 42 and 16
    EXPECT_EQ(cut.front(), "first");
    EXPECT_EQ(cut.back(), "last");
    EXPECT_EQ(UI::FitPages(pages, {18.0f, 0}), pages);
    EXPECT_EQ(UI::FitPages(pages, {0.0f, 7}), pages);
}

TEST(DisclaimerPages, WidthsInEms) {
    EXPECT_FLOAT_EQ(UI::EstimatedEms(U'a'), 0.6f);
    EXPECT_FLOAT_EQ(UI::EstimatedEms(U'W'), 1.0f);
    EXPECT_FLOAT_EQ(UI::EstimatedEms(U'm'), 1.0f);
    EXPECT_FLOAT_EQ(UI::EstimatedEms(U'R'), 0.75f);
    EXPECT_FLOAT_EQ(UI::EstimatedEms(U' '), 0.32f);
    EXPECT_FLOAT_EQ(UI::EstimatedEms(U'免'), 1.0f);
    EXPECT_FLOAT_EQ(UI::EstimatedEms(U'，'), 1.0f);  // full-width comma
}

}  // namespace
}  // namespace uitest
