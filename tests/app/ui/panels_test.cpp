// Panels and fades: the alpha rules of the three panels for each kind of member, the render
// switches, the fade timings in frame time, and the one-element fades of UIUtils and D3Utils.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/panels/d3_utils.h"
#include "app/ui/panels/panel.h"
#include "app/ui/panels/ui_utils.h"
#include "app/ui/panels/video_surfaces.h"
#include "app/ui/panels/vr_event_panel.h"
#include "app/ui/panels/vr_panel.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/ui2d/button.h"
#include "engine/ui2d/canvas.h"
#include "engine/ui2d/graphic.h"
#include "support/test_support.h"

namespace uitest {
namespace {

// Seconds in one frame at 60 frames per second. PanelFade waits two of these past the nominal end,
// so that a fade which finishes on the step after its exact end time is still seen as finished.
constexpr double kFrame = 1.0 / 60;

// A video display graphic and a mesh applier as the player will provide them.
class FakeVideoDisplay : public engine::Graphic, public UI::IVideoDisplay {
  public:
    // It is a Graphic and an IVideoDisplay at once: the panel tests expect it in uiVideoDisplays
    // and in none of the image, raw image or text lists.
    FakeVideoDisplay() : engine::Graphic(engine::GraphicKind::Custom) {}
};
// It adds no behaviour. Its mere presence beside a MeshRenderer is what makes VRPanel count that
// renderer as video and fade it through _Color instead of _Alpha.
class FakeMeshApplier : public engine::Component, public UI::IVideoMeshApplier {};

// gtest builds a new fixture for each test. Tests that call StepTo with an absolute time such as
// 0.25 count on no step having run before the fade began, so a step added ahead of the fade would
// shift their samples. StepTo only moves forward, and its 1e-9 absorbs rounding, so a clock a hair
// below t does not cost an extra frame.
class PanelsTest : public sctest::WorldTest {
  protected:
    engine::GameObject* Obj(const std::string& name) { return world->CreateObject(name); }
    // Steps until the frame clock reaches t (seconds since the world began).
    void StepTo(double t) {
        while (world->time() + 1e-9 < t) world->Step();
    }
};

// --- Panel ---

TEST_F(PanelsTest, PanelIsTransparentButRenderedOnceCreatedAndSaidSo) {
    engine::GameObject* root = Obj("panel");
    engine::GameObject* img = Obj("img");
    auto* image = img->AddComponent<engine::Image>();
    image->color = engine::Color(0.2f, 0.4f, 0.6f, 1);
    int alphaEvents = 0;
    UI::Panel* panel = nullptr;
    {
        // The batch holds back the panel's creation step until this scope closes, so children and
        // the listener are in place when it runs. Without it the step would find an empty list and
        // the image would keep its alpha of 1.
        engine::World::AwakeBatch batch(*world);
        panel = root->AddComponent<UI::Panel>();
        panel->children = {img};
        // Listeners added before creation see the ChangeAlpha of the creation step.
        panel->AddEventListener(UI::PanelEventType::ChangeAlpha, [&](const UI::Panel::Event& e) {
            // The lambda holds panel by reference and runs when the batch ends, after the
            // assignment above, so the comparison with e.target sees the real pointer.
            ++alphaEvents;
            EXPECT_EQ(e.target, panel);
        });
    }
    EXPECT_EQ(panel->alpha(), 0);
    EXPECT_TRUE(panel->renderEnabled());
    EXPECT_EQ(alphaEvents, 1);
    EXPECT_EQ(image->color, engine::Color(0.2f, 0.4f, 0.6f, 0)) << "alpha replaced, colour kept";
    EXPECT_TRUE(image->enabled());
}

TEST_F(PanelsTest, PanelAlphaReplacesEveryKindOfMembersAlphaInOrder) {
    engine::GameObject* root = Obj("panel");
    struct Member {
        const char* name;
        engine::Graphic* graphic;
    };
    std::vector<Member> members;
    std::vector<engine::Ref<engine::GameObject>> children;
    // The parameter is auto* so that each concrete type is accepted and then stored through the
    // common Graphic base. The starting alpha of 0.6 is none of the values set later, so a member
    // the panel passed over would keep it and fail.
    auto add = [&](const char* name, auto* g) {
        g->color = engine::Color(1, 0.5f, 0.25f, 0.6f);
        members.push_back({name, g});
    };
    engine::GameObject* a = Obj("image");
    add("image", a->AddComponent<engine::Image>());
    engine::GameObject* b = Obj("raw");
    add("raw", b->AddComponent<engine::RawImage>());
    engine::GameObject* c = Obj("text");
    add("text", c->AddComponent<engine::Text>());
    engine::GameObject* d = Obj("video");
    add("video", d->AddComponent<FakeVideoDisplay>());
    // This child carries no graphic. It must land in none of the lists, which is why each count
    // below stays at 1 although the panel has five children.
    engine::GameObject* none = Obj("plain");
    UI::Panel* panel = nullptr;
    {
        engine::World::AwakeBatch batch(*world);
        panel = root->AddComponent<UI::Panel>();
        panel->children = {a, b, c, d, none};
    }
    EXPECT_EQ(panel->uiImages().size(), 1u);
    EXPECT_EQ(panel->uiRawImages().size(), 1u);
    EXPECT_EQ(panel->uiTexts().size(), 1u);
    EXPECT_EQ(panel->uiVideoDisplays().size(), 1u);
    // Starting at 0 also tells replacing from scaling: if the panel multiplied the old alpha, a
    // member once at 0 would stay at 0, while replacing gives 0.35 on the next round.
    for (float value : {0.0f, 0.35f, 1.0f}) {
        panel->setAlpha(value);
        for (const Member& m : members) {
            EXPECT_FLOAT_EQ(m.graphic->color.a, value) << m.name;
            // Setting both alphas to 1 takes them out of the comparison, so this line proves that
            // red, green and blue are untouched.
            EXPECT_EQ(m.graphic->color.WithAlpha(1), engine::Color(1, 0.5f, 0.25f, 1)) << m.name;
        }
    }
}

TEST_F(PanelsTest, PanelRenderSwitchTouchesGraphicsOnlyOnChangeButAlwaysDispatches) {
    engine::GameObject* root = Obj("panel");
    engine::GameObject* img = Obj("img");
    auto* image = img->AddComponent<engine::Image>();
    UI::Panel* panel = nullptr;
    {
        engine::World::AwakeBatch batch(*world);
        panel = root->AddComponent<UI::Panel>();
        panel->children = {img};
    }
    // The listener is added after the creation step, so the count covers only the three
    // assignments made below.
    int enabledEvents = 0;
    panel->AddEventListener(UI::PanelEventType::ChangeEnabled,
                            [&](const UI::Panel::Event&) { ++enabledEvents; });
    // Someone switched the image off by hand: an assignment of the current value leaves it so.
    image->setEnabled(false);
    // The switch is already true from creation, so the panel leaves the image alone, but the event
    // is still sent and the count becomes 1.
    panel->setRenderEnabled(true);
    EXPECT_FALSE(image->enabled());
    EXPECT_EQ(enabledEvents, 1);
    panel->setRenderEnabled(false);
    EXPECT_FALSE(image->enabled());
    // Going from false to true is a real change, so this is the assignment that reaches the image
    // and overrides the switch made by hand. It is also the third assignment, hence three events.
    panel->setRenderEnabled(true);
    EXPECT_TRUE(image->enabled());
    EXPECT_EQ(enabledEvents, 3);
}

// The fades, one row per case: the alpha at times after the start, the render switch at the end
// and the number of callbacks.
struct FadeCase {
    const char* name;
    bool fadeIn;
    // Set just before the fade and expected to have no effect, because a fade begins from its own
    // fixed end of the range.
    float startAlpha;
    float seconds;
    // Times must rise within a row, since the test steps one clock forward from sample to sample.
    std::vector<std::pair<double, float>> samples;  // time after start -> alpha
    bool renderAtEnd;
};

class PanelFade : public PanelsTest, public ::testing::WithParamInterface<FadeCase> {};

// The test checks the fade in three places: right after the call and before any step, at the
// sample times, and inside the callback. The last shows that the final alpha and the render switch
// are applied before the caller is told.
TEST_P(PanelFade, AlphaFollowsALinearRampAndTheCallbackRunsOnceAtTheEnd) {
    const FadeCase& c = GetParam();
    engine::GameObject* root = Obj("panel");
    engine::GameObject* img = Obj("img");
    auto* image = img->AddComponent<engine::Image>();
    UI::Panel* panel = nullptr;
    {
        engine::World::AwakeBatch batch(*world);
        panel = root->AddComponent<UI::Panel>();
        panel->children = {img};
    }
    panel->setAlpha(c.startAlpha);
    if (!c.fadeIn) panel->setRenderEnabled(true);
    int calls = 0;
    bool renderOnAtCallback = false;
    // -1 lies outside the alpha range, so a callback that never ran cannot pass for one that saw
    // 0.
    float alphaAtCallback = -1;
    auto callback = [&] {
        ++calls;
        renderOnAtCallback = panel->renderEnabled();
        alphaAtCallback = panel->alpha();
    };
    const double t0 = world->time();
    if (c.fadeIn) {
        // Rendering is switched off first, so that finding it on after FadeIn proves the fade
        // itself switched it on, for the panel and for its image.
        panel->setRenderEnabled(false);
        panel->FadeIn(c.seconds, callback);
        EXPECT_TRUE(panel->renderEnabled()) << "rendering is on before the first step";
        EXPECT_TRUE(image->enabled());
    } else {
        panel->FadeOut(c.seconds, callback);
    }
    // For the first row the alpha was set to 0.3, yet it must read 1 here with no step taken.
    EXPECT_FLOAT_EQ(panel->alpha(), c.fadeIn ? 0.0f : 1.0f)
        << "the fade jumps to its start at once";
    for (auto [t, alpha] : c.samples) {
        StepTo(t0 + t);
        EXPECT_NEAR(panel->alpha(), alpha, 1e-4) << c.name << " at " << t;
    }
    // The slack lets the last step run. Because the callback adds to a counter, a second call
    // within these frames would show as 2.
    StepTo(t0 + c.seconds + 2 * kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(alphaAtCallback, c.fadeIn ? 1.0f : 0.0f);
    EXPECT_EQ(renderOnAtCallback, c.renderAtEnd);
    EXPECT_EQ(panel->renderEnabled(), c.renderAtEnd);
    EXPECT_EQ(image->enabled(), c.renderAtEnd);
}

// The expected values are t / seconds for a fade-in and 1 - t / seconds for a fade-out: 0.1 s into
// 0.25 s gives 1 - 0.4 = 0.6, and 0.05 s gives 0.2. Sample times are whole numbers of 1/60 s
// frames, 0.1 s being six, which lets the tolerance be as small as 1e-4. The tests are named by
// index because the row names hold spaces and dots, which gtest does not accept.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelFade,
    ::testing::Values(
        FadeCase{"out from 0.3 over 0.25", false, 0.3f, 0.25f, {{0.1, 0.6f}, {0.2, 0.2f}}, false},
        FadeCase{"in over 0.25", true, 0.7f, 0.25f, {{0.05, 0.2f}, {0.2, 0.8f}}, true},
        FadeCase{"out over 1", false, 1.0f, 1.0f, {{0.25, 0.75f}, {0.5, 0.5f}}, false},
        FadeCase{"in over 0.5", true, 0.0f, 0.5f, {{0.25, 0.5f}, {0.5, 1.0f}}, true}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(PanelsTest, TwoFadesOnOnePanelBothRunToTheirOwnEnds) {
    engine::GameObject* root = Obj("panel");
    UI::Panel* panel = root->AddComponent<UI::Panel>();
    std::vector<std::string> calls;
    panel->FadeIn(0.5f, [&] { calls.push_back("in"); });
    // Six frames are 0.1 s, so the fade-out ends near 0.35 s and the fade-in near 0.5 s, which
    // gives the order out, in. Starting the second fade does not cancel the first.
    world->RunFrames(6);
    panel->FadeOut(0.25f, [&] { calls.push_back("out"); });
    StepTo(1.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"out", "in"}));
    // The fade-in ended last, at alpha 1; rendering went off when the fade-out ended.
    EXPECT_FLOAT_EQ(panel->alpha(), 1.0f);
    // A fade-in switches rendering on only at its start, so nothing turns it on again after the
    // fade-out has ended.
    EXPECT_FALSE(panel->renderEnabled());
}

// --- VRPanel ---

TEST_F(PanelsTest, VRPanelSortsEachChildIntoOneListAndAppliesItsAlphaRule) {
    engine::GameObject* root = Obj("vrpanel");
    engine::GameObject* text = Obj("text");
    auto* textMesh = text->AddComponent<engine::TextMesh>();
    textMesh->color = engine::Color(0.1f, 0.2f, 0.3f, 1);
    // Text mesh and another renderer on one child: treated as text only.
    engine::GameObject* textAndMesh = Obj("textAndMesh");
    auto* text2 = textAndMesh->AddComponent<engine::TextMesh>();
    engine::GameObject* video = Obj("video");
    auto* videoRenderer = video->AddComponent<engine::MeshRenderer>();
    video->AddComponent<FakeMeshApplier>();
    engine::GameObject* sprite = Obj("sprite");
    auto* spriteRenderer = sprite->AddComponent<engine::SpriteRenderer>();
    spriteRenderer->color = engine::Color(0.9f, 0.8f, 0.7f, 1);
    engine::GameObject* mesh = Obj("mesh");
    auto* meshRenderer = mesh->AddComponent<engine::MeshRenderer>();
    engine::GameObject* empty = Obj("empty");
    UI::VRPanel* panel = nullptr;
    {
        engine::World::AwakeBatch batch(*world);
        panel = root->AddComponent<UI::VRPanel>();
        panel->children = {text, textAndMesh, video, sprite, mesh, empty};
    }
    // The counts add up to five for six children: the empty one is in no list, and the child with
    // only a MeshRenderer is the single plain renderer.
    EXPECT_EQ(panel->textMeshCount(), 2u);
    EXPECT_EQ(panel->videoRendererCount(), 1u);
    EXPECT_EQ(panel->spriteCount(), 1u);
    EXPECT_EQ(panel->rendererCount(), 1u);
    EXPECT_EQ(panel->alpha(), 0) << "0 until first set, applied at the first enable";

    int alphaEvents = 0;
    panel->AddEventListener(UI::PanelEventType::ChangeAlpha,
                            [&](const UI::VRPanel::Event&) { ++alphaEvents; });
    for (float a : {0.25f, 1.0f}) {
        panel->setAlpha(a);
        EXPECT_EQ(textMesh->color, engine::Color(0.1f, 0.2f, 0.3f, a));
        EXPECT_FLOAT_EQ(text2->color.a, a);
        // The video material gets white with the panel's alpha, whereas text and sprites keep
        // their own red, green and blue.
        EXPECT_EQ(videoRenderer->material()->GetColor("_Color"), engine::Color(1, 1, 1, a));
        EXPECT_EQ(spriteRenderer->color, engine::Color(0.9f, 0.8f, 0.7f, a));
        EXPECT_FLOAT_EQ(meshRenderer->material()->GetFloat("_Alpha"), a);
        EXPECT_FALSE(meshRenderer->material()->HasColor("_Color"))
            << "other renderers take _Alpha only";
        EXPECT_FALSE(text2->material()->HasFloat("_Alpha")) << "text takes its colour only";
    }
    EXPECT_EQ(alphaEvents, 2);

    // The render switch only applies the alpha again: nothing is switched off.
    panel->setRenderEnabled(false);
    // The flag still changes, so callers can read it back. The extra ChangeAlpha, the third after
    // the two in the loop, comes from applying the current alpha of 1 once more.
    EXPECT_FALSE(panel->renderEnabled());
    EXPECT_EQ(alphaEvents, 3);
    EXPECT_TRUE(meshRenderer->enabled());
    EXPECT_TRUE(textMesh->enabled());
    EXPECT_FLOAT_EQ(meshRenderer->material()->GetFloat("_Alpha"), 1.0f);
}

TEST_F(PanelsTest, VRPanelFadeOutEndsWithTheFlagOffAndTheAlphaAtZero) {
    engine::GameObject* root = Obj("vrpanel");
    engine::GameObject* mesh = Obj("mesh");
    auto* r = mesh->AddComponent<engine::MeshRenderer>();
    UI::VRPanel* panel = nullptr;
    {
        engine::World::AwakeBatch batch(*world);
        panel = root->AddComponent<UI::VRPanel>();
        panel->children = {mesh};
    }
    int calls = 0;
    panel->FadeOut(0.5f, [&] { ++calls; });
    // Halfway through the 0.5 s fade the value is 1 - 0.25 / 0.5 = 0.5. The later stop at 0.6 lies
    // past the end, so the callback has had its step.
    StepTo(0.25);
    EXPECT_NEAR(r->material()->GetFloat("_Alpha"), 0.5f, 1e-4);
    StepTo(0.6);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(panel->renderEnabled());
    EXPECT_TRUE(r->enabled()) << "a VRPanel hides by its alpha alone";
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_Alpha"), 0.0f);
}

// --- VREventPanel ---

// A subclass with its own alpha handling: every fade step passes through it.
class CountingEventPanel : public UI::VREventPanel {
  public:
    // The count rises only when the base class calls the setter virtually. A fade that wrote the
    // alpha directly would bypass this override and leave sets unchanged.
    void setAlpha(float value) override {
        ++sets;
        VREventPanel::setAlpha(value);
    }
    int sets = 0;
};

TEST_F(PanelsTest, VREventPanelSetsAlphaOnEveryChildAndSwitchesRenderersOnChange) {
    engine::GameObject* root = Obj("eventpanel");
    engine::GameObject* a = Obj("a");
    auto* ra = a->AddComponent<engine::MeshRenderer>();
    engine::GameObject* b = Obj("b");
    auto* rb = b->AddComponent<engine::SpriteRenderer>();
    engine::GameObject* missing = Obj("noRenderer");
    CountingEventPanel* panel = nullptr;
    {
        engine::World::AwakeBatch batch(*world);
        panel = root->AddComponent<CountingEventPanel>();
        panel->children = {a, b, missing};
    }
    EXPECT_EQ(panel->alpha(), 0) << "0 once first enabled";
    EXPECT_EQ(panel->sets, 1) << "through the overridable setter";
    EXPECT_TRUE(log.Contains("not add component"))
        << "a child without a renderer is logged and skipped";
    panel->FadeIn(0.5f);
    StepTo(0.25);
    EXPECT_NEAR(ra->material()->GetFloat("_Alpha"), 0.5f, 1e-4);
    EXPECT_NEAR(rb->material()->GetFloat("_Alpha"), 0.5f, 1e-4);
    // A quarter of a second is about 15 frames with one call each, on top of the one from
    // creation, so more than 10 shows that the fade uses the setter on every step and not just at
    // its ends.
    EXPECT_GT(panel->sets, 10);
    panel->setRenderEnabled(false);
    EXPECT_FALSE(ra->enabled());
    EXPECT_FALSE(rb->enabled());
    // The renderer is switched on behind the panel's back. The panel compares with its own flag,
    // already false, and so leaves the renderer as it is.
    ra->setEnabled(true);
    panel->setRenderEnabled(false);
    EXPECT_TRUE(ra->enabled()) << "the same value switches nothing";
}

// --- UIUtils and D3Utils ---

TEST_F(PanelsTest, UIUtilsFadeOutStartsNearOneFallsToZeroAndSwitchesOff) {
    engine::GameObject* obj = Obj("img");
    auto* image = obj->AddComponent<engine::Image>();
    image->color = engine::Color(1, 1, 1, 0.2f);
    int calls = 0;
    UI::UIUtils::FadeOut(image, 0.5f, [&] { ++calls; });
    EXPECT_FLOAT_EQ(image->color.a, 0.2f) << "the alpha is not set before the first step";
    // One frame into 0.5 s gives about 1 - 0.033 = 0.967. The old alpha of 0.2 is dropped at this
    // step, not at the call, unlike a Panel fade, which jumps at once.
    world->Step();
    EXPECT_GT(image->color.a, 0.9f);
    StepTo(0.25);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-4);
    StepTo(0.6);
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    EXPECT_FALSE(image->enabled());
    EXPECT_EQ(calls, 1);
}

TEST_F(PanelsTest, UIUtilsActsOnAButtonsImageOrRawImageAndNeverCallsBackWithNeither) {
    struct Case {
        const char* name;
        bool image, raw;
    };
    for (const Case c : {Case{"image", true, false}, Case{"raw image", false, true},
                         Case{"neither", false, false}}) {
        engine::GameObject* obj = Obj(c.name);
        engine::Image* image = c.image ? obj->AddComponent<engine::Image>() : nullptr;
        engine::RawImage* raw = c.raw ? obj->AddComponent<engine::RawImage>() : nullptr;
        auto* button = obj->AddComponent<engine::Button>();
        int calls = 0;
        // With neither graphic this call and the fade below have nothing to act on, and must
        // simply return.
        UI::UIUtils::SetAlpha(button, 0.4f);
        if (image) {
            EXPECT_FLOAT_EQ(image->color.a, 0.4f) << c.name;
        }
        if (raw) {
            EXPECT_FLOAT_EQ(raw->color.a, 0.4f) << c.name;
        }
        UI::UIUtils::FadeIn(button, 0.1f, [&] { ++calls; });
        // The cases share one world whose clock keeps running, so the wait is counted from here.
        // It lasts 0.2 s, twice the fade.
        const double t = world->time();
        StepTo(t + 0.2);
        EXPECT_EQ(calls, c.image || c.raw ? 1 : 0) << c.name;
        UI::UIUtils::SetVisibility(button, false);
        if (image) {
            EXPECT_FALSE(image->enabled()) << c.name;
        }
        if (raw) {
            EXPECT_FALSE(raw->enabled()) << c.name;
        }
    }
}

TEST_F(PanelsTest, D3UtilsFadesAnObjectWithItsColliderAndItsMainColourAlpha) {
    engine::GameObject* obj = Obj("cube");
    auto* r = obj->AddComponent<engine::MeshRenderer>();
    r->material()->setColor(engine::Color(0.3f, 0.6f, 0.9f, 1));
    auto* collider = obj->AddComponent<engine::BoxCollider>();
    // The object starts hidden, so the checks after FadeIn prove that the fade switches on both
    // renderer and collider before its first step.
    UI::D3Utils::SetVisibility(obj, false);
    EXPECT_FALSE(r->enabled());
    EXPECT_FALSE(collider->enabled());
    int calls = 0;
    UI::D3Utils::FadeIn(obj, 0.5f, [&] { ++calls; });
    EXPECT_TRUE(r->enabled());
    EXPECT_TRUE(collider->enabled());
    StepTo(0.25);
    EXPECT_EQ(r->material()->color(), engine::Color(0.3f, 0.6f, 0.9f, 0.5f));
    StepTo(0.6);
    EXPECT_EQ(calls, 1);
    // This fade starts at about 0.6 s and ends at about 1.1 s, so stopping at 1.2 catches its
    // callback. The counter is shared with the first fade, hence 2.
    UI::D3Utils::FadeOut(obj, 0.5f, [&] {
        ++calls;
        EXPECT_FALSE(collider->enabled()) << "renderer and collider are off before the callback";
    });
    StepTo(1.2);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(r->enabled());
    EXPECT_FLOAT_EQ(r->material()->color().a, 0.0f);
    // Texture helpers tolerate an object without a renderer.
    engine::GameObject* bare = Obj("bare");
    UI::D3Utils::SetTexture(bare, engine::Texture2D::Create(2, 2));
    EXPECT_EQ(UI::D3Utils::GetTexture(bare), nullptr);
    auto tex = engine::Texture2D::Create(2, 2);
    UI::D3Utils::SetTexture(obj, tex);
    EXPECT_EQ(UI::D3Utils::GetTexture(obj), tex);
    UI::D3Utils::SetVisibility(bare, true);  // no renderer, no collider: nothing happens
}

TEST_F(PanelsTest, AFadeOfADestroyedElementNeverCallsBack) {
    engine::GameObject* obj = Obj("img");
    auto* image = obj->AddComponent<engine::Image>();
    int calls = 0;
    UI::UIUtils::FadeIn(image, 0.5f, [&] { ++calls; });
    // Three frames are 0.05 s, so the object is destroyed well inside the fade. Running on to 1.0
    // passes the planned end at 0.5, where a surviving fade would have called back.
    world->RunFrames(3);
    world->Destroy(obj);
    StepTo(1.0);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace uitest
