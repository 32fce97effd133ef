#pragma once
// What the two sprite-sheet components share: a sheet of col x row cells holding total frames,
// shown by moving the "_MainTex" offset of their object's renderer, and "_Alpha" on the same
// renderer. A sheet given 0 columns, rows or frames is used as 1 of each such, logged once, so a
// packaging slip shows the first cell instead of dividing by zero.
#include <string>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {
class Renderer;
}

namespace UI::detail {

struct SheetSize {
    int col = 1;
    int row = 1;
    int total = 1;
};

// col, row and total with every value below 1 raised to 1; warns once per `warned` flag.
SheetSize UsableSheet(int col, int row, int total, const engine::Component& owner, bool& warned);

// The renderer of the owner's object, logging "not add component" when it has none.
engine::Renderer* SheetRenderer(const engine::Component& owner);

// Sets "_MainTex" offset on the renderer, if any.
void SetSheetOffset(engine::Renderer* renderer, const engine::Vec2& offset);
void SetSheetAlpha(engine::Renderer* renderer, float alpha);

}  // namespace UI::detail
