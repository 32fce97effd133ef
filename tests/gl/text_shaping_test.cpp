// Shaped text with the real fonts: grapheme clusters, the font each cluster takes (DejaVu Sans,
// Droid Sans Fallback, Noto Color Emoji), right-to-left runs in visual order, Arabic joining,
// emoji sequences drawn as one colour glyph, and the measures (widths, cuts, carets, wrapping)
// that never split a cluster.
#include "engine/gl/text_shaping.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gl/font_atlas.h"
#include "engine/gl/graphemes.h"
#include "gl_test_support.h"

using namespace engine;

namespace {

// Seven code points in 25 bytes: four emoji of 4 bytes and three joiners of 3. The byte offsets
// expected below, such as 25 and 26, rest on this length.
const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
const std::string kMan = "\U0001F468";
const std::string kGrin = "\U0001F600";

// Where each grapheme cluster starts, as byte offsets.
std::vector<uint32_t> ClusterBytes(const std::string& text) {
    std::vector<uint32_t> cps, bytes, starts;
    gl::DecodeUtf8(text, cps, &bytes);
    gl::GraphemeStarts(cps, starts);
    std::vector<uint32_t> out;
    for (uint32_t s : starts) out.push_back(bytes[s]);
    return out;
}

TEST(Graphemes, ClustersHoldMarksJoinedEmojiFlagsAndSyllables) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<uint32_t> starts;
    };
    const std::vector<Case> cases = {
        {"latin", "abc", {0, 1, 2}},
        {"a combining accent stays with its letter", "x\u0301y", {0, 3}},
        {"two marks on one letter", "a\u0328\u0301b", {0, 5}},
        {"hebrew points stay with their letter", "\u05E9\u05B8\u05C1\u05DC", {0, 6}},
        {"a vowel sign with width joins its consonant", "\u0915\u093F\u0915", {0, 6}},
        {"hangul jamo make one syllable", "\u1100\u1161\u11A8\u1100", {0, 9}},
        {"a family joined by zero-width joiners", kFamily + "a", {0, 25}},
        {"a skin tone stays with its hand", "\U0001F44D\U0001F3FD!", {0, 8}},
        {"flags pair regional indicators",
         "\U0001F1EF\U0001F1F5\U0001F1EB\U0001F1F7\U0001F1E9",
         {0, 8, 16}},
        {"a keycap", "1\uFE0F\u20E3 ", {0, 7}},
        {"a joiner after a letter joins nothing to it", "a\u200Db", {0, 4}},
        {"a tab stands alone", "a\tb", {0, 1, 2}},
        {"chinese", "中文", {0, 3}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClusterBytes(c.text), c.starts);
    }
}

// Every test gets its own font atlas and shaper, since gtest builds the fixture anew each time, so
// no shaped paragraph carries over from one test to the next. Shape, FontOf and Visual look at the
// shaper's clusters and glyphs, while Width and the tests that call the atlas directly go through
// layout and measuring.
class TextShaping : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        // Skipping inside SetUp also keeps the test body from running, so a machine without the
        // fonts reports a skip and not a failure.
        if (!fonts.Init(error)) GTEST_SKIP() << "no fonts: " << error;
    }
    gl::ShapedParagraph Shape(const std::string& text) {
        gl::ShapedParagraph p;
        shaper.Shape(text, fonts.faces(), p);
        return p;
    }
    // Follows the cluster to its first glyph, the glyph to its index in the atlas's faces, and the
    // face to its file. A path without a slash comes back whole, because npos + 1 is 0. A cluster
    // without glyphs gives an empty name.
    std::string FontOf(const gl::ShapedParagraph& p, size_t cluster) {
        const gl::ShapedCluster& c = p.clusters.at(cluster);
        if (c.glyphCount == 0) return "";
        const std::string& file = fonts.faces()[p.glyphs[c.firstGlyph].font]->file;
        return file.substr(file.find_last_of('/') + 1);
    }
    // Orders the whole paragraph as if it were a single line. Entry i of the result is the cluster
    // that stands i-th from the left.
    std::vector<uint32_t> Visual(const gl::ShapedParagraph& p) {
        std::vector<uint32_t> order;
        gl::ReorderLine(p, 0, static_cast<uint32_t>(p.clusters.size()), order);
        return order;
    }
    float Width(const std::string& text) { return fonts.Measure(text, 1.0f); }

    gl::FontAtlas fonts;
    gl::TextShaper shaper;
};

