// Text from outside (catalogue titles, the text table, push messages) laid out with the real
// fonts: any bytes, in any script, direction or emoji sequence, lay out to finite quads; wrapping
// loses or doubles no glyph; the measured width is the unwrapped layout's; caret stops and cuts
// fall on cluster boundaries inside the text. The first byte picks the wrap width.
#include <cmath>
#include <string>
#include <vector>

#include "engine/gl/font_atlas.h"
#include "fuzz_check.h"

// fontconfig keeps allocations for the life of the process; they are not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

engine::gl::FontAtlas& Fonts() {
    static engine::gl::FontAtlas* fonts = [] {
        auto* f = new engine::gl::FontAtlas();
        std::string error;
        f->Init(error);
        return f;
    }();
    return *fonts;
}

bool Finite(const engine::gl::GlyphQuad& q) {
    return std::isfinite(q.min.x) && std::isfinite(q.min.y) && std::isfinite(q.max.x) &&
           std::isfinite(q.max.y) && q.min.x <= q.max.x && q.min.y <= q.max.y;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scfuzz::QuietLog();
    engine::gl::FontAtlas& fonts = Fonts();
    if (fonts.fontCount() == 0 || size == 0 || size > 4096) return 0;
    const float wrap = static_cast<float>(data[0] % 8) * 0.75f;
    const std::string_view text = scfuzz::Text(data + 1, size - 1);

    engine::gl::TextLayout wrapped, one;
    fonts.Layout(text, 1.0f, 1.25f, engine::gl::HAlign::Center, wrap, wrapped);
    fonts.Layout(text, 1.0f, 1.25f, engine::gl::HAlign::Left, 0, one);
    for (const auto* l : {&wrapped, &one}) {
        for (const auto& q : l->quads) FUZZ_CHECK(Finite(q), "a glyph quad is finite");
        for (const auto& q : l->colorQuads) FUZZ_CHECK(Finite(q), "an emoji quad is finite");
        FUZZ_CHECK(std::isfinite(l->size.x) && std::isfinite(l->size.y) && l->size.x >= 0,
                   "the block's size is finite");
    }
    FUZZ_CHECK(wrapped.quads.size() == one.quads.size() &&
                   wrapped.colorQuads.size() == one.colorQuads.size(),
               "wrapping loses or doubles no glyph");
    const float width = fonts.Measure(text, 1.0f);
    FUZZ_CHECK(std::fabs(width - one.size.x) <= 1e-4f * (1 + width),
               "the measure is the unwrapped layout's width");

    const std::string_view first = text.substr(0, text.find('\n'));
    std::vector<engine::gl::CaretStop> stops;
    fonts.Carets(text, 1.0f, stops);
    FUZZ_CHECK(!stops.empty() && stops.front().byte == 0, "the first caret stop is the start");
    for (size_t i = 1; i < stops.size(); ++i)
        FUZZ_CHECK(stops[i].byte > stops[i - 1].byte, "caret stops step forward");
    FUZZ_CHECK(stops.back().byte == (stops.size() == 1 ? 0 : first.size()),
               "the last caret stop is the first line's end");
    for (const auto& s : stops) FUZZ_CHECK(std::isfinite(s.x), "a caret stop is finite");

    for (float part : {0.0f, 0.3f, 0.5f, 1.0f}) {
        const size_t fit = fonts.FitBytes(text, 1.0f, fonts.Measure(first, 1.0f) * part + 1e-3f);
        bool onStop = false;
        for (const auto& s : stops) onStop = onStop || s.byte == fit;
        FUZZ_CHECK(onStop, "a cut falls between clusters");
        if (part == 1.0f) FUZZ_CHECK(fit == stops.back().byte, "the whole line fits its width");
    }
    return 0;
}
