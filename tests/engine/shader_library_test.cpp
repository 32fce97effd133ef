// The application's shader registrations as data: what is accepted, what is refused with a
// warning, and when the GL side is told to look again.
#include "engine/render/shader_library.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

using namespace engine;

namespace {

// Registers shader definitions in a library that is static and so shared by all tests in the
// process, which is why it is cleared both before and after each one. Register answers with a
// bool, the revision shows whether the contents changed, and LogCapture collects the warnings that
// explain a refusal.
class ShaderLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override { ShaderLibrary::Clear(); }
    void TearDown() override { ShaderLibrary::Clear(); }

    // The source is fixed, so two results differ only in name and properties, and a test can
    // change one of them at a time.
    static ShaderDefinition Look(const char* name, std::vector<ShaderProperty> props) {
        ShaderDefinition d;
        d.name = name;
        d.source = "vec4 Shade(vec4 base) { return base; }";
        d.properties = std::move(props);
        return d;
    }
};

TEST_F(ShaderLibraryTest, RegisteringAgainChangesNothingButAChangedLookReplacesTheOld) {
    ASSERT_TRUE(ShaderLibrary::Register(Look("Test/Glow", {ShaderProperty::Float("_Glow", 1)})));
    const uint64_t rev = ShaderLibrary::revision();
    ASSERT_TRUE(ShaderLibrary::Register(Look("Test/Glow", {ShaderProperty::Float("_Glow", 1)})));
    EXPECT_EQ(ShaderLibrary::revision(), rev) << "a repeated start-up registration is free";
    EXPECT_EQ(ShaderLibrary::definitions().size(), 1u);

    // Only the default value differs, 2 instead of 1. That is enough to count as a changed look,
    // and it replaces the entry under the same name instead of adding a second one.
    ASSERT_TRUE(ShaderLibrary::Register(Look("Test/Glow", {ShaderProperty::Float("_Glow", 2)})));
    EXPECT_GT(ShaderLibrary::revision(), rev);
    // Stops the test before the next line would dereference a null pointer.
    ASSERT_NE(ShaderLibrary::Find("Test/Glow"), nullptr);
    EXPECT_EQ(ShaderLibrary::Find("Test/Glow")->properties[0].defaultFloat, 2);
    EXPECT_EQ(ShaderLibrary::definitions().size(), 1u);
    EXPECT_EQ(ShaderLibrary::Find("Test/Other"), nullptr);
}

TEST_F(ShaderLibraryTest, RefusesPropertiesThatCannotBeUniforms) {
    struct Case {
        const char* property;
        bool accepted;
    };
    // Digits are fine after the first character and a leading underscore is optional. GLSL
    // reserves names that start with gl_ or contain a double underscore. _Color, _Alpha and
    // _MainTex are well formed and still refused.
    const Case cases[] = {
        {"_Overlay", true},     {"_Tex2", true},      {"plain", true},   {"2nd", false},
        {"gl_Position", false}, {"_A__B", false},     {"_Color", false}, {"_Alpha", false},
        {"_MainTex", false},    {"_Bad-Name", false}, {"", false},       {"_X;uniform", false},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so a warning from an earlier one cannot satisfy the
        // check.
        engine::LogCapture log;
        bool ok =
            ShaderLibrary::Register(Look("Test/Case", {ShaderProperty::Float(c.property, 0)}));
        EXPECT_EQ(ok, c.accepted) << c.property;
        if (!c.accepted) {
            EXPECT_TRUE(log.ContainsPart("shader Test/Case is not registered")) << c.property;
        }
    }
    engine::LogCapture log;
    EXPECT_FALSE(ShaderLibrary::Register(Look("", {})));
    EXPECT_TRUE(log.Contains("a shader without a name is not registered"));
}

TEST_F(ShaderLibraryTest, AtMostSevenTexturesBesideTheMainOne) {
    std::vector<ShaderProperty> props;
    for (int i = 0; i < 7; ++i)
        props.push_back(ShaderProperty::Texture("_Tex" + std::to_string(i)));
    // Seven is exactly the limit. Look takes the list by value, so props keeps its seven entries
    // and grows to eight for the refusal.
    EXPECT_TRUE(ShaderLibrary::Register(Look("Test/Seven", props)));
    props.push_back(ShaderProperty::Texture("_Tex7"));
    engine::LogCapture log;
    EXPECT_FALSE(ShaderLibrary::Register(Look("Test/Eight", props)));
    EXPECT_TRUE(log.ContainsPart("more than 7 textures"));
    // A refused definition leaves nothing behind under its name.
    EXPECT_EQ(ShaderLibrary::Find("Test/Eight"), nullptr);
}

}  // namespace
