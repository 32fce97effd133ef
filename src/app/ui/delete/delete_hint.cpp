/*
 * Keeps a label's words in step with the delete page: Update compares the page's emptiness and the
 * language with those last shown, and calls Show only on a difference.
 */
#include "app/ui/delete/delete_hint.h"

#include <algorithm>

#include "app/settings/lang_manager.h"
#include "engine/core/game_object.h"
#include "engine/ui2d/graphic.h"

namespace UI {

// No page gives false, but a page without thumbnails gives true, since all_of holds for an empty
// list.
bool DeleteHint::empty() const {
    const SettingPanelDelete* p = page.get();
    if (!p) return false;
    const std::vector<int>& positions = p->indexList();
    return std::all_of(positions.begin(), positions.end(), [](int i) { return i < 0; });
}

void DeleteHint::Start() {
    Show();
}

void DeleteHint::Update() {
    const Services::LangManager* texts = Services::LangManager::Origin();
    if (!_shown || empty() != _shownEmpty || (texts && texts->lang() != _shownLanguage)) Show();
}

void DeleteHint::Show() {
    _shown = true;
    _shownEmpty = empty();
    const Services::LangManager* texts = Services::LangManager::Origin();
    if (!texts) return;
    // Noted before the lookup, so a missing entry is not looked up again every frame.
    _shownLanguage = texts->lang();
    const std::optional<std::string> found =
        texts->GetText(id, _shownEmpty ? emptyIndex : hintIndex);
    if (!found) return;
    if (auto* label = gameObject().GetComponent<engine::Text>()) label->text = *found;
}

}  // namespace UI
