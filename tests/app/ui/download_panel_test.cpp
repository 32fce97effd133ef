// The download panel as the launch sequence gets it from its template: the bar's scale for a
// progress, the label swap while unpacking, the text line, the drop in and the raise out in frame
// time, and a panel whose bar is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/core/prefab_loader.h"
#include "app/templates/app_bootstrap.h"
#include "app/templates/download_templates.h"
#include "app/ui/download/vr_download.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "support/test_support.h"

namespace uitest {
namespace {

constexpr double kFrame = 1.0 / 60;

class DownloadPanelTest : public sctest::WorldTest {
  protected:
    DownloadPanelTest() { Services::RegisterAppTemplates(); }

    UI::VRDownload* Make() {
        engine::GameObject* o = Services::InstantiateTemplate("VRDownloader");
        EXPECT_NE(o, nullptr);
        return o ? o->GetComponent<UI::VRDownload>() : nullptr;
    }
    static engine::GameObject* Bar(UI::VRDownload& d) { return d._progressBar.get(); }
    bool HasLine(const std::string& text) const {
        for (const auto& l : log.Lines())
            if (l.text == text) return true;
        return false;
    }
};

// Counts how often its object was switched on (a label shown again).
class EnableCount : public engine::Component {
  public:
    int enables = 0;

  protected:
    void OnEnable() override { ++enables; }
};

TEST_F(DownloadPanelTest, SetUpOnTheFirstFrameRecordsTheFullBar) {
    UI::VRDownload* d = Make();
    ASSERT_NE(d, nullptr);
    // Set before the panel's first frame, so that set-up finds this as the full width; 0.8 can't
    // be mistaken for the template's own scale.
    Bar(*d)->transform().setLocalScale({0.8f, 1.5f, 2.0f});
    Frames(2);
    EXPECT_TRUE(HasLine("VRDownload"));
    EXPECT_FALSE(HasLine("Progress is null"));
    EXPECT_FLOAT_EQ(d->defaultScale(), 0.8f);
    EXPECT_EQ(d->progress(), 0);
    EXPECT_FALSE(d->unpacking());
}

// One row per progress value: the bar's local x is the full bar's times the value, y and z kept.
struct ProgressCase {
    float fullScale;
    float value;
    float expectedX;
};

TEST_F(DownloadPanelTest, ProgressScalesTheBarsLocalX) {
    const std::vector<ProgressCase> cases = {
        {1.0f, 0.0f, 0.0f}, {1.0f, 0.25f, 0.25f}, {1.0f, 0.5f, 0.5f}, {1.0f, 1.0f, 1.0f},
        {0.8f, 0.5f, 0.4f}, {0.8f, 1.0f, 0.8f},   {2.0f, 0.1f, 0.2f},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "full " << c.fullScale << " value " << c.value);
        // Each row measures a new panel, because the full width is recorded once at set-up. Rows
        // don't destroy their panel, and the checks touch only the newest.
        UI::VRDownload* d = Make();
        ASSERT_NE(d, nullptr);
        Bar(*d)->transform().setLocalScale({c.fullScale, 1.5f, 2.0f});
        Frames(2);
        d->setProgress(c.value);
        // The value is stored as given, so it is compared exactly; the scale is a product, such as
        // 0.8 * 0.5 = 0.4, and gets float tolerance.
        EXPECT_EQ(d->progress(), c.value);
        const engine::Vec3 s = Bar(*d)->transform().localScale();
        EXPECT_FLOAT_EQ(s.x, c.expectedX);
        EXPECT_FLOAT_EQ(s.y, 1.5f);
        EXPECT_FLOAT_EQ(s.z, 2.0f);
    }
}

TEST_F(DownloadPanelTest, ProgressSetOnTheCreationFrameStillMeasuresTheFullBar) {
    // The owner builds the panel and pushes progress before the panel's first frame.
    UI::VRDownload* d = Make();
    ASSERT_NE(d, nullptr);
    d->setProgress(0.5f);
    // The full width has to be known already here. If it were measured again on the first frame,
    // from the bar now shrunk to 0.5, the later 0.75 would give 0.375.
    EXPECT_FLOAT_EQ(Bar(*d)->transform().localScale().x, 0.5f);
    Frames(2);
    d->setProgress(0.75f);
    EXPECT_FLOAT_EQ(Bar(*d)->transform().localScale().x, 0.75f);
    EXPECT_FLOAT_EQ(d->defaultScale(), 1.0f);
}

TEST_F(DownloadPanelTest, WithoutItsBarProgressIsKeptAndNothingIsScaled) {
    UI::VRDownload* d = Make();
    ASSERT_NE(d, nullptr);
    // Kept because the next line clears the panel's only handle used here; the bar itself lives on
    // and can show that nothing scaled it.
    engine::GameObject* bar = Bar(*d);
    d->_progressBar = nullptr;  // a template that lost its bar
    Frames(2);
    EXPECT_TRUE(HasLine("Progress is null"));
    for (float v : {0.3f, 0.9f, 1.0f}) {
        d->setProgress(v);
        EXPECT_EQ(d->progress(), v);
    }
    EXPECT_FLOAT_EQ(bar->transform().localScale().x, 1.0f);
    // The rest of the panel still works.
    d->setUnpacking(true);
    EXPECT_TRUE(d->unpacking());
}

// Unlike the case above, set-up did find the bar and recorded its width, so the check for a
// missing bar has to be made at each progress change and not just once.
TEST_F(DownloadPanelTest, ABarDestroyedLaterIsSkippedToo) {
    UI::VRDownload* d = Make();
    ASSERT_NE(d, nullptr);
    Frames(2);
    world->Destroy(Bar(*d));
    Frames(1);
    d->setProgress(0.6f);
    EXPECT_EQ(d->progress(), 0.6f);
}

// The labels after each assignment, in order; the unpack label is shown once for two trues.
TEST_F(DownloadPanelTest, UnpackingSwapsTheLabelsOnlyOnAChange) {
    UI::VRDownload* d = Make();
    ASSERT_NE(d, nullptr);
    // Added while the unpack label is still off, so the count starts at 0 and the first switch to
    // unpacking makes it 1.
    auto* shown = d->_unpackLabel->AddComponent<EnableCount>();
    Frames(2);
    struct Step {
        bool value;
        bool downloadActive;
        bool unpackActive;
        int unpackShown;
    };
    // The first row repeats the starting state, and the third repeats the second: neither may
    // switch a label. Only the return to true in the last row raises the count to 2.
    const std::vector<Step> steps = {
        {false, true, false, 0}, {true, false, true, 1}, {true, false, true, 1},
        {false, true, false, 1}, {true, false, true, 2},
    };
    EXPECT_TRUE(d->_downloadLabel->activeSelf());
    EXPECT_FALSE(d->_unpackLabel->activeSelf());
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "step " << i);
        d->setUnpacking(steps[i].value);
        EXPECT_EQ(d->unpacking(), steps[i].value);
        EXPECT_EQ(d->_downloadLabel->activeSelf(), steps[i].downloadActive);
        EXPECT_EQ(d->_unpackLabel->activeSelf(), steps[i].unpackActive);
        EXPECT_EQ(shown->enables, steps[i].unpackShown);
    }
}

