// Titles in Hebrew, Arabic and with emoji, drawn on screen: text meshes in the scene and labels on
// a canvas. Emoji come out in colour beside white letters, Arabic letters join into one stroke,
// and a text that stands still is not shaped again. (SPHERECAST_GL_TEST_SHOTS=folder keeps the
// pictures.)
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "engine/ui2d/canvas.h"
#include "engine/ui2d/graphic.h"
#include "engine/ui2d/rect_transform.h"
#include "gl_test_support.h"

using namespace engine;

namespace {

class TextTitles : public gltest::SceneTest {
  protected:
    TextMesh* Title(const std::string& text, float y) {
        GameObject* o = world->CreateObject("Title");
        o->transform().setPosition({0, y, 8});
        auto* t = o->AddComponent<TextMesh>();
        t->text = text;
        t->characterSize = 0.9f;  // lines about 1.2 units tall
        t->anchor = TextAnchor::MiddleCenter;
        t->alignment = TextAlignment::Center;
        return t;
    }
    // Pixels in a band of rows (from the top) that are strongly coloured: red or yellow, which
    // neither the white text nor the blue background is.
    int Coloured(int top, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const gltest::Pixel p = At(x, y);
                if (p.r > 150 && p.b < 110) ++n;
            }
        return n;
    }
    // Pixels in the band that differ from the background.
    int Ink(int top, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (!gltest::Near(At(x, y), kBackground, 40)) ++n;
        return n;
    }
    // Separate stretches of columns holding ink within the band.
    int InkStretches(int top, int bottom) const {
        int stretches = 0;
        bool in = false;
        for (int x = 0; x < kWidth; ++x) {
            bool any = false;
            for (int y = top; y < bottom && !any; ++y)
                any = !gltest::Near(At(x, y), kBackground, 40);
            if (any && !in) ++stretches;
            in = any;
        }
        return stretches;
    }
    // The band of rows a title at world height y covers.
    std::pair<int, int> Band(float y) const {
        const int centre = static_cast<int>(ToPixel({0, y, 8}).y);
        return {centre - 40, centre + 40};
    }
};

TEST_F(TextTitles, HebrewArabicAndEmojiTitlesShowOnScreen) {
    Title("\u05E1\u05E8\u05D8\u05D9\u05DD \u05D7\u05D3\u05E9\u05D9\u05DD", 3);  // new movies
    Title("\u0623\u0641\u0644\u0627\u0645 \u062C\u062F\u064A\u062F\u0629", 0);  // new movies
    Title(
        "Movies \U0001F3AC\U0001F37F \U0001F468\u200D\U0001F469\u200D\U0001F467 "
        "\U0001F1EF\U0001F1F5",
        -3);
    Frames(1);
    Draw();
    struct Row {
        const char* name;
        float y;
        bool colour;
    };
    for (const Row& r :
         std::vector<Row>{{"hebrew", 3, false}, {"arabic", 0, false}, {"emoji", -3, true}}) {
        SCOPED_TRACE(r.name);
        auto [top, bottom] = Band(r.y);
        EXPECT_GT(Ink(top, bottom), 400) << "the title is drawn";
        if (r.colour)
            EXPECT_GT(Coloured(top, bottom), 200) << "emoji in colour";
        else
            EXPECT_EQ(Coloured(top, bottom), 0) << "letters in the text's white";
    }
    EXPECT_TRUE(renderer->fonts().colorTextureMade());
}

TEST_F(TextTitles, ArabicLettersJoinIntoOneStroke) {
    // Beh, seen, meem join into one word; with zero-width non-joiners between them they stand
    // apart in their own forms.
    struct Case {
        const char* name;
        std::string text;
        int stretches;
    };
    const std::vector<Case> cases = {
        {"joined", "\u0628\u0633\u0645", 1},
        {"kept apart", "\u0628\u200C\u0633\u200C\u0645", 3},
    };
    TextMesh* t = Title("", 0);
    t->characterSize = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t->text = c.text;
        Frames(1);
        Draw();
        auto [top, bottom] = Band(0);
        EXPECT_EQ(InkStretches(top - 40, bottom + 40), c.stretches);
    }
}

TEST_F(TextTitles, ALabelWithEmojiDrawsInColourAndIsShapedOnce) {
    GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* label = world->CreateObject("Label", &canvas->transform());
    auto* rt = label->AddComponent<RectTransform>();
    rt->sizeDelta = {600, 120};
    auto* text = label->AddComponent<Text>();
    text->text = "\u05E9\u05DC\u05D5\u05DD \U0001F600 \u0645\u0631\u062D\u0628\u0627";
    text->fontSize = 60;
    text->alignment = TextAnchor::MiddleCenter;
    Frames(1);
    Draw();
    EXPECT_GT(Coloured(kHeight / 2 - 60, kHeight / 2 + 60), 200) << "the emoji in colour";
    EXPECT_GT(Ink(kHeight / 2 - 60, kHeight / 2 + 60), 1000);
    const uint64_t shaped = renderer->fonts().paragraphsShaped();
    for (int i = 0; i < 3; ++i) Draw();
    EXPECT_EQ(renderer->fonts().paragraphsShaped(), shaped) << "drawn again from what was kept";
}

}  // namespace
