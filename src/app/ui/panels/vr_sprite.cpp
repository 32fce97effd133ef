/*
 * Moves the texture offset of the object's renderer to the cell of the current frame. Next and
 * Prev pick the frame and setCurrent stores and shows it. The sheet size is read again on each
 * call, so the owner may change it in between.
 */
#include "app/ui/panels/vr_sprite.h"

#include "app/ui/panels/sprite_sheet.h"
#include "engine/core/format.h"
#include "engine/core/log.h"

namespace UI {

void VRSprite::setAlpha(float value) {
    _alpha = value;
    detail::SetSheetAlpha(detail::SheetRenderer(*this), value);
}

void VRSprite::setCurrent(int value) {
    const detail::SheetSize s = detail::UsableSheet(col, row, total, *this, _sheetWarned);
    if (value >= s.total) value = s.total - 1;
    _current = value;
    // With 4 columns, 2 rows and 8 frames, frame 6 gives i 2, j 1 and the offset (0.5, 0.5).
    const int i = value % s.col;
    const int j = value / s.col;
    const engine::Vec2 offset(static_cast<float>(i) * (1.0f / static_cast<float>(s.col)),
                              static_cast<float>(j) * (1.0f / static_cast<float>(s.row)));
    detail::SetSheetOffset(detail::SheetRenderer(*this), offset);
    engine::Log::Info(engine::Fmt("VRSplite : ({0}, {1})", offset.x, offset.y));
}

void VRSprite::Next() {
    const detail::SheetSize s = detail::UsableSheet(col, row, total, *this, _sheetWarned);
    // The test uses the corrected total, so a total of 0 counts as one frame and stays on frame 0.
    setCurrent(_current + 1 >= s.total ? 0 : _current + 1);
}

void VRSprite::Prev() {
    const detail::SheetSize s = detail::UsableSheet(col, row, total, *this, _sheetWarned);
    setCurrent(_current <= 0 ? s.total - 1 : _current - 1);
}

}  // namespace UI