TEST_F(DownloadPanelTest, MessageIsTheDownloadLabelsText) {
    UI::VRDownload* d = Make();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->message().empty()) << "the template gives the label its words";
    d->setMessage("42 %");
    EXPECT_EQ(d->message(), "42 %");
    // The message has no store of its own that could drift from the screen: what was set is found
    // in the label's text component.
    EXPECT_EQ(d->_downlaodLavel->text, "42 %");
}

// One sample per frame: time since the call, alpha and the panel's world height.
struct Sample {
    double t;
    float alpha;
    engine::Vec3 position;
};

// Fast at first, then slowing: halfway through the time it has reached 1 - 0.5^3 = 0.875.
float OutCubic(float x) {
    return 1 - std::pow(1 - x, 3.0f);
}
// The mirror image, slow at first: halfway through the time it has reached only 0.125.
float InCubic(float x) {
    return x * x * x;
}

TEST_F(DownloadPanelTest, DropShowComesDownFromTwoWhileFadingInOverHalfASecond) {
    UI::VRDownload* d = Make();
    ASSERT_NE(d, nullptr);
    Frames(2);
    d->setUnpacking(true);
    d->setRenderEnabled(false);
    d->gameObject().transform().setPosition({3, 4, 5});
    const double start = world->time();
    std::vector<Sample> samples;
    auto run = [&] {
        while (world->time() - start < 0.5 + 3 * kFrame) {
            world->Step();
            samples.push_back(
                {world->time() - start, d->alpha(), d->gameObject().transform().position()});
        }
    };
    d->DropShow();
    EXPECT_EQ(d->alpha(), 0);
    EXPECT_FALSE(d->unpacking());
    EXPECT_TRUE(d->_downloadLabel->activeSelf());
    EXPECT_TRUE(d->renderEnabled());
    EXPECT_EQ(d->gameObject().transform().position(), engine::Vec3(0, 2, 0));
    run();
    ASSERT_GT(samples.size(), 20u);
    for (const Sample& s : samples) {
        SCOPED_TRACE(::testing::Message() << "t " << s.t);
        // The height follows the alpha: (0, 2 - 2v, 0).
        EXPECT_NEAR(s.position.y, 2 - 2 * s.alpha, 1e-5);
        EXPECT_EQ(s.position.x, 0);
        EXPECT_EQ(s.position.z, 0);
        // Ease-out cubic over 0.5 s, to within one frame.
        const float lo = OutCubic(static_cast<float>(std::clamp((s.t - kFrame) / 0.5, 0.0, 1.0)));
        const float hi = OutCubic(static_cast<float>(std::clamp(s.t / 0.5, 0.0, 1.0)));
        EXPECT_GE(s.alpha, lo - 1e-4f);
        EXPECT_LE(s.alpha, hi + 1e-4f);
    }
    EXPECT_EQ(d->alpha(), 1);
    EXPECT_EQ(d->gameObject().transform().position(), engine::Vec3(0, 0, 0));
}

