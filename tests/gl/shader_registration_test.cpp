// Looks registered as data draw as their programs say: a look the test itself registers, with a
// float, a colour behind a keyword and a texture; registering after the renderer is up, changing
// a look, a look that does not build, and a name nobody registered. Programs are built by the
// first draw that needs them, and only then.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_library.h"
#include "gl_test_support.h"

using namespace engine;
using gltest::Near;
using gltest::Pixel;

namespace {

int LinesWith(const engine::LogCapture& log, const std::string& part) {
    int n = 0;
    for (const std::string& line : log.Texts()) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// Left of "_Split" the quad shows "_Tint" (only while "_TINT" is on), right of it the base
// colour times "_Pattern" when one is set.
const char* kSplitBody = R"(
vec4 Shade(vec4 base) {
    if (vUV.x < _Split) return _Tint;
    return _Pattern_Bound ? texture(_Pattern, vUV) * base : base;
}
)";

class ShaderRegistration : public gltest::SceneTest {
  protected:
    void TearDown() override {
        // Back to the application's looks alone for the next test.
        ShaderLibrary::Clear();
        gltest::SceneTest::TearDown();
    }
    static ShaderDefinition Split(const char* body = kSplitBody) {
        ShaderDefinition d;
        d.name = "Test/Split";
        d.source = body;
        d.properties = {ShaderProperty::Float("_Split", 0.5f),
                        ShaderProperty::Colour("_Tint", Color::black).WithKeyword("_TINT"),
                        ShaderProperty::Texture("_Pattern")};
        return d;
    }
    std::shared_ptr<Material> Quad(const std::string& shader) {
        auto m = Material::Create(shader);
        m->setColor(Color::blue);
        Mesh("Quad", engine::Mesh::Quad(4, 2), {0, 0, 6}, m);
        return m;
    }
    static constexpr Vec3 kLeft{-1.5f, 0, 6};
    static constexpr Vec3 kRight{1.5f, 0, 6};
};

TEST_F(ShaderRegistration, ARegisteredLookDrawsWithItsPropertiesAndDefaults) {
    auto m = Quad("Test/Split");
    Frames(1);
    // Registered after the renderer started: taken up at the next frame.
    ASSERT_TRUE(ShaderLibrary::Register(Split()));
    Draw();
    EXPECT_TRUE(Near(AtWorld(kLeft), {0, 0, 0}, 3)) << "_Tint at its default";
    EXPECT_TRUE(Near(AtWorld(kRight), {0, 0, 255}, 3)) << "no _Pattern: the base colour";

    m->SetColor("_Tint", Color::red);
    Draw();
    EXPECT_TRUE(Near(AtWorld(kLeft), {0, 0, 0}, 3)) << "_Tint counts only with its keyword";
    m->EnableKeyword("_TINT");
    Draw();
    EXPECT_TRUE(Near(AtWorld(kLeft), {255, 0, 0}, 3));

    m->SetFloat("_Split", 1.0f);
    Draw();
    EXPECT_TRUE(Near(AtWorld(kRight), {255, 0, 0}, 3)) << "_Split moved across the whole quad";

    m->SetFloat("_Split", 0.0f);
    m->setColor(Color::white);
    m->SetTexture("_Pattern", Texture2D::Create(2, 2, Color::green));
    Draw();
    EXPECT_TRUE(Near(AtWorld(kLeft), {0, 255, 0}, 3)) << "_Pattern on its own texture unit";
}

TEST_F(ShaderRegistration, AChangedLookIsRebuiltAndABrokenOneDrawsUnlit) {
    ASSERT_TRUE(ShaderLibrary::Register(Split()));
    auto m = Quad("Test/Split");
    m->SetFloat("_Split", 0.0f);
    Frames(1);
    Draw();
    EXPECT_TRUE(Near(AtWorld(kLeft), {0, 0, 255}, 3));

    ASSERT_TRUE(ShaderLibrary::Register(Split(R"(
vec4 Shade(vec4 base) { return vec4(1.0, 1.0, 0.0, 1.0); }
)")));
    Draw();
    EXPECT_TRUE(Near(AtWorld(kLeft), {255, 255, 0}, 3)) << "the new body";

    engine::LogCapture log;
    ASSERT_TRUE(ShaderLibrary::Register(Split("vec4 Shade(vec4 base) { return nonsense; }")));
    Draw();
    EXPECT_TRUE(log.ContainsPart("shader Test/Split does not build; drawn unlit"));
    EXPECT_TRUE(log.ContainsPart("unknown shader Test/Split; drawn unlit"));
    EXPECT_TRUE(Near(AtWorld(kLeft), {0, 0, 255}, 3)) << "unlit: the colour";
    Draw();
    EXPECT_EQ(log.Count("unknown shader Test/Split; drawn unlit"), 1) << "said once";
}

TEST_F(ShaderRegistration, NamesNobodyRegisteredDrawUnlitAndAreNamedOnce) {
    ShaderLibrary::Clear();  // not even the application's looks
    engine::LogCapture log;
    Quad("Spherecast/Thumbnail");
    Frames(1);
    Draw();
    Draw();
    EXPECT_TRUE(Near(AtWorld(kLeft), {0, 0, 255}, 3));
    EXPECT_EQ(log.Count("unknown shader Spherecast/Thumbnail; drawn unlit"), 1);
}

// Which programs exist after the first frame of a scene: the unlit one everything falls back to
// is there from the start, every other look, the text look and the lens program only once a
// draw has needed them. A second frame builds nothing more.
TEST_F(ShaderRegistration, ProgramsAreBuiltByTheirFirstDraw) {
    struct Case {
        const char* what;
        const char* shader;  // the quad's look; null for no quad
        float alpha;         // the quad's "_Alpha"
        bool text;
        bool stereo;
        int64_t programs;
    };
    const std::vector<Case> cases = {
        {"an empty view", nullptr, 1, false, false, 1},
        {"the fallback look", BuiltinShaders::kUnlit, 1, false, false, 1},
        {"the lit look", BuiltinShaders::kStandard, 1, false, false, 2},
        {"a registered look", "Test/Split", 1, false, false, 2},
        {"a registered look faded out", "Test/Split", 0, false, false, 1},
        {"a sprite look", BuiltinShaders::kSprite, 1, false, false, 2},
        {"text", nullptr, 1, true, false, 2},
        {"stereo: the lens", BuiltinShaders::kUnlit, 1, false, true, 2},
        {"stereo, text and a registered look", "Test/Split", 1, true, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world and renderer for each case.
        TearDown();
        world.reset();
        world = std::make_unique<World>();
        SetUp();
        // Every application look is registered, and so is the test's; none is drawn yet.
        ASSERT_TRUE(ShaderLibrary::Register(Split()));
        if (c.shader) {
            auto m = Quad(c.shader);
            m->SetFloat("_Alpha", c.alpha);
            m->SetFloat("_Split", 0.0f);
        }
        if (c.text) {
            GameObject* o = world->CreateObject("Label");
            o->transform().setPosition({0, 2, 6});
            auto* t = o->AddComponent<TextMesh>();
            t->text = "Hello";
            t->characterSize = 0.5f;
        }
        Frames(1);
        RenderOutput out;
        out.stereo = c.stereo;
        out.eyeTextureScale = 1;
        EXPECT_EQ(renderer->resourceCounts().programs, 1) << "before the first frame";
        Draw(out);
        EXPECT_EQ(renderer->resourceCounts().programs, c.programs);
        if (c.shader && std::string(c.shader) == "Test/Split" && c.alpha > 0 && !c.stereo) {
            EXPECT_TRUE(Near(AtWorld(kRight), {0, 0, 255}, 3))
                << "drawn in the frame that built it";
        }
        Draw(out);
        EXPECT_EQ(renderer->resourceCounts().programs, c.programs) << "built once";
    }
}

TEST_F(ShaderRegistration, ABrokenLookIsTriedOnceAndAFixedOneIsBuiltWhenDrawn) {
    engine::LogCapture log;
    ASSERT_TRUE(ShaderLibrary::Register(Split("vec4 Shade(vec4 base) { return nonsense; }")));
    auto m = Quad(BuiltinShaders::kUnlit);
    Frames(1);
    Draw();
    EXPECT_EQ(log.Count("shader Test/Split does not build; drawn unlit"), 0)
        << "registered but not drawn: not built";

    m->setShader("Test/Split");
    Draw();
    Draw();
    Draw();
    EXPECT_EQ(LinesWith(log, "shader Test/Split does not build; drawn unlit"), 1) << "logged once";
    EXPECT_TRUE(Near(AtWorld(kLeft), {0, 0, 255}, 3)) << "unlit: the colour";
    EXPECT_EQ(renderer->resourceCounts().programs, 1) << "only the fallback";

    // The same name registered again with a body that builds: built at its next draw.
    ASSERT_TRUE(ShaderLibrary::Register(Split(R"(
vec4 Shade(vec4 base) { return vec4(1.0, 1.0, 0.0, 1.0); }
)")));
    Draw();
    EXPECT_TRUE(Near(AtWorld(kLeft), {255, 255, 0}, 3)) << "the fixed body";
    EXPECT_EQ(renderer->resourceCounts().programs, 2);
    EXPECT_EQ(LinesWith(log, "shader Test/Split does not build"), 1);

    // Changed again: the old program goes, the new one is built when drawn.
    ASSERT_TRUE(ShaderLibrary::Register(Split(R"(
vec4 Shade(vec4 base) { return vec4(0.0, 1.0, 1.0, 1.0); }
)")));
    Draw();
    EXPECT_TRUE(Near(AtWorld(kLeft), {0, 255, 255}, 3)) << "rebuilt";
    EXPECT_EQ(renderer->resourceCounts().programs, 2) << "the changed look's old program dropped";
}

}  // namespace

namespace {

// "_Pick" (three steps) chooses red, green or blue; "_Glow" adds white when it is not 0. Each is
// initialised into a `const`, which compiles only where the program sees a constant: a program
// per key, with no branch left for the rasteriser to run on both sides.
const char* kPickBody = R"(
vec4 Shade(vec4 base) {
    const float pick = _Pick;
    const bool glow = _Glow_On;
    const bool pattern = _Pattern_Bound;
    vec4 c = pick < 0.5 ? vec4(1.0, 0.0, 0.0, 1.0) : pick < 1.5 ? vec4(0.0, 1.0, 0.0, 1.0)
                                                               : vec4(0.0, 0.0, 1.0, 1.0);
    if (glow) c.rgb += vec3(_Glow);
    if (pattern) c *= texture(_Pattern, vUV);
    return c;
}
)";

TEST_F(ShaderRegistration, SteppedFloatsSwitchesAndBoundTexturesEachPickAProgram) {
    ShaderDefinition pick;
    pick.name = "Test/Pick";
    pick.source = kPickBody;
    pick.properties = {ShaderProperty::Float("_Pick", 0).AsSteps(3),
                       ShaderProperty::Float("_Glow", 0).AsSwitch(),
                       ShaderProperty::Texture("_Pattern")};
    ASSERT_TRUE(ShaderLibrary::Register(pick));
    auto m = Quad("Test/Pick");
    Frames(1);
    struct Case {
        float pick;
        float glow;
        bool pattern;
        Pixel expected;
        int64_t programs;  // beside the unlit one built at the start
    };
    const std::vector<Case> cases = {
        {0, 0, false, {255, 0, 0}, 1},
        {1, 0, false, {0, 255, 0}, 2},
        {2, 0, false, {0, 0, 255}, 3},
        {1.2f, 0, false, {0, 255, 0}, 3},  // rounded to its step: no new program
        {7, 0, false, {0, 0, 255}, 3},     // held to the last step
        {-3, 0, false, {255, 0, 0}, 3},    // and to the first
        {0, 1, false, {255, 255, 255}, 4},
        {0, 0.25f, false, {255, 64, 64}, 4},  // the switch's value stays a uniform
        {2, 0, true, {0, 0, 0}, 5},           // a black pattern
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pick " << c.pick << " glow " << c.glow);
        m->SetFloat("_Pick", c.pick);
        m->SetFloat("_Glow", c.glow);
        m->SetTexture("_Pattern", c.pattern ? Texture2D::Create(2, 2, Color::black) : nullptr);
        Draw();
        EXPECT_TRUE(Near(AtWorld(kLeft), c.expected, 3));
        EXPECT_EQ(renderer->resourceCounts().programs, 1 + c.programs);
    }
}

TEST(ShaderLibraryVariants, OnlyFloatsPickProgramsAndTheirNumberIsBounded) {
    struct Case {
        const char* what;
        std::vector<ShaderProperty> properties;
        bool registered;
    };
    const std::vector<Case> cases = {
        {"a stepped float and a switch",
         {ShaderProperty::Float("_A", 0).AsSteps(4), ShaderProperty::Float("_B", 0).AsSwitch()},
         true},
        {"a colour cannot switch", {ShaderProperty::Colour("_C", Color::white).AsSwitch()}, false},
        {"a texture cannot step", {ShaderProperty::Texture("_T").AsSteps(2)}, false},
        {"one step is no choice", {ShaderProperty::Float("_A", 0).AsSteps(1)}, false},
        {"too many programs",
         {ShaderProperty::Float("_A", 0).AsSteps(300), ShaderProperty::Float("_B", 0).AsSteps(300)},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShaderDefinition d;
        d.name = "Test/Variants";
        d.source = "vec4 Shade(vec4 base) { return base; }";
        d.properties = c.properties;
        engine::LogCapture log;
        EXPECT_EQ(ShaderLibrary::Register(d), c.registered);
        EXPECT_EQ(log.ContainsPart("shader Test/Variants is not registered"), !c.registered);
        ShaderLibrary::Clear();
    }
}

}  // namespace
