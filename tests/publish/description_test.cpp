// The description file: what it means, and one clear message naming the place for each mistake.
#include "tools/publish/description.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using ::testing::HasSubstr;

namespace {

// A fixed clock, so that no result depends on the day the test runs. The 2026 dates in the tests
// lie before it and raise no warning, while 2099-01-01 lies after it and does.
constexpr std::int64_t kNow = 1798934400;  // 2027-01-03

// The text is passed in directly, and the name comes back at the front of the place in a message,
// as in "publish.toml:3:9".
publish::DescriptionResult Parse(const std::string& text) {
    return publish::ParseDescription(text, "publish.toml", kNow);
}

// The first movie sets its keys to values unlike the defaults and the second leaves most of them
// out, so both the reading of a key and the default for a missing one are checked.
TEST(Description, ReadsEveryKeyOfAPlainAndABranchingMovie) {
    auto result = Parse(R"(
[[movie]]
id = "harbour"
file = "clips/harbour.mp4"
category = "fun"
date = 2026-12-01
languages = ["en", "zh"]
regions = ["us"]
disclaimer = true
thumb_time = 2.5
heading = -90
[movie.title]
en = "Harbour Walk"
zh = "港口漫步"

[[movie]]
id = "fork"
date = 2026-11-30T12:00:00Z
title = "The Fork"
[[movie.section]]
file = "fork_0.mp4"
choice_at = 3
next = [1, 2]
[[movie.section]]
file = "fork_1.mp4"
[[movie.section]]
file = "fork_2.mp4"
)");
    ASSERT_TRUE(result.description) << result.error;
    const auto& movies = result.description->movies;
    ASSERT_EQ(movies.size(), 2u);
    const auto& plain = movies[0];
    EXPECT_EQ(plain.id, "harbour");
    EXPECT_EQ(plain.file, "clips/harbour.mp4");
    // A category name becomes a number: "fun" is 2, and the fork movie below, which names none,
    // gets 1.
    EXPECT_EQ(plain.categoryId, 2);
    EXPECT_EQ(plain.date, 1796083200);  // 2026-12-01T00:00:00Z
    EXPECT_EQ(plain.languages, (std::vector<std::string>{"en", "zh"}));
    EXPECT_EQ(plain.regions, (std::vector<std::string>{"us"}));
    EXPECT_TRUE(plain.disclaimer);
    EXPECT_DOUBLE_EQ(plain.thumbTime, 2.5);
    EXPECT_DOUBLE_EQ(plain.heading, -90);
    EXPECT_EQ(plain.TitleFor("zh"), "港口漫步");
    EXPECT_EQ(plain.TitleFor("es"), "Harbour Walk");  // no Spanish title: the English one
    EXPECT_FALSE(plain.branching());

    const auto& fork = movies[1];
    // A date with a time keeps its hour: this is 43200 seconds, half a day, before the harbour
    // movie's midnight.
    EXPECT_EQ(fork.date, 1796040000);  // 2026-11-30T12:00:00Z
    EXPECT_EQ(fork.categoryId, 1);
    // Without these keys a movie goes to all four languages (zh, en, es, sc) and both regions (us,
    // other).
    EXPECT_EQ(fork.languages.size(), 4u);
    EXPECT_EQ(fork.regions.size(), 2u);
    ASSERT_TRUE(fork.branching());
    ASSERT_EQ(fork.sections.size(), 3u);
    EXPECT_DOUBLE_EQ(fork.sections[0].choiceAt, 3);
    EXPECT_EQ(fork.sections[0].next, (std::vector<int>{1, 2}));
    // A missing next reads as an empty list, not as a mistake.
    EXPECT_TRUE(fork.sections[2].next.empty());
    EXPECT_EQ(fork.MovieFiles(),
              (std::vector<std::string>{"fork_0.mp4", "fork_1.mp4", "fork_2.mp4"}));
    // Both branches are reachable through next = [1, 2] and both dates are before kNow, so nothing
    // here may warn.
    EXPECT_TRUE(result.description->warnings.empty());
}

TEST(Description, AMovieWithoutAFileIsItsIdWithMp4AndWithoutADateIsDatedNow) {
    auto result = Parse("[[movie]]\nid = \"dawn\"\n");
    ASSERT_TRUE(result.description) << result.error;
    EXPECT_EQ(result.description->movies[0].file, "dawn.mp4");
    EXPECT_EQ(result.description->movies[0].date, kNow);
    EXPECT_EQ(result.description->movies[0].TitleFor("en"), "dawn");
}

TEST(Description, MistakesAreRefusedWithTheFileLineAndColumn) {
    // Far over the 200 allowed, and long enough that a message repeating the title would also
    // break the 400 character limit below.
    const std::string tenThousand(10000, 'x');
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"[[movie]]\nid = \"a\"\ntitle = \"unclosed\n", "publish.toml:3:"},
        {"[[movie]]\nid = \"a\"\ncategory = \n", "publish.toml:3:"},
        {"[[movie]]\nid = \"a\"\n[[movie]]\nid = \"b\"\n[[movie]]\nid = \"a\"\n",
         "publish.toml:5:1: the id \"a\" is used twice (first at publish.toml:1:1)"},
        {"[[movie]]\nid = \"Night\"\n[[movie]]\nid = \"night\"\n",
         "the id \"night\" is used twice"},
        {"[[movie]]\nid = \"a\"\ntitle = \"" + tenThousand + "\"\n",
         "publish.toml:3:9: the title has 10000 characters (at most 200)"},
        {"[[movie]]\nid = \"a\"\n[movie.title]\nen = \"Bell\\u0007\"\n",
         "publish.toml:4:6: the en title holds the control character U+0007"},
        {"[[movie]]\nid = \"a\"\ntitle = \"tab\\there\"\n", "holds the control character U+0009"},
        {"[[movie]]\nid = \"a\"\ndate = 1969-12-31\n",
         "publish.toml:3:8: the date is out of range"},
        {"[[movie]]\nid = \"a\"\ndate = -5\n", "the date is out of range"},
        {"[[movie]]\nid = \"a\"\ndate = 2026-02-30\n", "publish.toml:3:"},
        {"[[movie]]\nid = \"a\"\ndate = \"yesterday\"\n", "date must be a date"},
        {"[[movie]]\nfile = \"a.mp4\"\n", "publish.toml:1:1: a movie without an id"},
        {"[[movie]]\nid = \"../up\"\n", "the id \"../up\" must be 1 to 64 letters"},
        {"[[movie]]\nid = \"a\"\ncategory = \"drama\"\n",
         "category must be \"clearward\" or \"fun\""},
        {"[[movie]]\nid = \"a\"\nlanguages = [\"fr\"]\n", "\"fr\" is not one of zh, en, es, sc"},
        {"[[movie]]\nid = \"a\"\nregions = [\"eu\"]\n", "\"eu\" is not one of us, other"},
        {"[[movie]]\nid = \"a\"\n[movie.title]\nde = \"Hallo\"\n", "\"de\" is not a language"},
        {"[[movie]]\nid = \"a\"\nthumb_time = -1\n", "thumb_time must be seconds from 0 to 86400"},
        {"[[movie]]\nid = \"a\"\n[[movie.section]]\nfile = \"s0.mp4\"\nnext = [1]\n",
         "section 0 of a: next must name exactly two sections"},
        {"[[movie]]\nid = \"a\"\n[[movie.section]]\nfile = \"s0.mp4\"\nnext = [1, "
         "5]\n[[movie.section]]\nfile = \"s1.mp4\"\n",
         "next names section 5, but there are sections 0 to 1"},
        {"[[movie]]\nid = \"a\"\nfile = \"a.mp4\"\n[[movie.section]]\nfile = \"s0.mp4\"\n",
         "a branching movie names its files in its sections"},
        {"[[movie]]\nid = \"a\"\n[[movie.section]]\nchoice_at = 2\n", "a section without a file"},
        {"movie = 3\n", "movies are [[movie]] tables"},
    };
    for (const Case& c : cases) {
        // Cut short, as one case holds the 10000 character title.
        SCOPED_TRACE(c.text.substr(0, 120));
        auto result = Parse(c.text);
        EXPECT_FALSE(result.description);
        EXPECT_THAT(result.error, HasSubstr(c.message));
        EXPECT_LT(result.error.size(), 400u);  // one line, not the text back
        EXPECT_EQ(result.error.find('\n'), std::string::npos);
    }
}

