/*
 * Keeps the process-wide list of shader definitions and decides what may enter it. The
 * ShaderProperty modifiers return changed copies, so calls chain and leave the original alone.
 * Register checks a finished definition, holds the result of ShaderVariantCount against the limit,
 * then adds or replaces by name. Find and definitions expose the stored objects themselves, and
 * revision tells a reader when to look again.
 */
#include "engine/render/shader_library.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {
namespace {

struct State {
    std::vector<ShaderDefinition> definitions;
    uint64_t revision = 1;
};

State& Shared() {
    static State state;
    return state;
}

// GLSL reserves names that start with "gl_" or contain a double underscore. "_Glow2" passes;
// "2Glow" and "_Glow__2" do not.
bool IsUniformName(std::string_view n) {
    if (n.empty() || (n[0] >= '0' && n[0] <= '9')) return false;
    if (n.starts_with("gl_") || n.find("__") != std::string_view::npos) return false;
    return std::all_of(n.begin(), n.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

}  // namespace

ShaderProperty ShaderProperty::Float(std::string name, float defaultValue) {
    ShaderProperty p;
    p.name = std::move(name);
    p.type = Type::Float;
    p.defaultFloat = defaultValue;
    return p;
}

ShaderProperty ShaderProperty::Colour(std::string name, const Color& defaultValue) {
    ShaderProperty p;
    p.name = std::move(name);
    p.type = Type::Color;
    p.defaultColor = defaultValue;
    return p;
}

ShaderProperty ShaderProperty::Texture(std::string name) {
    ShaderProperty p;
    p.name = std::move(name);
    p.type = Type::Texture;
    return p;
}

ShaderProperty ShaderProperty::WithKeyword(std::string keywordName) const {
    ShaderProperty p = *this;
    p.keyword = std::move(keywordName);
    return p;
}

ShaderProperty ShaderProperty::AsSteps(int count) const {
    ShaderProperty p = *this;
    p.steps = count;
    return p;
}

ShaderProperty ShaderProperty::AsSwitch() const {
    ShaderProperty p = *this;
    p.switches = true;
    return p;
}

uint32_t ShaderVariantCount(const ShaderDefinition& definition) {
    uint64_t n = 1;
    for (const ShaderProperty& p : definition.properties) {
        if (p.type == ShaderProperty::Type::Texture) n *= 2;
        if (p.switches) n *= 2;
        if (p.steps > 0) n *= static_cast<uint64_t>(p.steps);
        // Leaving once the limit is passed keeps n from overflowing: it starts each turn at 65536
        // at most, and one property multiplies it by less than 2^33. Two textures, a switch and a
        // 3-step float give 2 x 2 x 2 x 3 = 24.
        if (n > ShaderLibrary::kMaxVariants) return ShaderLibrary::kMaxVariants + 1;
    }
    return static_cast<uint32_t>(n);
}

bool ShaderLibrary::Register(ShaderDefinition definition) {
    if (definition.name.empty()) {
        Log::Warning("a shader without a name is not registered");
        return false;
    }
    int textures = 0;
    for (const ShaderProperty& p : definition.properties) {
        if (!IsUniformName(p.name) || p.name == "_Color" || p.name == "_Alpha" ||
            p.name == "_MainTex") {
            Log::Warning(Fmt("shader {0} is not registered: {1} cannot be one of its properties",
                             definition.name, p.name));
            return false;
        }
        if (p.type == ShaderProperty::Type::Texture) ++textures;
        // Steps of 0 mean unmarked and pass; 1 would leave nothing to pick, and ShaderVariantCount
        // would silently skip a negative count.
        if ((p.steps != 0 || p.switches) &&
            (p.type != ShaderProperty::Type::Float || p.steps < 0 || p.steps == 1)) {
            Log::Warning(Fmt("shader {0} is not registered: {1} cannot pick programs",
                             definition.name, p.name));
            return false;
        }
    }
    if (ShaderVariantCount(definition) > kMaxVariants) {
        Log::Warning(
            Fmt("shader {0} is not registered: its textures, steps and switches make "
                "more than {1} programs",
                definition.name, kMaxVariants));
        return false;
    }
    // Eight textures make only 2^8 = 256 programs and get past the limit above, so their number
    // needs its own check.
    if (textures > kMaxTextures) {
        Log::Warning(Fmt("shader {0} is not registered: more than {1} textures", definition.name,
                         kMaxTextures));
        return false;
    }
    State& s = Shared();
    auto it = std::find_if(s.definitions.begin(), s.definitions.end(),
                           [&](const ShaderDefinition& d) { return d.name == definition.name; });
    if (it != s.definitions.end()) {
        if (*it == definition) return true;  // registering again at a restart changes nothing
        *it = std::move(definition);
    } else {
        s.definitions.push_back(std::move(definition));
    }
    ++s.revision;
    return true;
}

// The pointer reaches into the shared vector: adding another shader may move the elements and
// Clear destroys them, so look the name up again rather than keep it.
const ShaderDefinition* ShaderLibrary::Find(std::string_view name) {
    for (const ShaderDefinition& d : Shared().definitions)
        if (d.name == name) return &d;
    return nullptr;
}

const std::vector<ShaderDefinition>& ShaderLibrary::definitions() {
    return Shared().definitions;
}

uint64_t ShaderLibrary::revision() {
    return Shared().revision;
}

void ShaderLibrary::Clear() {
    Shared().definitions.clear();
    // The count keeps rising instead of restarting at 1, so the emptied list cannot pass for one
    // already seen.
    ++Shared().revision;
}

}  // namespace engine
