// 2D interface layout: canvas scaler maths and rectangles of anchored elements.
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui2d/canvas.h"
#include "engine/ui2d/graphic.h"
#include "engine/ui2d/rect_transform.h"
#include "engine/ui2d/screen.h"
#include "support/test_support.h"

using namespace engine;

namespace {

class Ui2dLayout : public sctest::WorldTest {
  protected:
    GameObject* MakeCanvas(Vec2 reference, ScreenMatchMode mode, float match = 0) {
        GameObject* c = world->CreateObject("Canvas");
        c->AddComponent<Canvas>();
        c->AddComponent<RectTransform>();
        auto* scaler = c->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = reference;
        scaler->screenMatchMode = mode;
        scaler->matchWidthOrHeight = match;
        return c;
    }
};

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST(CanvasScaler, ScaleForEachMode) {
    struct Case {
        ScaleMode scale;
        ScreenMatchMode match;
        float matchValue;
        float screenW, screenH;
        float expected;
    };
    // Reference 1920 x 1080.
    const Case cases[] = {
        {ScaleMode::ConstantPixelSize, ScreenMatchMode::Expand, 0, 1000, 500, 1.0f},
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0, 960, 1080, 0.5f},
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 1, 960, 1080, 1.0f},
        // Halfway in log space: sqrt(0.5 * 1).
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 960, 1080,
         std::sqrt(0.5f)},
        // Expand fits the whole layout: the smaller ratio.
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Expand, 0, 1280, 1080, 1280.0f / 1920},
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Expand, 0, 3840, 1080, 1.0f},
        // Shrink covers the screen: the larger ratio.
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Shrink, 0, 1280, 1080, 1.0f},
    };
    for (const Case& c : cases) {
        CanvasScaler s;
        s.uiScaleMode = c.scale;
        s.referenceResolution = {1920, 1080};
        s.screenMatchMode = c.match;
        s.matchWidthOrHeight = c.matchValue;
        EXPECT_NEAR(s.ScaleFor(c.screenW, c.screenH), c.expected, 1e-5f)
            << "screen " << c.screenW << "x" << c.screenH << " match " << c.matchValue;
    }
}

TEST_F(Ui2dLayout, ExpandKeepsTheWholeReferenceLayoutOnScreen) {
    Screen::SetSize(1280, 1080);
    GameObject* canvas = MakeCanvas({1920, 1080}, ScreenMatchMode::Expand);
    auto* c = canvas->GetComponent<Canvas>();
    EXPECT_NEAR(c->scaleFactor(), 1280.0f / 1920, 1e-5f);
    // The canvas is at least as large as the reference in both directions.
    EXPECT_NEAR(c->size().x, 1920, 1e-2f);
    EXPECT_GE(c->size().y, 1080);

    // A full-reference panel centred on the canvas fits in the screen.
    GameObject* panel = world->CreateObject("Panel", &canvas->transform());
    auto* rt = panel->AddComponent<RectTransform>();
    rt->sizeDelta = {1920, 1080};
    Rect r = rt->ScreenRect();
    EXPECT_GE(r.x, -1e-3f);
    EXPECT_LE(r.xMax(), 1280 + 1e-3f);
    EXPECT_GE(r.y, -1e-3f);
    EXPECT_LE(r.yMax(), 1080 + 1e-3f);
}

TEST_F(Ui2dLayout, AnchorsPivotSizeAndScaleOfNestedElements) {
    Screen::SetSize(800, 600);
    GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    // A 400 x 200 panel whose lower-left corner sits 10, 20 from the canvas's lower left.
    GameObject* panel = world->CreateObject("Panel", &canvas->transform());
    auto* prt = panel->AddComponent<RectTransform>();
    prt->anchorMin = prt->anchorMax = {0, 0};
    prt->pivot = {0, 0};
    prt->anchoredPosition = {10, 20};
    prt->sizeDelta = {400, 200};
    ExpectRect(prt->ScreenRect(), 10, 20, 400, 200);

    // Stretched over the panel's right half, 10 units in from every side.
    GameObject* child = world->CreateObject("Child", &panel->transform());
    auto* crt = child->AddComponent<RectTransform>();
    crt->anchorMin = {0.5f, 0};
    crt->anchorMax = {1, 1};
    crt->sizeDelta = {-20, -20};
    ExpectRect(crt->ScreenRect(), 220, 30, 180, 180);

    // Scaling the panel by 2 about its lower-left pivot doubles the child's place and size.
    panel->transform().setLocalScale({2, 2, 1});
    ExpectRect(crt->ScreenRect(), 10 + 420, 20 + 20, 360, 360);

    // The Transform's local position moves an element (tweens of 2D elements use it).
    panel->transform().setLocalScale({1, 1, 1});
    panel->transform().setLocalPosition({5, -5, 0});
    ExpectRect(prt->ScreenRect(), 15, 15, 400, 200);
}

TEST_F(Ui2dLayout, ConstantPixelSizeScalesLayoutUnitsIntoPixels) {
    Screen::SetSize(1000, 800);
    GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->scaleFactor = 2;
    GameObject* box = world->CreateObject("Box", &canvas->transform());
    auto* rt = box->AddComponent<RectTransform>();
    rt->sizeDelta = {100, 50};  // centred by default anchors and pivot
    ExpectRect(rt->CanvasRect(), 200, 175, 100, 50);
    ExpectRect(rt->ScreenRect(), 400, 350, 200, 100);
}

TEST_F(Ui2dLayout, CanvasGroupAlphaMultipliesDownTheTree) {
    GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* group = world->CreateObject("Group", &canvas->transform());
    group->AddComponent<RectTransform>();
    auto* g = group->AddComponent<CanvasGroup>();
    g->alpha = 0.5f;
    GameObject* leaf = world->CreateObject("Leaf", &group->transform());
    leaf->AddComponent<RectTransform>();
    auto* image = leaf->AddComponent<Image>();
    image->color = Color(1, 1, 1, 0.5f);
    EXPECT_NEAR(image->EffectiveAlpha(), 0.25f, 1e-6f);
    g->setEnabled(false);
    EXPECT_NEAR(image->EffectiveAlpha(), 0.5f, 1e-6f);
    image->setFillAmount(3);
    EXPECT_EQ(image->fillAmount(), 1.0f);
}

}  // namespace
