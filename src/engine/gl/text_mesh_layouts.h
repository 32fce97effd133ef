#pragma once
// The laid-out glyphs of every text mesh drawn, kept between frames: a text mesh is laid out
// (and wrapped) again only when its text, size, spacing, alignment or wrap width changed, so a
// text that stands still costs a comparison per frame. Entries of text meshes that are gone or
// no longer drawn are dropped now and then.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/gl/font_atlas.h"

namespace engine {
class TextMesh;
}

namespace engine::gl {

class TextMeshLayouts {
  public:
    // Frames a text mesh may go undrawn before its layout is dropped.
    static constexpr uint64_t kKeepFrames = 120;

    // tm's layout at lineHeight units a line; made now only when something that shapes it changed.
    const TextLayout& For(const TextMesh& tm, float lineHeight, HAlign align, FontAtlas& fonts);
    // Once per frame, after drawing: ages the entries and drops stale ones now and then.
    void EndFrame();

    // Layouts made since the last EndFrame.
    int madeThisFrame() const { return _made; }
    size_t size() const { return _entries.size(); }

  private:
    struct Entry {
        std::weak_ptr<void> life;  // the text mesh's; expired once it is destroyed
        std::string text;
        float lineHeight = 0, lineSpacing = 0, wrapWidth = 0;
        HAlign align = HAlign::Left;
        uint64_t lastFrame = 0;
        TextLayout layout;
    };

    std::unordered_map<const TextMesh*, Entry> _entries;
    uint64_t _frame = 0;
    int _made = 0;
};

}  // namespace engine::gl
