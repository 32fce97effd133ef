// FontAtlas's layout: shaped paragraphs (kept between calls) broken into lines, each line put in
// visual order and turned into glyph quads; and the measures a caller cuts or points into text
// with.
#include <algorithm>

#include "engine/gl/font_atlas.h"

namespace engine::gl {
namespace {

// Breaks a shaped paragraph into lines no wider than wrapPx (0: no limit), calling
// emit(first, inkEnd, width) for each: clusters [first, inkEnd) are drawn (the line's trailing
// spaces are left out) and width is theirs.
template <class Emit>
void BreakLines(const ShapedParagraph& p, float wrapPx, Emit&& emit) {
    const auto n = static_cast<uint32_t>(p.clusters.size());
    uint32_t lineStart = 0, inkEnd = 0;
    float penX = 0;
    float inkX = 0;  // pen after the line's last non-space: trailing spaces take no width
    // The last place where the line may end: the next line would start at breakIndex, this one
    // would end its ink at breakInkEnd and be breakInk wide.
    bool haveBreak = false;
    uint32_t breakIndex = 0, breakInkEnd = 0;
    float breakInk = 0;
    auto next = [&](uint32_t first) {
        lineStart = first;
        inkEnd = first;
        penX = 0;
        inkX = 0;
        haveBreak = false;
    };
    for (uint32_t i = 0; i < n; ++i) {
        const ShapedCluster& c = p.clusters[i];
        if (wrapPx > 0 && i > lineStart && c.breakBefore) {
            haveBreak = true;
            breakIndex = i;
            breakInk = inkX;
            breakInkEnd = inkEnd;
        }
        // Spaces may hang past the edge; anything else that would cross it starts a new line.
        if (wrapPx > 0 && !c.space && penX > 0 && penX + c.advance > wrapPx) {
            if (haveBreak) {
                // What follows the last break goes to the next line and is laid out again.
                const uint32_t from = breakIndex;
                emit(lineStart, breakInkEnd, breakInk);
                next(from);
                i = from - 1;
                continue;
            }
            // One word wider than the line: it is broken here, between clusters.
            emit(lineStart, inkEnd, inkX);
            next(i);
        }
        penX += c.advance;
        if (!c.space) {
            inkX = penX;
            inkEnd = i + 1;
        }
    }
    emit(lineStart, inkEnd, inkX);
}

// The first line of text (up to a new line).
std::string_view FirstLine(std::string_view text) {
    return text.substr(0, text.find('\n'));
}

}  // namespace

const ShapedParagraph& FontAtlas::Shaped(std::string_view paragraph) {
    ++_uses;
    auto it = _shaped.find(paragraph);
    if (it != _shaped.end()) {
        it->second.lastUse = _uses;
        return it->second;
    }
    if (_shaped.size() >= kShapedKept) {
        // The half used longest ago goes.
        std::vector<uint64_t> uses;
        uses.reserve(_shaped.size());
        for (const auto& e : _shaped) uses.push_back(e.second.lastUse);
        auto middle = uses.begin() + static_cast<std::ptrdiff_t>(uses.size() / 2);
        std::nth_element(uses.begin(), middle, uses.end());
        const uint64_t keepFrom = *middle;
        for (auto e = _shaped.begin(); e != _shaped.end();)
            e = e->second.lastUse < keepFrom ? _shaped.erase(e) : std::next(e);
    }
    ShapedParagraph& p = _shaped.emplace(std::string(paragraph), ShapedParagraph{}).first->second;
    _shaper.Shape(paragraph, _fonts, p);
    p.lastUse = _uses;
    ++_shapedCount;
    return p;
}

void FontAtlas::Layout(std::string_view utf8, float lineHeight, float lineSpacing, HAlign align,
                       float wrapWidth, TextLayout& out) {
    out.quads.clear();
    out.colorQuads.clear();
    out.size = {0, 0};
    if (!Ready() || lineHeight <= 0) return;
    const float k = lineHeight / kPixelHeight;  // text units per atlas pixel
    const float advanceLine = lineHeight * (lineSpacing > 0 ? lineSpacing : 1.0f);
    const float wrapPx = wrapWidth > 0 ? wrapWidth / k : 0;
    int line = 0;
    float maxWidth = 0;

    size_t start = 0;
    for (;;) {
        const size_t end = utf8.find('\n', start);
        const std::string_view text = utf8.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const ShapedParagraph& p = Shaped(text);
        BreakLines(p, wrapPx, [&](uint32_t first, uint32_t inkEnd, float width) {
            maxWidth = std::max(maxWidth, width);
            float shift = 0;
            if (align == HAlign::Center) shift = -width * 0.5f;
            if (align == HAlign::Right) shift = -width;
            const float baseline = -(static_cast<float>(line) * advanceLine / k) - _ascent;
            ReorderLine(p, first, inkEnd, _visual);
            float pen = 0;
            for (uint32_t ci : _visual) {
                const ShapedCluster& c = p.clusters[ci];
                for (uint32_t j = c.firstGlyph; j < c.firstGlyph + c.glyphCount; ++j) {
                    const ShapedGlyph& sg = p.glyphs[j];
                    const Glyph& g = Get(sg.font, sg.id);
                    if (g.size.x > 0) {
                        GlyphQuad q;
                        const float x0 = pen + sg.offset.x + g.offset.x;
                        const float yTop = baseline + sg.offset.y - g.offset.y;
                        q.min = Vec2(x0, yTop - g.size.y) * k;
                        q.max = Vec2(x0 + g.size.x, yTop) * k;
                        q.uvMin = {g.uvMin.x, g.uvMax.y};
                        q.uvMax = {g.uvMax.x, g.uvMin.y};
                        q.min.x += shift * k;
                        q.max.x += shift * k;
                        (g.color ? out.colorQuads : out.quads).push_back(q);
                    }
                    pen += sg.advance;
                }
            }
            ++line;
        });
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    out.size = {maxWidth * k, static_cast<float>(line - 1) * advanceLine + lineHeight};
}

float FontAtlas::Measure(std::string_view utf8, float lineHeight) {
    if (!Ready() || lineHeight <= 0) return 0;
    float widest = 0;
    size_t start = 0;
    for (;;) {
        const size_t end = utf8.find('\n', start);
        const ShapedParagraph& p = Shaped(utf8.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start));
        BreakLines(p, 0,
                   [&](uint32_t, uint32_t, float width) { widest = std::max(widest, width); });
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return widest * lineHeight / kPixelHeight;
}

size_t FontAtlas::FitBytes(std::string_view utf8, float lineHeight, float maxWidth) {
    if (!Ready() || lineHeight <= 0) return 0;
    const float limit = maxWidth * kPixelHeight / lineHeight;
    const ShapedParagraph& p = Shaped(FirstLine(utf8));
    size_t fit = 0;
    float pen = 0;
    for (const ShapedCluster& c : p.clusters) {
        pen += c.advance;
        if (!c.space && pen > limit) break;
        fit = c.byteEnd;
    }
    return fit;
}

void FontAtlas::Carets(std::string_view utf8, float lineHeight, std::vector<CaretStop>& out) {
    out.clear();
    if (!Ready() || lineHeight <= 0) return;
    const float k = lineHeight / kPixelHeight;
    const ShapedParagraph& p = Shaped(FirstLine(utf8));
    const auto n = static_cast<uint32_t>(p.clusters.size());
    if (n == 0) {
        out.push_back({0, 0});
        return;
    }
    // Each cluster's left edge in visual order.
    out.resize(n + 1);
    ReorderLine(p, 0, n, _visual);
    float pen = 0;
    for (uint32_t ci : _visual) {
        out[ci].x = pen;
        pen += p.clusters[ci].advance;
    }
    const ShapedCluster& last = p.clusters[n - 1];
    out[n] = {last.byteEnd, (last.level & 1) ? out[n - 1].x : out[n - 1].x + last.advance};
    for (uint32_t i = 0; i < n; ++i) {
        const ShapedCluster& c = p.clusters[i];
        out[i].byte = c.byteStart;
        if (c.level & 1) out[i].x += c.advance;
    }
    for (CaretStop& s : out) s.x *= k;
}

}  // namespace engine::gl