TEST_F(TextShaping, ClustersTakeTheirFontDirectionAndVisualPlace) {
    struct Case {
        const char* name;
        std::string text;
        // Counted over the whole text, not per cluster: a letter with a separate mark is one
        // cluster but two glyphs.
        int glyphs;
        int colourGlyphs;
        int baseLevel;                 // 1: the paragraph reads right to left
        std::vector<uint32_t> visual;  // clusters left to right
        const char* font;              // of the first cluster
    };
    // In the mixed Latin case clusters 0 to 3 are "abc ", 4 to 7 the Hebrew word, 8 the space and
    // 9 to 11 the digits. The digits follow Hebrew, so they belong to the right-to-left stretch
    // and land on its left side while keeping their own order: 9, 10, 11, then 8, then 7 down to
    // 4. The pointed Hebrew word has 7 glyphs in 4 clusters, as each point keeps a glyph of its
    // own.
    const std::vector<Case> cases = {
        {"latin", "Hello", 5, 0, 0, {0, 1, 2, 3, 4}, "DejaVuSans.ttf"},
        {"chinese", "中文字", 3, 0, 0, {0, 1, 2}, "DroidSansFallbackFull.ttf"},
        {"hebrew reads right to left",
         "\u05E9\u05DC\u05D5\u05DD",
         4,
         0,
         1,
         {3, 2, 1, 0},
         "DejaVuSans.ttf"},
        {"arabic reads right to left",
         "\u0645\u0631\u062D\u0628\u0627",
         5,
         0,
         1,
         {4, 3, 2, 1, 0},
         "DejaVuSans.ttf"},
        {"numbers in hebrew read left to right",
         "\u05E9\u05DC\u05D5\u05DD 123",
         8,
         0,
         1,
         {5, 6, 7, 4, 3, 2, 1, 0},
         "DejaVuSans.ttf"},
        {"hebrew then numbers in latin",
         "abc \u05E9\u05DC\u05D5\u05DD 123",
         12,
         0,
         0,
         {0, 1, 2, 3, 9, 10, 11, 8, 7, 6, 5, 4},
         "DejaVuSans.ttf"},
        {"an emoji in colour", kGrin, 1, 1, 0, {0}, "NotoColorEmoji.ttf"},
        {"a zero-width-joined family is one glyph", kFamily, 1, 1, 0, {0}, "NotoColorEmoji.ttf"},
        {"two flags",
         "\U0001F1EF\U0001F1F5\U0001F1EB\U0001F1F7",
         2,
         2,
         0,
         {0, 1},
         "NotoColorEmoji.ttf"},
        {"a toned thumb is one glyph", "\U0001F44D\U0001F3FD", 1, 1, 0, {0}, "NotoColorEmoji.ttf"},
        {"a keycap", "1\uFE0F\u20E3", 1, 1, 0, {0}, "NotoColorEmoji.ttf"},
        {"a heart stays text", "\u2764", 1, 0, 0, {0}, "DejaVuSans.ttf"},
        {"a heart asked to be an emoji", "\u2764\uFE0F", 1, 1, 0, {0}, "NotoColorEmoji.ttf"},
        {"a letter with a mark it has no precomposed form for",
         "x\u0301",
         2,
         0,
         0,
         {0},
         "DejaVuSans.ttf"},
        {"hebrew with points",
         "\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD",
         7,
         0,
         1,
         {3, 2, 1, 0},
         "DejaVuSans.ttf"},
        {"an emoji in latin",
         "go \U0001F3AC now",
         8,
         1,
         0,
         {0, 1, 2, 3, 4, 5, 6, 7},
         "DejaVuSans.ttf"},
        {"a character no font has", "\U0010FFFD", 1, 0, 0, {0}, "DejaVuSans.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const gl::ShapedParagraph p = Shape(c.text);
        EXPECT_EQ(static_cast<int>(p.glyphs.size()), c.glyphs);
        int colour = 0;
        for (const gl::ShapedGlyph& g : p.glyphs) {
            // Glyph 0 is what a font draws for a character it lacks. Even the character no font
            // has must therefore come out as some real glyph, which its row expects from DejaVu
            // Sans.
            EXPECT_NE(g.id, 0u) << "no glyph is missing";
            // Colour is a property of the face, so this counts the glyphs taken from colour fonts.
            // It is how the heart with and without U+FE0F is told apart.
            colour += fonts.faces()[g.font]->color ? 1 : 0;
        }
        EXPECT_EQ(colour, c.colourGlyphs);
        EXPECT_EQ(p.baseLevel, c.baseLevel);
        EXPECT_EQ(Visual(p), c.visual);
        // Cluster 0 is the first in the text, which for a right-to-left paragraph is the one drawn
        // rightmost.
        EXPECT_EQ(FontOf(p, 0), c.font);
    }
}

TEST_F(TextShaping, ArabicLettersJoinAndHebrewLettersDoNot) {
    // Beh, seen, meem: each joins on both sides, so the word shows its first, middle and last
    // forms.
    struct Case {
        const char* name;
        std::string word;
        std::vector<std::string> letters;
        bool joined;
    };
    const std::vector<Case> cases = {
        {"arabic", "\u0628\u0633\u0645", {"\u0628", "\u0633", "\u0645"}, true},
        {"hebrew", "\u05E9\u05DC\u05DD", {"\u05E9", "\u05DC", "\u05DD"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const gl::ShapedParagraph word = Shape(c.word);
        // One cluster per letter is needed before the loop may index clusters by letter.
        ASSERT_EQ(word.clusters.size(), c.letters.size());
        for (size_t i = 0; i < c.letters.size(); ++i) {
            // A letter shaped alone has no neighbours and takes its isolated form, so comparing
            // glyph ids shows whether its place in the word changed the shape. Hebrew is the
            // control: the same comparison must find no change there.
            const gl::ShapedParagraph alone = Shape(c.letters[i]);
            ASSERT_EQ(alone.glyphs.size(), 1u);
            // The glyph is reached through its cluster, so the check does not depend on the order
            // in which the glyphs of a right-to-left word are stored.
            const uint32_t inWord = word.glyphs[word.clusters[i].firstGlyph].id;
            if (c.joined)
                EXPECT_NE(inWord, alone.glyphs[0].id) << "letter " << i << " takes a joined form";
            else
                EXPECT_EQ(inWord, alone.glyphs[0].id) << "letter " << i;
        }
    }
}

TEST_F(TextShaping, SequencesMeasureAsTheGlyphTheyBecome) {
    struct Case {
        const char* name;
        std::string text;
        std::string sameWidthAs;
    };
    // Every row compares two measured widths, so no font metric is written down here. The
    // malformed text is split into two literals because a hex escape takes in all hex digits that
    // follow, and the b would become part of it.
    const std::vector<Case> cases = {
        {"a family as wide as one man", kFamily, kMan},
        {"a man as wide as a grin", kMan, kGrin},
        {"a toned thumb as wide as a grin", "\U0001F44D\U0001F3FD", kGrin},
        {"a flag as wide as a grin", "\U0001F1EF\U0001F1F5", kGrin},
        {"a mark adds no width", "x\u0301", "x"},
        {"points add no width", "\u05E9\u05B8\u05C1", "\u05E9"},
        {"a character no font has is the replacement mark", "a\U0010FFFDb", "a\uFFFDb"},
        {"so is a malformed byte",
         "a\xFF"
         "b",
         "a\uFFFDb"},
    };
    const float grin = Width(kGrin);
    // The rows below only compare widths with each other and would also pass if every emoji
    // measured zero. These bounds tie the grin to a real size first.
    EXPECT_GT(grin, 0.8f) << "an emoji is about a line high";
    EXPECT_LT(grin, 1.3f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Width(c.text), Width(c.sameWidthAs), 1e-5);
    }
    // The l counts twice, so the word must equal the sum of its five letters measured alone. A
    // kerning pair would shift the total by more than the tolerance.
    EXPECT_NEAR(Width("Hello"), Width("H") + Width("e") + Width("l") * 2 + Width("o"), 1e-5)
        << "latin is set letter by letter, without kerning";
}

TEST_F(TextShaping, RightToLeftTextStartsAtTheRight) {
    const std::string hebrew = "\u05E9\u05DC\u05D5\u05DD";  // shin first, final mem last
    gl::TextLayout word, first, last;
    fonts.Layout(hebrew, 1.0f, 1.0f, gl::HAlign::Left, 0, word);
    fonts.Layout("\u05E9", 1.0f, 1.0f, gl::HAlign::Left, 0, first);
    fonts.Layout("\u05DD", 1.0f, 1.0f, gl::HAlign::Left, 0, last);
    // Four letters give four quads. Sorting and taking the front and back below need them to
    // exist.
    ASSERT_EQ(word.quads.size(), 4u);
    // Sorted as a copy, by left edge, so the order on screen is known whatever order the layout
    // stores its quads in.
    auto byX = word.quads;
    std::sort(byX.begin(), byX.end(),
              [](const gl::GlyphQuad& a, const gl::GlyphQuad& b) { return a.min.x < b.min.x; });
    // Quad width serves as the mark of a letter: it does not depend on where the letter stands, so
    // a letter in the word can be matched with the same one laid out alone.
    auto width = [](const gl::GlyphQuad& q) { return q.max.x - q.min.x; };
    EXPECT_FLOAT_EQ(width(byX.back()), width(first.quads.at(0))) << "the first letter is rightmost";
    EXPECT_FLOAT_EQ(width(byX.front()), width(last.quads.at(0))) << "the last letter is leftmost";
    // The first letter must also end at the right edge of the measured word. The tolerance is wide
    // because a quad's edge need not fall exactly where the letter's advance ends.
    EXPECT_NEAR(byX.back().max.x, word.size.x, 0.1f);
}

TEST_F(TextShaping, WrappedRightToLeftTextStartsOnTheTopLine) {
    // "shalom olam" in two lines: the first word on top, each line read from the right.
    const std::string first = "\u05E9\u05DC\u05D5\u05DD", second = "\u05E2\u05D5\u05DC\u05DD";
    gl::TextLayout wrapped, top, bottom;
    // The width holds the first word and a hair more, so the only place to break is the space
    // between the words.
    fonts.Layout(first + " " + second, 1.0f, 1.5f, gl::HAlign::Right, Width(first) + 0.01f,
                 wrapped);
    fonts.Layout(first, 1.0f, 1.5f, gl::HAlign::Right, 0, top);
    fonts.Layout(second, 1.0f, 1.5f, gl::HAlign::Right, 0, bottom);
    // Two words of four letters. The space gets no quad, so quads 0 to 3 are the top line and 4 to
    // 7 the bottom one.
    ASSERT_EQ(wrapped.quads.size(), 8u);
    // One line is 1.0 high and the second adds the 1.5 spacing, 2.5 in all.
    EXPECT_NEAR(wrapped.size.y, 1.0f + 1.5f, 1e-5);
    // Each wrapped line must sit exactly where its word sits when laid out alone. The x positions
    // match even though the single words have no wrap width, and the second line differs only by
    // being 1.5 lower, with y falling downwards.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(wrapped.quads[i].min.x, top.quads[i].min.x) << "top line, glyph " << i;
        EXPECT_FLOAT_EQ(wrapped.quads[i + 4].min.x, bottom.quads[i].min.x)
            << "bottom line, glyph " << i;
        EXPECT_NEAR(wrapped.quads[i + 4].min.y, bottom.quads[i].min.y - 1.5f, 1e-5);
    }
}

TEST_F(TextShaping, CutsAndCaretsFallBetweenClusters) {
    struct Cut {
        const char* name;
        std::string text;
        std::string fits;  // the longest start that fits in its width and a half character more
        std::string half;  // half a character of the text
    };
    const std::vector<Cut> cuts = {
        {"families", kFamily + kFamily, kFamily, kMan},
        {"flags", "\U0001F1EF\U0001F1F5\U0001F1EB\U0001F1F7", "\U0001F1EF\U0001F1F5", kGrin},
        {"marks", "x\u0301y\u0301", "x\u0301", "x"},
        {"latin", "Hello world", "Hello w", "o"},
        {"hebrew: the space after fits", "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD",
         "\u05E9\u05DC\u05D5\u05DD ", "\u05E2"},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.name);
        // Half a character of room is left over, which must not be filled. For "Hello world" the
        // room is "Hello w" and half an o, so 7 bytes fit. For two families it is one family and
        // half a man, and the answer is 25 bytes, not some joiner inside the second.
        const float width = Width(c.fits) + Width(c.half) * 0.5f;
        EXPECT_EQ(fonts.FitBytes(c.text, 1.0f, width), c.fits.size());
    }
    // When not even the first cluster fits, the answer is 0 and never an offset inside it.
    EXPECT_EQ(fonts.FitBytes(kFamily, 1.0f, Width(kMan) * 0.5f), 0u) << "nothing of a family";

    struct Carets {
        const char* name;
        std::string text;
        std::vector<size_t> bytes;
        bool rightToLeft;
    };
    // There is one stop before each cluster and one after the last, so n clusters give n + 1
    // stops. The family moves the caret from byte 1 to byte 26 in one step.
    const std::vector<Carets> carets = {
        {"latin", "ab", {0, 1, 2}, false},
        {"a family is stepped over at once", "a" + kFamily + "b", {0, 1, 26, 27}, false},
        {"hebrew", "\u05E9\u05DC\u05D5", {0, 2, 4, 6}, true},
    };
    for (const Carets& c : carets) {
        SCOPED_TRACE(c.name);
        std::vector<gl::CaretStop> stops;
        fonts.Carets(c.text, 1.0f, stops);
        ASSERT_EQ(stops.size(), c.bytes.size());
        const float width = Width(c.text);
        // Stops come in text order, so their bytes rise in both directions of writing. Only x
        // turns round: in Hebrew byte 0 is at the full width and the end of the text at 0.
        for (size_t i = 0; i < stops.size(); ++i) {
            EXPECT_EQ(stops[i].byte, c.bytes[i]);
            if (i == 0) continue;
            if (c.rightToLeft) {
                EXPECT_LT(stops[i].x, stops[i - 1].x);
            } else {
                EXPECT_GT(stops[i].x, stops[i - 1].x);
            }
        }
        EXPECT_NEAR(stops.front().x, c.rightToLeft ? width : 0.0f, 1e-5);
        EXPECT_NEAR(stops.back().x, c.rightToLeft ? 0.0f : width, 1e-5);
    }
}

