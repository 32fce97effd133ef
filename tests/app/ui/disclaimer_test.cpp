// The disclaimer as the launch sequence gets it from its template, with a text table of its own
// per case: pages and page dots for one, three and four pages, paging at the ends, the page-change
// fade, accept, the colliders at the ends of the fades (seen through a gaze ray from where the
// turned camera stands), the alpha of every part, and a table without the disclaimer text.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/core/prefab_loader.h"
#include "app/settings/lang_manager.h"
#include "app/templates/app_bootstrap.h"
#include "app/templates/download_templates.h"
#include "app/ui/download/vr_disclaimer.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "support/test_support.h"

namespace uitest {
namespace {

// Drives the disclaimer panel through its public interface and compares what it shows with
// hand-worked values. A test first installs a text table with Pages or Texts, then builds the
// panel with Make, then steps the world and reads the panel's state. Buttons are pressed directly,
// while gaze rays show whether their colliders can be hit. Tests that build several panels destroy
// one and run a frame before they swap the table for the next. Waits are the nominal fade time
// plus a few of these frames, so an end that lands a frame late still counts.
constexpr double kFrame = 1.0 / 60;

// A text table whose English "disclaimer" block holds these pages.
std::string TableWith(const std::vector<std::string>& pages) {
    std::string list;
    // The comma goes before each page but the first: pages a and b give "a", "b", and an empty
    // vector gives an empty list. Pages go in unescaped, so they must hold no quotes, backslashes
    // or line breaks.
    for (size_t i = 0; i < pages.size(); ++i) list += (i ? ", \"" : "\"") + pages[i] + "\"";
    return R"({"data": [{"id": "disclaimer", "block": [{"lang": "en", "text": [)" + list + "]}]}]}";
}

// Fixture that owns the text table and counts Complete events. Its helpers work on whichever panel
// Make built last or the test passes in.
class DisclaimerTest : public sctest::WorldTest {
  protected:
    // The templates must be registered before Make can ask for one by name; this runs again for
    // each test, as gtest builds a new fixture every time.
    DisclaimerTest() { Services::RegisterAppTemplates(); }

    // The first table of a world is the one views read: the old one goes before the new one comes.
    void Texts(const char* json) {
        // Assigning alone would construct the new table while the old one still exists. With a
        // null json the world is left without a table.
        _texts.reset();
        if (json) _texts = std::make_unique<Services::LangManager>(json);
    }
    // The temporary string lives until the end of this full expression, so the pointer stays valid
    // while Texts runs.
    void Pages(const std::vector<std::string>& pages) { Texts(TableWith(pages).c_str()); }

    // Returns null if the template or its component is missing. The EXPECT in here does not end
    // the test, so callers assert on the result before using it.
    UI::VRDisclaimer* Make() {
        engine::GameObject* o = Services::InstantiateTemplate("VRDisclaimer");
        EXPECT_NE(o, nullptr);
        UI::VRDisclaimer* d = o ? o->GetComponent<UI::VRDisclaimer>() : nullptr;
        if (d) {
            d->AddEventListener(UI::EventType::Complete,
                                [this](const UI::VRDisclaimer::Event&) { ++completes; });
            // Taken before the test runs a frame, because the pager becomes dot 0 and is itself
            // moved when the row is laid out.
            x0 = d->pager->gameObject().transform().localPosition();
        }
        return d;
    }
    void StepFor(double seconds) {
        // The 1e-9 in the loop absorbs rounding in the summed frame times, which could otherwise
        // add a frame. A duration between two frames is rounded up, and 0 runs no frame.
        const double end = world->time() + seconds;
        while (world->time() + 1e-9 < end) world->Step();
    }
    // Calls the button's press handler directly, without a ray, so even a hidden button or one
    // with its collider off can be pressed.
    static void Press(const engine::Ref<UI::VRButton>& b) { b->TargetPress(); }
    static engine::Collider* ColliderOf(const engine::Ref<UI::VRButton>& b) {
        return b->gameObject().GetComponent<engine::Collider>();
    }
    // What a gaze ray from the turned camera towards the button hits (10 m, as the rig's).
    static engine::GameObject* GazeHit(const engine::Ref<UI::VRButton>& b) {
        const engine::Vec3 eye(0, 1.7f, -4.5f);
        engine::Ray ray{eye, glm::normalize(b->gameObject().transform().position() - eye)};
        engine::RaycastHit hit;
        // A miss gives null, which is how the tests see that a button's collider is off. A hit may
        // be on some other object, so callers compare it with the button's own.
        if (!engine::Physics::Raycast(ray, 10, engine::Physics::kAllLayers, hit)) return nullptr;
        return &hit.collider->gameObject();
    }
    // Matches a part of the text, at error level, over everything logged since the last Clear.
    bool HasError(const std::string& part) const {
        for (const auto& l : log.Lines())
            if (l.level == engine::LogLevel::Error && l.text.find(part) != std::string::npos)
                return true;
        return false;
    }
    // The current page's dot shows sprite frame 0 and the others frame 1, so a correct row gives
    // exactly 1.
    int FramesZero(const UI::VRDisclaimer& d) const {
        int n = 0;
        for (const auto& dot : d.dots()) n += dot->current() == 0;
        return n;
    }

