/*
 * Copies a text-table entry into the 2D text and the text mesh on the same object, if present.
 * Each Update compares the table's language with the one remembered at the last look-up, so the
 * table is searched again only after a change.
 */
#include "app/ui/panels/table_text.h"

#include "app/settings/lang_manager.h"
#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "engine/ui2d/graphic.h"

namespace UI {

void TableText::Refresh() {
    const Services::LangManager* texts = Services::LangManager::Origin();
    if (!texts) return;
    _shownLanguage = texts->lang();
    // Set before the entry is known to exist, so a missing entry is not searched for again on
    // every frame.
    _looked = true;
    const std::optional<std::string> found = texts->GetText(id, index);
    if (!found) return;
    if (auto* label = gameObject().GetComponent<engine::Text>()) label->text = *found;
    if (auto* mesh = gameObject().GetComponent<engine::TextMesh>()) mesh->text = *found;
}

void TableText::OnEnable() {
    // A label switched on after a change of language shows the new words from its first frame.
    Update();
}

void TableText::Start() {
    Refresh();
}

void TableText::Update() {
    const Services::LangManager* texts = Services::LangManager::Origin();
    if (texts && (!_looked || texts->lang() != _shownLanguage)) Refresh();
}

TableText* FromTable(engine::GameObject& label, std::string id, int index) {
    auto* t = label.AddComponent<TableText>();
    t->id = std::move(id);
    t->index = index;
    t->Refresh();
    return t;
}

}  // namespace UI