TEST_F(TextShaping, WrappingKeepsClustersWhole) {
    // Four families with no space between: the lines break between families, never inside one.
    gl::TextLayout families;
    // Room for two and a half emoji: two families fit on a line and the third has to move down
    // whole.
    fonts.Layout(kFamily + kFamily + kFamily + kFamily, 1.0f, 1.5f, gl::HAlign::Left,
                 Width(kMan) * 2.5f, families);
    // Glyphs from a colour font go to a list of their own, apart from the plain quads, which stay
    // empty here.
    EXPECT_EQ(families.colorQuads.size(), 4u);
    EXPECT_TRUE(families.quads.empty());
    EXPECT_NEAR(families.size.y, 1.0f + 1.5f, 1e-5) << "two lines of two";

    // Letters with marks: each line holds whole letter-and-mark pairs.
    std::string marked;
    for (int i = 0; i < 8; ++i) marked += "x\u0301";
    gl::TextLayout l;
    // As marks add no width, three pairs fit on a line. Eight pairs break as 3, 3 and 2, and at
    // two quads a pair that is 6, 6 and 4.
    fonts.Layout(marked, 1.0f, 1.5f, gl::HAlign::Left, Width("xxx") + 0.01f, l);
    ASSERT_EQ(l.quads.size(), 16u) << "nothing lost or doubled";
    std::vector<int> perLine(3, 0);
    for (const gl::GlyphQuad& q : l.quads)
        ++perLine.at(static_cast<size_t>(-(q.min.y + q.max.y) * 0.5f / 1.5f));
    EXPECT_EQ(perLine, (std::vector<int>{6, 6, 4}));
}