TEST(Description, UnknownKeysAndOddChoicesAreWarnedNotRefused) {
    struct Case {
        std::string text;
        std::string warning;
    };
    // Each text has one oddity only, since the loop expects exactly one warning. In the case with
    // two sections neither has a next, so nothing leads from section 0 to section 1.
    const Case cases[] = {
        {"[[movie]]\nid = \"a\"\ntitel = \"Typo\"\n",
         "publish.toml:3:9: unknown key \"titel\" (ignored)"},
        {"colour = \"red\"\n", "publish.toml:1:10: unknown key \"colour\" (ignored)"},
        {"[[movie]]\nid = \"a\"\n[[movie.section]]\nfile = \"s.mp4\"\npicture = \"p.png\"\n",
         "unknown key \"picture\""},
        {"[[movie]]\nid = \"a\"\ndate = 2099-01-01\n", "the date 2099-01-01 lies in the future"},
        {"[[movie]]\nid = \"a\"\n[[movie.section]]\nfile = \"s0.mp4\"\n[[movie.section]]\nfile = "
         "\"s1.mp4\"\n",
         "section 1 of a is never reached"},
        {"[[movie]]\nid = \"a\"\n[movie.disclaimer]\nen = [\"Hold on.\"]\n",
         "the application shows its own disclaimer text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto result = Parse(c.text);
        // A description with a warning is still a result. ASSERT also guards the dereferences
        // below.
        ASSERT_TRUE(result.description) << result.error;
        ASSERT_EQ(result.description->warnings.size(), 1u);
        EXPECT_THAT(result.description->warnings[0], HasSubstr(c.warning));
    }
}

}  // namespace
