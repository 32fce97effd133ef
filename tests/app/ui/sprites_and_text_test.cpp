// Sprite-sheet frames as tables of cases, the sheet with a zero size, and the frameless text:
// its timing, the hand-over when the instance that showed texts is gone, and the callback that
// still comes when there is none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/system_utils.h"
#include "app/ui/dialogs/object_children.h"
#include "app/ui/dialogs/version_panel.h"
#include "app/ui/dialogs/vr_frameless_text.h"
#include "app/ui/panels/texture_sprite.h"
#include "app/ui/panels/vr_sprite.h"
#include "engine/core/application.h"
#include "engine/render/renderer.h"
#include "engine/ui2d/graphic.h"
#include "support/test_support.h"

namespace uitest {
namespace {

using Base = UI::TextureSprite::BasePosition;
using Dir = UI::TextureSprite::Direction;

// Shared ground for the sheet and text tests. A test builds its objects in the inherited world,
// advances that world's clock by whole frames, then reads the result from a material, a component
// or the captured log.
class SheetTest : public sctest::WorldTest {
  protected:
    // Builds a new object for each call and points renderer at it, so Offset() reads the sheet
    // made last. The renderer is in place before the sprite is added, and the three sizes are
    // assigned before the caller picks a frame.
    template <class S>
    S* Sheet(int col, int row, int total) {
        engine::GameObject* obj = world->CreateObject("sheet");
        renderer = obj->AddComponent<engine::MeshRenderer>();
        S* s = obj->AddComponent<S>();
        s->col = col;
        s->row = row;
        s->total = total;
        return s;
    }
    engine::Vec2 Offset() const { return renderer->material()->GetTextureOffset("_MainTex"); }
    // Runs whole frames until the clock reaches t. The 1e-9 slack absorbs rounding in the summed
    // frame times: a clock at 3.4999999999 counts as 3.5 and doesn't run one frame too many.
    void StepTo(double t) {
        while (world->time() + 1e-9 < t) world->Step();
    }

