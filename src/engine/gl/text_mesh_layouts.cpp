/*
 * Caches one laid-out text per text mesh address. For returns the stored layout while its inputs
 * match and otherwise has the font atlas fill it again; EndFrame moves the frame count that
 * entries are aged by.
 */
#include "engine/gl/text_mesh_layouts.h"

#include "engine/render/renderer.h"

namespace engine::gl {

const TextLayout& TextMeshLayouts::For(const TextMesh& tm, float lineHeight, HAlign align,
                                       FontAtlas& fonts) {
    Entry& e = _entries[&tm];
    e.lastFrame = _frame;
    // A new text mesh at the address of a destroyed one has a life of its own.
    std::weak_ptr<void> life = tm.LifeToken();
    // Neither token ordering before the other means they share one owner; a new entry's empty
    // token counts as expired.
    const bool same = !e.life.expired() && !e.life.owner_before(life) && !life.owner_before(e.life);
    if (same && e.text == tm.text && e.lineHeight == lineHeight &&
        e.lineSpacing == tm.lineSpacing && e.wrapWidth == tm.wrapWidth && e.align == align)
        return e.layout;
    e.life = std::move(life);
    e.text = tm.text;
    e.lineHeight = lineHeight;
    e.lineSpacing = tm.lineSpacing;
    e.wrapWidth = tm.wrapWidth;
    e.align = align;
    fonts.Layout(e.text, lineHeight, tm.lineSpacing, align, tm.wrapWidth, e.layout);
    ++_made;
    return e.layout;
}

void TextMeshLayouts::EndFrame() {
    _made = 0;
    ++_frame;
    // An entry last used at frame 1 outlives the sweep at 120 (age 119) and goes at 240.
    if (_frame % kKeepFrames != 0) return;
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second.life.expired() || _frame - it->second.lastFrame > kKeepFrames)
            it = _entries.erase(it);
        else
            ++it;
    }
}

}  // namespace engine::gl
