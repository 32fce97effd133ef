/*
 * Turns raw sheet settings into usable ones and writes the offset and alpha of a sheet to a
 * renderer. The warning flag belongs to the caller, so the size can be checked on each frame
 * change and still be logged once per component.
 */
#include "app/ui/panels/sprite_sheet.h"

#include "app/core/utils.h"
#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"

namespace UI::detail {

SheetSize UsableSheet(int col, int row, int total, const engine::Component& owner, bool& warned) {
    // For example, 0 columns, 4 rows and -2 frames become 1, 4 and 1, so callers can divide by the
    // columns and rows.
    SheetSize s{col < 1 ? 1 : col, row < 1 ? 1 : row, total < 1 ? 1 : total};
    if ((col < 1 || row < 1 || total < 1) && !warned) {
        warned = true;
        engine::Log::Warning(
            engine::Fmt("sprite sheet on {0}: {1} columns, {2} rows, {3} frames; each value below "
                        "1 is used as 1",
                        owner.gameObject().name(), col, row, total));
    }
    return s;
}

engine::Renderer* SheetRenderer(const engine::Component& owner) {
    return Services::Utils::GetComponent<engine::Renderer>(&owner.gameObject());
}

void SetSheetOffset(engine::Renderer* renderer, const engine::Vec2& offset) {
    if (renderer) renderer->material()->SetTextureOffset("_MainTex", offset);
}

void SetSheetAlpha(engine::Renderer* renderer, float alpha) {
    if (renderer) renderer->material()->SetFloat("_Alpha", alpha);
}

}  // namespace UI::detail