TEST_F(TextShaping, AParagraphIsShapedOnceAndKept) {
    gl::TextLayout l;
    // Counted as a difference, so the test does not rely on the counter starting at zero.
    const uint64_t before = fonts.paragraphsShaped();
    fonts.Layout("\u05E9\u05DC\u05D5\u05DD\nHello " + kFamily, 1.0f, 1.5f, gl::HAlign::Center, 0,
                 l);
    EXPECT_EQ(fonts.paragraphsShaped(), before + 2) << "one per paragraph";
    // Alignment and wrap width both change here, yet nothing is shaped again: shaping depends on
    // neither.
    for (int i = 0; i < 3; ++i)
        fonts.Layout("\u05E9\u05DC\u05D5\u05DD\nHello " + kFamily, 1.0f, 1.5f, gl::HAlign::Right,
                     4.0f, l);
    // The second paragraph on its own is found too, so paragraphs are kept one by one and not as
    // whole texts, and measuring shares them with layout.
    fonts.Measure("Hello " + kFamily, 1.0f);
    EXPECT_EQ(fonts.paragraphsShaped(), before + 2) << "laid out again from what was kept";
}

TEST_F(TextShaping, KeptParagraphsAreDroppedLongestUnusedFirst) {
    gl::TextLayout l;
    fonts.Layout("first", 1.0f, 1.0f, gl::HAlign::Left, 0, l);
    // With "kept in use" this makes 1101 other paragraphs after "first", enough to push it out.
    for (int i = 0; i < 1100; ++i) {
        fonts.Layout("line " + std::to_string(i), 1.0f, 1.0f, gl::HAlign::Left, 0, l);
        // Used again after every hundred new lines, the last time at i = 1000, so only 99 newer
        // paragraphs stand between it and the check below.
        if (i % 100 == 0) fonts.Layout("kept in use", 1.0f, 1.0f, gl::HAlign::Left, 0, l);
    }
    uint64_t shaped = fonts.paragraphsShaped();
    fonts.Layout("kept in use", 1.0f, 1.0f, gl::HAlign::Left, 0, l);
    fonts.Layout("line 1099", 1.0f, 1.0f, gl::HAlign::Left, 0, l);
    EXPECT_EQ(fonts.paragraphsShaped(), shaped) << "recent paragraphs stay";
    // This must come after the two checks above, since shaping it again adds to the counter and to
    // what is kept.
    fonts.Layout("first", 1.0f, 1.0f, gl::HAlign::Left, 0, l);
    EXPECT_EQ(fonts.paragraphsShaped(), shaped + 1) << "the oldest was dropped and is shaped again";
    // The paragraph shaped again has to be complete: one quad for each letter of "first".
    ASSERT_EQ(l.quads.size(), 5u);
}

}  // namespace