    // Not owned: the object belongs to the world. Null until Sheet() has run.
    engine::MeshRenderer* renderer = nullptr;
};

// One row of the table: the sheet's size, how its frames are laid out, the frame asked for and the
// texture offset expected.
struct TextureCase {
    int col, row, total;
    Base base;
    Dir dir;
    int frame;
    float u, v;
};

// Offsets count from the bottom left, and a 4 x 2 sheet has cells of 0.25 by 0.5. By Column, frame
// 5 is column 5 % 4 = 1 and row 5 / 4 = 1: from the top that gives v 0, from the bottom 0.5. By
// Row the two swap roles, so frame 3 is row 3 % 2 = 1 and column 3 / 2 = 1.
TEST_F(SheetTest, TextureSpriteFramesFromEachCornerAndDirection) {
    const std::vector<TextureCase> cases = {
        {4, 2, 8, Base::TopLeft, Dir::Column, 0, 0, 0.5f},  // the worked example
        {4, 2, 8, Base::TopLeft, Dir::Column, 5, 0.25f, 0},
        {4, 2, 8, Base::BottomLeft, Dir::Column, 5, 0.25f, 0.5f},
        {4, 2, 8, Base::TopRight, Dir::Column, 0, 0.75f, 0.5f},
        {4, 2, 8, Base::BottomRight, Dir::Column, 1, 0.5f, 0},
        {4, 2, 8, Base::BottomLeft, Dir::Row, 1, 0, 0.5f},
        {4, 2, 8, Base::BottomLeft, Dir::Row, 2, 0.25f, 0},
        {4, 2, 8, Base::TopLeft, Dir::Row, 3, 0.25f, 0},
        {4, 2, 8, Base::TopLeft, Dir::Column, 8, 0.75f, 0},  // past the end: the last frame
        {4, 2, 8, Base::TopLeft, Dir::Column, 99, 0.75f, 0},
    };
    for (const TextureCase& c : cases) {
        auto* s = Sheet<UI::TextureSprite>(c.col, c.row, c.total);
        s->basePos = c.base;
        s->direction = c.dir;
        s->setCurrent(c.frame);
        EXPECT_FLOAT_EQ(Offset().x, c.u)
            << "frame " << c.frame << " base " << static_cast<int>(c.base);
        EXPECT_FLOAT_EQ(Offset().y, c.v)
            << "frame " << c.frame << " base " << static_cast<int>(c.base);
    }
}

TEST_F(SheetTest, VRSpriteFramesRunRightThenUpFromTheBottomLeft) {
    struct Case {
        int col, row, total, frame;
        float u, v;
    };
    // On the 3 x 3 sheet frame 5 is column 5 % 3 = 2 and row 5 / 3 = 1, hence 2/3 and 1/3. Frame 4
    // of the 2 x 2 sheet is past the end and must give the same offset as frame 3.
    for (const Case& c : std::vector<Case>{{2, 1, 2, 1, 0.5f, 0},
                                           {2, 2, 4, 2, 0, 0.5f},
                                           {2, 2, 4, 3, 0.5f, 0.5f},
                                           {2, 2, 4, 4, 0.5f, 0.5f},
                                           {3, 3, 9, 5, 2.0f / 3, 1.0f / 3}}) {
        auto* s = Sheet<UI::VRSprite>(c.col, c.row, c.total);
        s->setCurrent(c.frame);
        EXPECT_FLOAT_EQ(Offset().x, c.u) << c.col << "x" << c.row << " frame " << c.frame;
        EXPECT_FLOAT_EQ(Offset().y, c.v) << c.col << "x" << c.row << " frame " << c.frame;
    }
    // The spelling is the one the sprite logs, so the two have to change together.
    EXPECT_TRUE(log.ContainsPart("VRSplite : "));
}

// Stepping wraps where setCurrent stops at the last frame: with 4 frames Next goes from 3 to 0 and
// Prev back to 3; with 8, Prev goes from 0 to 7.
TEST_F(SheetTest, NextAndPrevWrapAroundTheSheet) {
    auto* vr = Sheet<UI::VRSprite>(2, 2, 4);
    vr->setCurrent(3);
    vr->Next();
    EXPECT_EQ(vr->current(), 0);
    vr->Prev();
    EXPECT_EQ(vr->current(), 3);
    auto* tex = Sheet<UI::TextureSprite>(4, 2, 8);
    world->Step();
    EXPECT_EQ(tex->current(), 0) << "frame 0 when first enabled";
    tex->Prev();
    EXPECT_EQ(tex->current(), 7);
    tex->Next();
    EXPECT_EQ(tex->current(), 0);
}

TEST_F(SheetTest, ASheetWithZeroColumnsRowsOrFramesShowsItsFirstCellAndIsLoggedOnce) {
    for (auto [col, row, total] :
         std::vector<std::tuple<int, int, int>>{{0, 2, 4}, {2, 0, 4}, {2, 2, 0}, {0, 0, 0}}) {
        // Emptied for each sheet, so the count below covers this sheet's lines alone.
        log.Clear();
        auto* s = Sheet<UI::VRSprite>(col, row, total);
        // Three frame changes on one sheet, yet a single warning is expected, even when all three
        // sizes are 0.
        s->setCurrent(0);
        s->Next();
        s->setCurrent(1);
        const engine::Vec2 o = Offset();
        // A cell size taken as 1 / 0 would be infinite and show up here.
        EXPECT_TRUE(std::isfinite(o.x) && std::isfinite(o.y));
        int warnings = 0;
        for (const auto& line : log.Lines())
            if (line.text.find("each value below 1 is used as 1") != std::string::npos) ++warnings;
        EXPECT_EQ(warnings, 1) << col << " " << row << " " << total;
    }
    // A texture sprite left at its default of 0 frames shows frame 0 when enabled.
    auto* t = Sheet<UI::TextureSprite>(1, 1, 0);
    world->Step();
    EXPECT_EQ(t->current(), 0);
    EXPECT_EQ(Offset(), engine::Vec2(0, 0));
}

TEST_F(SheetTest, SheetAlphaGoesToTheRenderersAlphaAndAMissingRendererIsLogged) {
    auto* s = Sheet<UI::VRSprite>(1, 1, 1);
    s->setAlpha(0.4f);
    EXPECT_FLOAT_EQ(renderer->material()->GetFloat("_Alpha"), 0.4f);
    engine::GameObject* bare = world->CreateObject("bare");
    auto* orphan = bare->AddComponent<UI::TextureSprite>();
    orphan->setAlpha(0.5f);
    // The value is kept even though there is no renderer to pass it to.
    EXPECT_FLOAT_EQ(orphan->alpha(), 0.5f);
    EXPECT_TRUE(log.Contains("not add component"));
}

// --- frameless text ---

engine::GameObject* Frameless(engine::World& world, const char* name, UI::VRFramelessText** out) {
    engine::GameObject* obj = world.CreateObject(name);
    // The text is assigned while the batch is open, so the component has it by the time the batch
    // closes; the tests expect the text to be switched off without a single frame having run.
    engine::World::AwakeBatch batch(world);
    auto* text = obj->AddComponent<engine::TextMesh>();
    auto* f = obj->AddComponent<UI::VRFramelessText>();
    f->framelessText = text;
    if (out) *out = f;
    return obj;
}

TEST_F(SheetTest, FramelessTextFadesInWaitsAndCallsBackAsItBeginsToFadeOut) {
    UI::VRFramelessText* f = nullptr;
    Frameless(*world, "frameless", &f);
    engine::TextMesh* text = f->framelessText.get();
    EXPECT_FALSE(text->enabled()) << "off until a text is shown";
    // Negative means not called yet, since the world's time is never below 0.
    double calledAt = -1;
    // The timeline from 0: fully opaque by 0.5, held for the 3.0 s delay, callback at 0.5 + 3.0 =
    // 3.5, switched off at 4.0.
    UI::VRFramelessText::ShowFrameless("Tap the screen to start", 3.0f,
                                       [&] { calledAt = world->time(); });
    EXPECT_EQ(text->text, "Tap the screen to start");
    EXPECT_TRUE(text->enabled());
    StepTo(0.5);
    EXPECT_FLOAT_EQ(text->material()->color().a, 1.0f);
    StepTo(3.4);
    EXPECT_LT(calledAt, 0);
    StepTo(3.5);
    EXPECT_NEAR(calledAt, 3.5, 1e-6);
    EXPECT_TRUE(text->enabled());
    StepTo(4.0);
    EXPECT_FALSE(text->enabled()) << "gone 0.5 s later";
}

TEST_F(SheetTest, WhenTheFirstInstanceIsGoneTheNextEnabledOneShowsTheText) {
    UI::VRFramelessText* first = nullptr;
    UI::VRFramelessText* second = nullptr;
    engine::GameObject* a = Frameless(*world, "menuA", &first);
    Frameless(*world, "menuB", &second);
    EXPECT_EQ(UI::VRFramelessText::Origin(), first);
    world->DestroyImmediate(a);
    // The hand-over is expected at once, with no frame between the destruction and this check.
    EXPECT_EQ(UI::VRFramelessText::Origin(), second);
    int calls = 0;
    UI::VRFramelessText::ShowFrameless("hello", 0.5f, [&] { ++calls; });
    EXPECT_EQ(second->framelessText->text, "hello");
    // The callback is due at 0.5 + 0.5 = 1.0, and the counter shows that it came once.
    StepTo(1.0);
    EXPECT_EQ(calls, 1);
}

TEST_F(SheetTest, WithNoFramelessTextTheMessageIsLoggedAndTheCallbackStillComes) {
    world->CreateObject("utils")->AddComponent<Services::SystemUtils>();
    double calledAt = -1;
    UI::VRFramelessText::ShowFrameless("nobody shows this", 2.0f,
                                       [&] { calledAt = world->time(); });
    EXPECT_TRUE(log.ContainsPart("nobody shows this"));
    // Runs past the due time of 2.0 + 0.5 = 2.5; the recorded time, not the stop time, is what
    // gets checked.
    StepTo(3.0);
    EXPECT_NEAR(calledAt, 2.5, 1e-6) << "when it would have come: delay + 0.5 s";
}

TEST_F(SheetTest, TheVersionLabelReadsVerAndTheVersionAndTheDebugTextStartsOff) {
    engine::GameObject* obj = world->CreateObject("version");
    UI::VersionPanel* version = nullptr;
    {
        // Both references are set before the batch closes, and the label is read right after it
        // without a frame.
        engine::World::AwakeBatch batch(*world);
        auto* text = obj->AddComponent<engine::TextMesh>();
        auto* panel = obj->AddComponent<UI::VRPanel>();
        version = obj->AddComponent<UI::VersionPanel>();
        version->versionInfo = text;
        version->_panel = panel;
    }
    EXPECT_EQ(version->versionInfo->text, "ver " + engine::Application::version());
    version->setAlpha(0.5f);
    EXPECT_FLOAT_EQ(version->alpha(), 0.5f);

    engine::GameObject* dbg = world->CreateObject("debug");
    {
        engine::World::AwakeBatch batch(*world);
        dbg->AddComponent<engine::Text>();
        dbg->AddComponent<UI::DebugText>();
    }
    // Adding the component is enough to switch the text off; no frame has run.
    EXPECT_FALSE(dbg->GetComponent<engine::Text>()->enabled());
    auto* children = world->CreateObject("parts")->AddComponent<UI::ObjectChildren>();
    children->children = {obj, dbg};
    EXPECT_EQ(children->children.size(), 2u);
}

}  // namespace
}  // namespace uitest
