#pragma once
// Forgets every application singleton and stand-in setting, so a test that starts the root
// begins from nothing. Header only: each application test executable includes what it uses.
#include "app/content/movie_file_manager.h"
#include "app/content/movie_list_loader.h"
#include "app/core/app_main.h"
#include "app/core/app_services.h"
#include "app/core/check_google_play_service.h"
#include "app/core/prefab_loader.h"
#include "app/core/sound_service.h"
#include "app/core/system_utils.h"
#include "app/settings/config.h"
#include "app/settings/lang_manager.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/resources.h"
#include "engine/core/application.h"
#include "platform/native_dialog/native_dialog.h"
#include "platform/service_check/google_service.h"

namespace apptest {

inline void ResetAppStatics() {
    Services::AppServices::Reset();
    Services::AppMain::Reset();
    Services::Config::Reset();
    Services::Config::SetHostSettingsOverride("");
    Services::LangManager::Reset();
    Services::CheckGooglePlayService::Reset();
    Services::SoundService<Types::SoundType>::Reset();
    Services::PrefabLoader::Reset();
    Services::SystemUtils::Reset();
    Services::MovieListLoader::Reset();
    Services::MovieFileManager::Reset();
    platform::NativeDialog::Reset();
    platform::GoogleService::Reset();
    engine::Application::ClearSystemLanguageOverride();
    engine::Resources::ClearCache();
    engine::AudioDevice::SetCurrent(nullptr);
}

}  // namespace apptest
