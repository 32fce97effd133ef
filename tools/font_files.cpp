/*
 * Asks fontconfig for a bold Latin font and a Chinese one and returns their files in that order.
 * Each pattern goes to Match, which destroys it and copies what it needs out of the result.
 */
#include "tools/font_files.h"

#include <fontconfig/fontconfig.h>

#include <optional>

namespace demo {
namespace {

// Takes ownership of pattern.
std::optional<FontFile> Match(FcConfig* config, FcPattern* pattern) {
    if (!pattern) return std::nullopt;
    // FcFontMatch needs both substitutions done on the pattern first.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found) return std::nullopt;
    std::optional<FontFile> font;
    FcChar8* file = nullptr;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) {
        // The string belongs to found, so it is copied into the path before found is destroyed.
        font = FontFile{reinterpret_cast<const char*>(file), 0};
        int index = 0;
        if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) {
            font->faceIndex = index;
        }
    }
    FcPatternDestroy(found);
    return font;
}

FcPattern* ChinesePattern() {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
    if (!pattern) return nullptr;
    FcCharSet* characters = FcCharSetCreate();
    for (FcChar32 c : {0x4E2DU, 0x6D77U, 0x8DEFU, 0x9AD4U}) FcCharSetAddChar(characters, c);
    FcPatternAddCharSet(pattern, FC_CHARSET, characters);
    // The pattern holds its own reference to the set, so this one is released.
    FcCharSetDestroy(characters);
    return pattern;
}

}  // namespace

std::vector<FontFile> FindFontFiles() {
    std::vector<FontFile> fonts;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return fonts;
    for (FcPattern* pattern :
         {FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:bold")), ChinesePattern()}) {
        std::optional<FontFile> font = Match(config, pattern);
        if (!font) continue;
        bool known = false;
        // fontconfig offers its closest font when the wanted one is absent, so both requests can
        // yield the same file, which is listed once.
        for (const FontFile& f : fonts) known = known || f.path == font->path;
        if (!known) fonts.push_back(*font);
    }
    FcConfigDestroy(config);
    return fonts;
}

}  // namespace demo
