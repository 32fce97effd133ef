// Wrapped text: the font atlas's line breaking with the real fonts (Latin words, Chinese between
// characters, punctuation that stays with its neighbour, a word longer than the line, a width
// change), and text meshes on screen: wrapped into lines inside their width, laid out again only
// when their text or width changes.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/gl/font_atlas.h"
#include "engine/render/renderer.h"
#include "gl_test_support.h"

using namespace engine;

namespace {

// With a line height of 1 and a spacing of 1.5, line i begins 1.5 * i below the top, and n lines
// are 1 + 1.5 * (n - 1) high. GlyphsPerLine counts back from these.
constexpr float kLine = 1.0f;
constexpr float kSpacing = 1.5f;

class TextWrap : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        if (!fonts.Init(error)) GTEST_SKIP() << "no fonts: " << error;
    }
    // Width of the text on one line.
    float Width(const std::string& text) {
        // A wrap width of 0 turns wrapping off. The size leaves out trailing spaces, so this is
        // the width of what shows.
        gl::TextLayout l;
        fonts.Layout(text, kLine, kSpacing, gl::HAlign::Left, 0, l);
        return l.size.x;
    }
    // Glyphs (quads) on each line, top line first.
    std::vector<int> GlyphsPerLine(const std::string& text, float wrap,
                                   gl::TextLayout* out = nullptr) {
        // Sorts the quads into lines by their height alone, so the counts do not depend on the
        // order of the quads. Spaces have no quad and are not counted.
        gl::TextLayout l;
        fonts.Layout(text, kLine, kSpacing, gl::HAlign::Left, wrap, l);
        std::map<int, int> lines;
        for (const gl::GlyphQuad& q : l.quads) {
            // Lines go down towards negative y, so the sign is turned to get a distance below the
            // top. A centre at -2.0 gives floor(2.0 / 1.5) = 1, the second line.
            const float centre = -(q.min.y + q.max.y) * 0.5f;
            ++lines[static_cast<int>(std::floor(centre / (kLine * kSpacing)))];
        }
        std::vector<int> counts;
        // The number of lines comes from the height of the layout and not from the quads, so a
        // line without glyphs still shows up as 0. A height of 4.0 gives (4.0 - 1) / 1.5 + 1 = 3,
        // and rounding takes up the float error.
        const int n = static_cast<int>(std::lround((l.size.y - kLine) / (kLine * kSpacing))) + 1;
        for (int i = 0; i < n; ++i) counts.push_back(lines.count(i) ? lines[i] : 0);
        if (out) *out = l;
        return counts;
    }

    gl::FontAtlas fonts;
};

// One row per case: the text, the text whose width (and a hair more) is the wrap width, and the
// glyphs on each line.
struct WrapCase {
    const char* name;
    std::string text;
    std::string widthOf;
    std::vector<int> glyphs;
};