    // Runs on across panels within one test; a test that builds several resets it itself.
    int completes = 0;
    // The pager's local position as the template places it, the origin for the expected dot
    // positions.
    engine::Vec3 x0{0};

  private:
    // As a member of the derived fixture it is destroyed before the WorldTest base.
    std::unique_ptr<Services::LangManager> _texts;
};

// --- pages and dots ---

struct DotsCase {
    int pages;
    std::vector<float> xs;  // the dots' local x, from the first dot's
};

TEST_F(DisclaimerTest, DotsForOneThreeAndFourPages) {
    // Dots stand 0.075 apart and start half their number of steps left of the template's place:
    // three start at -1.5 * 0.075 = -0.1125, four at -2 * 0.075 = -0.15. A single page has no
    // dots.
    const std::vector<DotsCase> cases = {
        {1, {}},
        {3, {-0.1125f, -0.0375f, 0.0375f}},
        {4, {-0.15f, -0.075f, 0.0f, 0.075f}},
    };
    for (const DotsCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pages << " pages");
        std::vector<std::string> pages;
        for (int i = 0; i < c.pages; ++i) pages.push_back("page " + std::to_string(i));
        Pages(pages);
        UI::VRDisclaimer* d = Make();
        ASSERT_NE(d, nullptr);
        Frames(2);
        EXPECT_EQ(d->pages(), pages);
        EXPECT_EQ(d->current(), 0);
        EXPECT_EQ(d->text->text, "page 0");
        EXPECT_FALSE(d->btnPrev->gameObject().activeSelf());
        EXPECT_EQ(d->btnNext->gameObject().activeSelf(), c.pages > 1);
        EXPECT_EQ(d->pager->gameObject().activeSelf(), c.pages > 1);
        ASSERT_EQ(d->dots().size(), c.xs.size());
        engine::Transform& first = d->pager->gameObject().transform();
        for (size_t i = 0; i < c.xs.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "dot " << i);
            UI::VRSprite* dot = d->dots()[i].get();
            ASSERT_NE(dot, nullptr);
            engine::Transform& t = dot->gameObject().transform();
            // Offsets count from the template's place in x0, not from where dot 0 ends up after
            // the layout.
            EXPECT_NEAR(t.localPosition().x, x0.x + c.xs[i], 1e-6);
            EXPECT_FLOAT_EQ(t.localPosition().y, x0.y);
            EXPECT_FLOAT_EQ(t.localPosition().z, x0.z);
            EXPECT_EQ(t.parent(), first.parent());
            EXPECT_EQ(t.localScale(), first.localScale());
            EXPECT_EQ(dot->current(), i == 0 ? 0 : 1);
        }
        if (c.pages > 1) {
            EXPECT_EQ(d->dots()[0].get(), d->pager.get()) << "dot 0 is the template's";
        }
        // The old panel goes before the next pass replaces the table it was built from.
        world->Destroy(&d->gameObject());
        Frames(1);
    }
}

