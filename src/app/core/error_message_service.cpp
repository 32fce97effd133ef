/*
 * Looks up the upgrade text by the device's language code and shows it in a native dialog, whose
 * answer callback opens the store page only on a positive answer.
 */
#include "app/core/error_message_service.h"

#include <string>

#include "app/settings/lang_manager.h"
#include "app/settings/language.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "platform/native_dialog/native_dialog.h"
#include "platform/store_page/store_page.h"

namespace Services {

void ErrorMessageService::ShowUpgradeMessage() {
    const std::string code = Language::GetCode(engine::Application::systemLanguage(), "en");
    LangManager* texts = LangManager::Origin();
    std::optional<std::string> message;
    if (texts) message = texts->GetText(code, kUpgradeTextId, 0);
    // Empty when there is no LangManager or it returns no text; either way no dialog appears.
    if (!message) {
        engine::Log::Info("message is null");
        return;
    }
    // Show takes no label, so it is set first.
    platform::NativeDialog::SetPositiveButton(kUpgradeButton);
    platform::NativeDialog::Show(*message, [](platform::DialogAnswer answer) {
        if (answer == platform::DialogAnswer::Positive) platform::StorePage::Open();
    });
}

}  // namespace Services