TEST_F(TextWrap, LinesBreakBetweenWordsAndBetweenChineseCharacters) {
    // "one two three four" at the width of "one two" gives 6, 5 and 4, letters only. In "一二三。"
    // three characters would fit, but the full stop would then start the next line, so 三 goes down
    // with it: 2 and 2. The opening bracket does fit on the first line and still moves down to
    // stay with 三. "ABCD" moves down whole though "AB" would fit, while a word longer than a line
    // is cut: ten m's after "mm" give 4, 4 and 2.
    const std::vector<WrapCase> cases = {
        {"words", "one two three four", "one two", {6, 5, 4}},
        {"wider", "one two three four", "one two three", {11, 4}},
        {"spaces hang past the edge", "one two   three", "one two", {6, 5}},
        {"an explicit break stays", "one\ntwo three", "one two three", {3, 8}},
        {"chinese", "驾驶或操作车辆时", "驾驶或", {3, 3, 2}},
        {"chinese with a space", "使用 VR 眼镜", "使用 VR", {4, 2}},
        {"a full stop never starts a line", "一二三。", "一二三", {2, 2}},
        {"an opening bracket never ends a line", "一二「三", "一二「", {2, 2}},
        {"latin after chinese may part", "视频ABCD", "视频AB", {2, 4}},
        {"a word longer than the line", "mmmmmmmmmmmm", "mmmm", {4, 4, 4}},
        {"a long word after a short one", "mm mmmmmmmmmm", "mmmm", {2, 4, 4, 2}},
        {"a comma stays with its character", "一二三，四", "一二三", {2, 3}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The hair keeps float rounding from pushing out text that fits exactly.
        const float wrap = Width(c.widthOf) + 0.01f;
        gl::TextLayout l;
        EXPECT_EQ(GlyphsPerLine(c.text, wrap, &l), c.glyphs);
        // A quad may reach slightly past its glyph's advance, so it gets some slack. The measured
        // size gets none.
        for (const gl::GlyphQuad& q : l.quads) EXPECT_LE(q.max.x, wrap + 0.05f);
        EXPECT_LE(l.size.x, wrap);
    }
}

TEST_F(TextWrap, WithoutAWidthOnlyNewLinesBreak) {
    // The letters of the seven words add up to 3 + 3 + 5 + 4 + 4 + 3 + 5 = 27, all on one line.
    EXPECT_EQ(GlyphsPerLine("one two three four five six seven", 0), std::vector<int>{27});
    // The extra parentheses keep the preprocessor from splitting the macro's argument at the comma
    // in the braces.
    EXPECT_EQ(GlyphsPerLine("一二三\n四五", 0), (std::vector<int>{3, 2}));
}

TEST_F(TextWrap, TrailingSpacesTakeNoWidth) {
    EXPECT_FLOAT_EQ(Width("ab   "), Width("ab"));
    gl::TextLayout centred;
    // Quads 0 and 2 are the two a's. If the trailing spaces counted, the first line would be
    // centred as a wider one and its a would stand further left.
    fonts.Layout("ab   \nab", kLine, kSpacing, gl::HAlign::Center, 0, centred);
    ASSERT_EQ(centred.quads.size(), 4u);
    // Both lines centre alike.
    EXPECT_NEAR(centred.quads[0].min.x, centred.quads[2].min.x, 1e-5);
}

TEST_F(TextWrap, ANarrowerWidthGivesMoreLinesOfTheSameGlyphs) {
    const std::string page =
        "The movies may show driving scenes filmed by professionals under controlled conditions. "
        "Do not attempt to copy them on public roads. Always obey the traffic laws and drive "
        "safely.";
    int lastLines = 0;
    // -1 means not yet known. The widest layout sets the number, and each narrower one must match
    // it.
    int glyphs = -1;
    for (float wrap : {40.0f, 20.0f, 10.0f, 5.0f}) {
        SCOPED_TRACE(::testing::Message() << "width " << wrap);
        gl::TextLayout l;
        std::vector<int> lines = GlyphsPerLine(page, wrap, &l);
        // Each width is half the one before, so the number of lines has to grow every time and may
        // not just stay the same.
        EXPECT_GT(static_cast<int>(lines.size()), lastLines);
        lastLines = static_cast<int>(lines.size());
        int total = 0;
        for (int n : lines) total += n;
        if (glyphs < 0) glyphs = total;
        EXPECT_EQ(total, glyphs) << "nothing lost or doubled";
        EXPECT_LE(l.size.x, wrap);
    }
}

// --- text meshes on screen ---

class TextMeshWrap : public gltest::SceneTest {
  protected:
    TextMesh* Text(const std::string& text, float wrap) {
        GameObject* o = world->CreateObject("Text");
        // With the upper left anchor the text grows right and down from here, so its left edge is
        // at x = -3 and a wrap width w ends at -3 + w.
        o->transform().setPosition({-3, 2, 8});
        auto* t = o->AddComponent<TextMesh>();
        t->text = text;
        t->characterSize = 0.5f;  // lines 0.65 units tall
        t->anchor = TextAnchor::UpperLeft;
        t->wrapWidth = wrap;
        return t;
    }
    // Rows of the picture that hold any glyph pixel.
    int InkRows() const {
        int rows = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!gltest::Near(At(x, y), kBackground, 40)) {
                    ++rows;
                    // One pixel is enough for the row, so the result counts rows and not pixels.
                    break;
                }
            }
        }
        return rows;
    }
    // Columns right of the world x that hold any glyph pixel.
    int InkRightOf(float worldX) const {
        // Starts two pixels further right, so a glyph edge that just touches the limit is not
        // counted as running past it.
        const int from = static_cast<int>(ToPixel({worldX, 0, 8}).x) + 2;
        int n = 0;
        for (int x = std::max(from, 0); x < kWidth; ++x)
            for (int y = 0; y < kHeight; ++y)
                if (!gltest::Near(At(x, y), kBackground, 40)) {
                    ++n;
                    break;
                }
        return n;
    }
};

