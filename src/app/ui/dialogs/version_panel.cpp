/*
 * Fills in the version label and switches a debug text off, each once, when its component is first
 * enabled.
 */
#include "app/ui/dialogs/version_panel.h"

#include "app/core/utils.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/ui2d/graphic.h"

namespace UI {

void VersionPanel::OnEnable() {
    if (_enabledOnce) return;
    _enabledOnce = true;
    if (engine::TextMesh* t = versionInfo.get()) t->text = "ver " + engine::Application::version();
}

void DebugText::OnEnable() {
    // Without this guard a later enable would switch off a text that code had turned on.
    if (_enabledOnce) return;
    _enabledOnce = true;
    _debugText = Services::Utils::GetComponent<engine::Text>(&gameObject());
    if (engine::Text* t = _debugText.get()) t->setEnabled(false);
}

}  // namespace UI
