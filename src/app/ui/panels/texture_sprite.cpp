/*
 * Turns a frame number into a column and row of the sheet and moves the texture offset there. Next
 * and Prev wrap at the ends and pass the result to setCurrent, which stores the frame and looks up
 * the renderer again.
 */
#include "app/ui/panels/texture_sprite.h"

#include "app/ui/panels/sprite_sheet.h"

namespace UI {

void TextureSprite::OnEnable() {
    // Later enables keep the frame that was showing.
    if (_enabledOnce) return;
    _enabledOnce = true;
    setCurrent(0);
}

void TextureSprite::setAlpha(float value) {
    _alpha = value;
    detail::SetSheetAlpha(detail::SheetRenderer(*this), value);
}

void TextureSprite::setCurrent(int value) {
    const detail::SheetSize s = detail::UsableSheet(col, row, total, *this, _sheetWarned);
    if (value >= s.total) value = s.total - 1;
    _current = value;
    int i = 0, j = 0;
    // With 4 columns and 2 rows, frame 5 gives i 1, j 1 by Column and i 2, j 1 by Row.
    if (direction == Direction::Column) {
        i = value % s.col;
        j = value / s.col;
    } else {
        i = value / s.row;
        j = value % s.row;
    }
    // Offsets grow upward from the bottom-left, so a top corner mirrors j: in the Column example j
    // goes from 1 to 0, giving the offset (0.25, 0).
    if (basePos == BasePosition::TopLeft || basePos == BasePosition::TopRight) j = s.row - 1 - j;
    if (basePos == BasePosition::TopRight || basePos == BasePosition::BottomRight)
        i = s.col - 1 - i;
    _renderer = detail::SheetRenderer(*this);
    detail::SetSheetOffset(
        _renderer.get(), engine::Vec2(static_cast<float>(i) * (1.0f / static_cast<float>(s.col)),
                                      static_cast<float>(j) * (1.0f / static_cast<float>(s.row))));
}

void TextureSprite::Next() {
    const detail::SheetSize s = detail::UsableSheet(col, row, total, *this, _sheetWarned);
    setCurrent(_current + 1 >= s.total ? 0 : _current + 1);
}

void TextureSprite::Prev() {
    const detail::SheetSize s = detail::UsableSheet(col, row, total, *this, _sheetWarned);
    setCurrent(_current <= 0 ? s.total - 1 : _current - 1);
}

}  // namespace UI