TEST_F(TextMeshWrap, AWrappedTextStaysInsideItsWidthOnMoreLines) {
    const std::string text = "Use the viewer while seated in a safe place, away from stairs.";
    TextMesh* t = Text(text, 0);
    Frames(1);
    Draw();
    const int oneLineRows = InkRows();
    // Also guards the comparisons below: with no rows at all, "more than three times as many"
    // would ask for only one.
    ASSERT_GT(oneLineRows, 5) << "the text is drawn";
    EXPECT_GT(InkRightOf(-3 + 3.0f), 0) << "unwrapped, it runs past 3 units";

    // Only the field is set, and no frame is run before drawing: the draw itself has to notice the
    // new width.
    t->wrapWidth = 3.0f;
    Draw();
    EXPECT_GT(InkRows(), oneLineRows * 3) << "several lines";
    EXPECT_EQ(InkRightOf(-3 + 3.0f), 0) << "nothing past the width";

    // Chinese breaks between characters inside the same width.
    t->text = "请坐在安全的地方使用眼镜，并远离楼梯、家具及他人。";
    Draw();
    EXPECT_GT(InkRows(), oneLineRows * 3);
    EXPECT_EQ(InkRightOf(-3 + 3.0f), 0);
}

TEST_F(TextMeshWrap, LaidOutAgainOnlyWhenTheTextOrItsWidthChanges) {
    TextMesh* t = Text("Never use this app while driving or operating a vehicle.", 4.0f);
    Frames(1);
    struct Step {
        const char* change;
        int layouts;
    };
    // The steps run in order on the same mesh, each building on the last. A "nothing" after a
    // change shows that the new layout was kept. Colour does not move any glyph and needs no
    // layout, while alignment does. The last step assigns an equal string, so what counts is the
    // content and not the assignment.
    const std::vector<Step> steps = {
        {"first frame", 1}, {"nothing", 0},         {"nothing", 0}, {"text", 1},
        {"nothing", 0},     {"width", 1},           {"nothing", 0}, {"colour", 0},
        {"alignment", 1},   {"same text again", 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.change);
        // Held as a string so that the comparisons below look at the characters and not at
        // pointers.
        const std::string change = s.change;
        if (change == "text") t->text = "Watching movies in a VR viewer blocks your view.";
        if (change == "width") t->wrapWidth = 2.5f;
        if (change == "colour") t->color = Color(1, 1, 1, 0.5f);
        if (change == "alignment") t->alignment = TextAlignment::Center;
        if (change == "same text again") t->text = std::string(t->text);
        Draw();
        // The count covers the latest draw only, which is why it falls back to 0 when nothing
        // changed.
        EXPECT_EQ(renderer->stats().textLayouts, s.layouts);
    }
}

TEST_F(TextMeshWrap, ATextMeshDestroyedAndAnotherMadeIsLaidOutAfresh) {
    TextMesh* t = Text("first", 4.0f);
    Frames(1);
    Draw();
    EXPECT_EQ(renderer->stats().textLayouts, 1);
    world->Destroy(&t->gameObject());
    // A frame is run after the destroy and before the draw, and the draw then finds no text to lay
    // out.
    Frames(1);
    Draw();
    EXPECT_EQ(renderer->stats().textLayouts, 0);
    // Text, width and place equal those of the destroyed mesh, so a layout left over from it would
    // look right. The count of 1 shows that none was taken over.
    Text("first", 4.0f);
    Frames(1);
    Draw();
    EXPECT_EQ(renderer->stats().textLayouts, 1);
}

}  // namespace