// The dot row stays within the panel: 13 dots fit (0.975 m of a 1.4 m panel); with more pages
// a page number stands in their place.
TEST_F(DisclaimerTest, ManyPagesShowAPageNumberInsteadOfDots) {
    struct Case {
        int pages;
        size_t dots;
        const char* label;  // null: no page number shown
    };
    // 13 and 14 stand on either side of the switch: 13 * 0.075 = 0.975, while 14 would need 1.05.
    const std::vector<Case> cases = {
        {3, 3, nullptr}, {13, 13, nullptr}, {14, 0, "1 / 14"}, {50, 0, "1 / 50"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pages << " pages");
        std::vector<std::string> pages;
        for (int i = 0; i < c.pages; ++i) pages.push_back("page " + std::to_string(i));
        Pages(pages);
        UI::VRDisclaimer* d = Make();
        ASSERT_NE(d, nullptr);
        Frames(2);
        ASSERT_NE(d->pageLabel.get(), nullptr);
        EXPECT_EQ(d->dots().size(), c.dots);
        EXPECT_EQ(d->pager->gameObject().activeSelf(), c.label == nullptr);
        EXPECT_EQ(d->pageLabel->gameObject().activeSelf(), c.label != nullptr);
        // Starting at 0 makes the span take in the panel's middle too, and gives 0 when there are
        // no dots.
        float lo = 0, hi = 0;
        for (const auto& dot : d->dots()) {
            const float x = dot->gameObject().transform().localPosition().x;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        // Between the centres of 13 dots lie 12 steps, 12 * 0.075 = 0.9.
        EXPECT_LE(hi - lo, 1.0f) << "the row within the panel's 1.4 m";
        if (c.label) {
            EXPECT_EQ(d->pageLabel->text, c.label);
            Press(d->btnNext);
            // Read with no frame in between: the number changes at the press, while the page text
            // waits for its fade.
            EXPECT_EQ(d->pageLabel->text, "2 / " + std::to_string(c.pages));
            Press(d->btnPrev);
            EXPECT_EQ(d->pageLabel->text, "1 / " + std::to_string(c.pages));
            d->setAlpha(0.4f);
            EXPECT_FLOAT_EQ(d->pageLabel->color.a, 0.4f) << "the number fades with the panel";
        }
        world->Destroy(&d->gameObject());
        Frames(1);
    }
}

// A page far longer than the panel holds is cut into pages that fit: a hundred thousand
// characters of words become pages of at most seven lines of about thirty characters.
TEST_F(DisclaimerTest, ALongPageIsCutIntoPagesThatFitThePanel) {
    // The sentence is 28 characters long, so 3572 copies make 100016.
    std::string huge;
    while (huge.size() < 100000) huge += "Read this before you drive. ";
    Pages({"Short first page.", huge});
    UI::VRDisclaimer* d = Make();
    ASSERT_NE(d, nullptr);
    Frames(2);
    // 7 * 31 = 217 characters at most on a page, and 100000 / 217 is 460 in whole numbers, so
    // fewer pages could not hold the text.
    ASSERT_GT(d->pages().size(), 100000U / (7 * 31));
    EXPECT_EQ(d->pages().front(), "Short first page.");
    size_t total = 0;
    for (const std::string& page : d->pages()) {
        EXPECT_LE(page.size(), 7U * 31U);
        total += page.size();
    }
    // The slack of about a thousand characters allows for spaces dropped at the cuts, roughly two
    // for each of the 460 or more pages.
    EXPECT_GT(total, 99000U) << "the text is all there";
    EXPECT_EQ(d->text->text, "Short first page.");
    EXPECT_TRUE(d->pageLabel->gameObject().activeSelf());
    Press(d->btnNext);
    StepFor(0.5 + 2 * kFrame);
    EXPECT_EQ(d->text->text, d->pages()[1]);
    // rfind from position 0 tests for a prefix: the long text starts on a page of its own instead
    // of filling up the short first one.
    EXPECT_EQ(d->text->text.rfind("Read this", 0), 0U);
}

// Presses in order on three pages, and what shows after each.
TEST_F(DisclaimerTest, PagingShowsOnlyTheButtonsThatLeadSomewhere) {
    Pages({"first", "second", "third"});
    UI::VRDisclaimer* d = Make();
    ASSERT_NE(d, nullptr);
    Frames(2);
    struct Step {
        const char* press;  // "next" or "prev"
        int current;
        bool prevShown;
        bool nextShown;
        const char* text;
    };
    // The first and fourth steps press a button that is hidden at that moment, so the page index
    // must stop at both ends by itself and not rely on the hiding.
    const std::vector<Step> steps = {
        {"prev", 0, false, true, "first"},  // nothing before the first page
        {"next", 1, true, true, "second"}, {"next", 2, true, false, "third"},
        {"next", 2, true, false, "third"},  // nothing after the last
        {"prev", 1, true, true, "second"}, {"prev", 0, false, true, "first"},
        {"next", 1, true, true, "second"},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(::testing::Message() << "step " << i << " " << s.press);
        Press(std::string(s.press) == "next" ? d->btnNext : d->btnPrev);
        StepFor(0.5 + 2 * kFrame);  // the text has faded out and in again
        EXPECT_EQ(d->current(), s.current);
        EXPECT_EQ(d->btnPrev->gameObject().activeSelf(), s.prevShown);
        EXPECT_EQ(d->btnNext->gameObject().activeSelf(), s.nextShown);
        EXPECT_EQ(d->text->text, s.text);
        // Together with the next check this pins the row down: one dot is lit, and it is the
        // current page's.
        EXPECT_EQ(FramesZero(*d), 1);
        EXPECT_EQ(d->dots()[static_cast<size_t>(s.current)]->current(), 0);
    }
}

TEST_F(DisclaimerTest, ANewPageFadesTheTextOutAndIn) {
    Pages({"first", "second"});
    UI::VRDisclaimer* d = Make();
    ASSERT_NE(d, nullptr);
    // The text must start from full alpha, or the fade-out curve measured below would not begin at
    // 1.
    d->FadeIn(0.5f);
    StepFor(0.5 + 2 * kFrame);
    ASSERT_EQ(d->alpha(), 1);
    ASSERT_EQ(d->text->color, engine::Color(1, 1, 1, 1));
    const double start = world->time();
    Press(d->btnNext);
    struct Sample {
        double t;
        float alpha;
        std::string text;
    };
    std::vector<Sample> samples;
    // Samples every frame for a little longer than the 0.25 s out and 0.25 s in, so the last one
    // shows the settled state.
    while (world->time() - start < 0.5 + 3 * kFrame) {
        world->Step();
        samples.push_back({world->time() - start, d->text->color.a, d->text->text});
        // Setting alpha to 1 on the copy leaves just the colour channels to compare.
        EXPECT_EQ(d->text->color.WithAlpha(1), engine::Color(1, 1, 1, 1)) << "white throughout";
    }
    for (const Sample& s : samples) {
        SCOPED_TRACE(::testing::Message() << "t " << s.t);
        if (s.t < 0.25 - 1e-6) {
            // Linear from 1 to 0 over 0.25 s, the old page still shown.
            EXPECT_EQ(s.text, "first");
            // The tolerance is one frame of the fade, about 0.067: at 0.1 s the expected alpha is
            // 0.6, give or take that much.
            EXPECT_NEAR(s.alpha, 1 - s.t / 0.25, kFrame / 0.25 + 1e-4);
        } else if (s.t > 0.25 + 2 * kFrame) {
            // Samples within two frames after 0.25 s are left unchecked, since the swap may fall
            // on either side of them.
            EXPECT_EQ(s.text, "second");
        }
    }
    EXPECT_EQ(samples.back().text, "second");
    EXPECT_EQ(samples.back().alpha, 1);
}

TEST_F(DisclaimerTest, AcceptDispatchesCompleteOncePerPress) {
    Pages({"only"});
    UI::VRDisclaimer* d = Make();
    ASSERT_NE(d, nullptr);
    Frames(2);
    EXPECT_EQ(completes, 0);
    Press(d->btnAccept);
    EXPECT_EQ(completes, 1);
    // The panel does not remember an earlier accept, so an owner that must act once has to see to
    // that itself.
    Press(d->btnAccept);
    EXPECT_EQ(completes, 2);
    Press(d->btnNext);
    Press(d->btnPrev);
    EXPECT_EQ(completes, 2) << "page buttons never accept";
}

// --- alpha ---

TEST_F(DisclaimerTest, AlphaReachesEveryChildEveryDotAndTheText) {
    // Four pages give three dots beyond the template's own, which the alpha must reach as well.
    Pages({"a", "b", "c", "d"});
    UI::VRDisclaimer* d = Make();
    ASSERT_NE(d, nullptr);
    Frames(2);
    // Going up from 0 shows that the alpha is set, not multiplied in: a product would stay at 0.
    for (float a : {0.0f, 0.4f, 1.0f}) {
        SCOPED_TRACE(::testing::Message() << "alpha " << a);
        d->setAlpha(a);
        EXPECT_EQ(d->alpha(), a);
        for (const auto& child : d->children) {
            auto* r = child->GetComponent<engine::Renderer>();
            ASSERT_NE(r, nullptr) << child->name();
            // Reads the material's value, so a panel that merely stored its alpha would fail here.
            EXPECT_FLOAT_EQ(r->material()->GetFloat("_Alpha"), a) << child->name();
        }
        for (const auto& dot : d->dots()) {
            EXPECT_FLOAT_EQ(dot->alpha(), a);
            EXPECT_FLOAT_EQ(
                dot->gameObject().GetComponent<engine::Renderer>()->material()->GetFloat("_Alpha"),
                a);
        }
        EXPECT_EQ(d->text->color, engine::Color(1, 1, 1, a));
    }
}

// --- buttons and fades ---

TEST_F(DisclaimerTest, ButtonsTakeTheGazeFromTheEndOfTheFadeInToTheStartOfTheFadeOut) {
    Pages({"first", "second"});
    UI::VRDisclaimer* d = Make();
    ASSERT_NE(d, nullptr);
    auto buttons = {d->btnAccept, d->btnNext};  // prev is hidden on the first page
    // Includes the hidden previous button: its collider's own flag must follow the others, so that
    // it is right once a page turn shows the button.
    auto collidersOn = [&](bool on) {
        for (const auto& b : {d->btnAccept, d->btnPrev, d->btnNext})
            EXPECT_EQ(ColliderOf(b)->enabled(), on);
    };
    Frames(2);
    EXPECT_FALSE(d->buttonEnabled());
    collidersOn(false);
    for (const auto& b : buttons)
        EXPECT_EQ(GazeHit(b), nullptr) << "nothing to press before the fade-in";

    bool enabledAtCallback = false;
    int fadeInCalls = 0;
    const double start = world->time();
    d->FadeIn(0.5f, [&] {
        ++fadeInCalls;
        // Stored inside the callback, because a check after the loop could not tell whether the
        // buttons came on before or after it.
        enabledAtCallback = d->buttonEnabled();
    });
    // The limit of 1 s ends the loop if the callback never comes. The check stands before the
    // step, so it is not made once the fade has ended.
    while (fadeInCalls == 0 && world->time() - start < 1) {
        // Off for the whole fade.
        EXPECT_FALSE(d->buttonEnabled());
        world->Step();
    }
    EXPECT_GE(world->time() - start, 0.5 - 1e-6);
    EXPECT_EQ(fadeInCalls, 1);
    EXPECT_TRUE(enabledAtCallback) << "the buttons are on before the owner hears of the end";
    EXPECT_TRUE(d->buttonEnabled());
    collidersOn(true);
    for (const auto& b : buttons) EXPECT_EQ(GazeHit(b), &b->gameObject());

    int fadeOutCalls = 0;
    d->FadeOut(0.5f, [&] { ++fadeOutCalls; });
    // No frame runs after FadeOut, so the buttons must go off within the call itself.
    EXPECT_FALSE(d->buttonEnabled()) << "off at the start of the fade-out";
    collidersOn(false);
    for (const auto& b : buttons) EXPECT_EQ(GazeHit(b), nullptr);
    StepFor(0.5 + 2 * kFrame);
    EXPECT_EQ(fadeOutCalls, 1);
    EXPECT_EQ(d->alpha(), 0);
    EXPECT_FALSE(d->renderEnabled());
    collidersOn(false);
}

// A fade-out that starts while the fade-in runs: the fade-in's end must not switch the buttons
// back on, whatever the two durations.
TEST_F(DisclaimerTest, AFadeOutDuringTheFadeInKeepsTheButtonsOff) {
    struct Case {
        float fadeIn, outAfter, fadeOut;
    };
    // The fade-out ends after the fade-in would (0.7 s against 0.5 s), then before it (0.2 s
    // against 0.5 s), and in the last case both start on the same frame.
    const std::vector<Case> cases = {{0.5f, 0.2f, 0.5f}, {0.5f, 0.1f, 0.1f}, {0.5f, 0.0f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "out after " << c.outAfter << " for " << c.fadeOut);
        Pages({"one"});
        UI::VRDisclaimer* d = Make();
        ASSERT_NE(d, nullptr);
        Frames(2);
        int inCalls = 0, outCalls = 0;
        d->FadeIn(c.fadeIn, [&] { ++inCalls; });
        StepFor(c.outAfter);
        d->FadeOut(c.fadeOut, [&] { ++outCalls; });
        // The sum of both durations outlasts either end, so a late switch-on by the fade-in would
        // show in the checks below.
        StepFor(c.fadeIn + c.fadeOut + 4 * kFrame);
        // The overtaken fade-in still reports its end, once, so an owner waiting for it is not
        // left hanging.
        EXPECT_EQ(inCalls, 1);
        EXPECT_EQ(outCalls, 1);
        EXPECT_FALSE(d->buttonEnabled());
        EXPECT_FALSE(ColliderOf(d->btnAccept)->enabled());
        EXPECT_EQ(GazeHit(d->btnAccept), nullptr);
        // A later fade-in switches them on again.
        d->FadeIn(0.5f);
        StepFor(0.5 + 2 * kFrame);
        EXPECT_TRUE(d->buttonEnabled());
        EXPECT_TRUE(ColliderOf(d->btnAccept)->enabled());
        world->Destroy(&d->gameObject());
        Frames(1);
    }
}

// --- a table without the disclaimer text ---

TEST_F(DisclaimerTest, WithoutItsTextOneEmptyPageThatCanStillBeAccepted) {
    struct Case {
        const char* name;
        const char* json;  // null: no text table at all
    };
    // Three ways for the lookup to come up empty: no entry with the id, an entry without lines,
    // and no table in the world.
    const std::vector<Case> cases = {
        {"no block", R"({"data": [{"id": "other", "block": [{"lang": "en", "text": ["x"]}]}]})"},
        {"empty block",
         R"({"data": [{"id": "disclaimer", "block": [{"lang": "en", "text": []}]}]})"},
        {"no table", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // HasError searches the whole log, so an error left from the previous case would satisfy
        // this one.
        log.Clear();
        Texts(c.json);
        UI::VRDisclaimer* d = Make();
        ASSERT_NE(d, nullptr);
        completes = 0;
        d->FadeIn(0.5f);
        StepFor(0.5 + 2 * kFrame);
        EXPECT_TRUE(HasError("disclaimer"));
        // One empty string, not an empty list, so page 0 exists.
        EXPECT_EQ(d->pages(), std::vector<std::string>{""});
        EXPECT_EQ(d->text->text, "");
        EXPECT_TRUE(d->dots().empty());
        EXPECT_FALSE(d->btnPrev->gameObject().activeSelf());
        EXPECT_FALSE(d->btnNext->gameObject().activeSelf());
        EXPECT_FALSE(d->pager->gameObject().activeSelf());
        EXPECT_TRUE(d->buttonEnabled());
        // The accept button must be reachable by gaze and not just by a direct press, or the user
        // could not get past the empty panel.
        EXPECT_EQ(GazeHit(d->btnAccept), &d->btnAccept->gameObject());
        Press(d->btnAccept);
        EXPECT_EQ(completes, 1);
        world->Destroy(&d->gameObject());
        Frames(1);
    }
}

}  // namespace
}  // namespace uitest