// Both panels stand at once for a movie with a disclaimer that is not stored yet: the download
// panel comes down and rises out over the disclaimer, never across it.
TEST_F(DownloadPanelTest, ItsWayInAndOutNeverCrossesTheDisclaimer) {
    engine::GameObject* disclaimer = Services::InstantiateTemplate("VRDisclaimer");
    ASSERT_NE(disclaimer, nullptr);
    engine::GameObject* frame = disclaimer->FindChild("Body")->FindChild("Frame");
    ASSERT_NE(frame, nullptr);
    // The frames are upright quads: their world height is the object's plus the mesh's extent.
    struct Span {
        float min, max;
    };
    auto bounds = [](engine::GameObject& o) {
        const engine::Bounds& b = o.GetComponent<engine::MeshRenderer>()->mesh->bounds();
        const float y = o.transform().position().y;
        return Span{y + b.min().y, y + b.max().y};
    };
    const float disclaimerTop = bounds(*frame).max;
    UI::VRDownload* d = Make();
    ASSERT_NE(d, nullptr);
    engine::GameObject* downloadFrame = d->gameObject().FindChild("Body")->FindChild("Frame");
    ASSERT_NE(downloadFrame, nullptr);
    Frames(2);
    d->DropShow();
    float lowest = 100;
    for (int i = 0; i < 40; ++i) {
        world->Step();
        lowest = std::min(lowest, bounds(*downloadFrame).min);
    }
    d->UpHide();
    for (int i = 0; i < 40; ++i) {
        world->Step();
        lowest = std::min(lowest, bounds(*downloadFrame).min);
    }
    EXPECT_GT(lowest, disclaimerTop + 0.03f);
    // Its resting place is still in easy view from the eye 1.8 m away: under 15 degrees up.
    EXPECT_LT(std::atan2(lowest - 1.7f, 1.8f) * 180 / 3.14159265f, 15.0f);
}

TEST_F(DownloadPanelTest, UpHideRisesToTwoWhileFadingOutThenCallsBackOnce) {
    UI::VRDownload* d = Make();
    ASSERT_NE(d, nullptr);
    Frames(2);
    d->DropShow();
    while (d->alpha() < 1) world->Step();
    Frames(2);
    const double start = world->time();
    std::vector<Sample> samples;
    auto run = [&] {
        while (world->time() - start < 0.5 + 3 * kFrame) {
            world->Step();
            samples.push_back(
                {world->time() - start, d->alpha(), d->gameObject().transform().position()});
        }
    };
    int calls = 0;
    bool loggedBeforeCallback = false;
    d->UpHide([&] {
        ++calls;
        loggedBeforeCallback = HasLine("_downloader Destroy");
    });
    run();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(loggedBeforeCallback);
    ASSERT_GT(samples.size(), 20u);
    for (const Sample& s : samples) {
        SCOPED_TRACE(::testing::Message() << "t " << s.t);
        EXPECT_NEAR(s.position.y, 2 - 2 * s.alpha, 1e-5);
        // Ease-in cubic from 1 to 0: alpha = 1 - InCubic(t / 0.5).
        const float lo = 1 - InCubic(static_cast<float>(std::clamp(s.t / 0.5, 0.0, 1.0)));
        const float hi =
            1 - InCubic(static_cast<float>(std::clamp((s.t - kFrame) / 0.5, 0.0, 1.0)));
        EXPECT_GE(s.alpha, lo - 1e-4f);
        EXPECT_LE(s.alpha, hi + 1e-4f);
    }
    EXPECT_EQ(d->alpha(), 0);
    EXPECT_EQ(d->gameObject().transform().position(), engine::Vec3(0, 2, 0));
    // The panel is still there: its owner destroys it.
    EXPECT_FALSE(d->gameObject().destroyRequested());
}

TEST_F(DownloadPanelTest, UpHideWithoutCallbackAndPanelDestroyedMidwayStayQuiet) {
    UI::VRDownload* d = Make();
    ASSERT_NE(d, nullptr);
    Frames(2);
    d->UpHide();
    // Forty frames are about 0.67 s, longer than the 0.5 s of the raise, so the end is reached
    // with no callback to call.
    world->RunFrames(40);
    EXPECT_TRUE(HasLine("_downloader Destroy"));

    UI::VRDownload* e = Make();
    ASSERT_NE(e, nullptr);
    Frames(2);
    int calls = 0;
    e->UpHide([&] { ++calls; });
    // Five frames are about 0.08 s, so the raise is well under way when the panel goes. The 40
    // frames that follow pass the moment at which it would have ended.
    Frames(5);
    world->Destroy(&e->gameObject());
    world->RunFrames(40);
    EXPECT_EQ(calls, 0) << "a tween dies with its panel";
}

}  // namespace
}  // namespace uitest
