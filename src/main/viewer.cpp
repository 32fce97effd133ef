#include "main/viewer.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "app/camera/smartphone_vr.h"
#include "app/content/movie_list_loader.h"
#include "app/core/app_main.h"
#include "app/core/scenes/scene_manager.h"
#include "app/menu/stage_manager.h"
#include "app/player/movie_player.h"
#include "app/player/player_rig.h"
#include "app/templates/app_shaders.h"
#include "app/templates/camera_rig_template.h"
#include "app/templates/player_templates.h"
#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/video/media_module_loader.h"

namespace {

// A local file opens in milliseconds; this only bounds a file on a stalled disk.
constexpr auto kProbeLimit = std::chrono::seconds(10);

// The viewer's player object, replaced by a dropped file.
struct ViewerPlayer {
    engine::Ref<engine::GameObject> player;
};

Scene::MoviePlayer* StartPlayer(engine::World& world, const std::string& path,
                                const engine::video::LayoutOverrides& layout) {
    engine::GameObject* go = engine::Templates::Instantiate("Prefabs/MoviePlayer");
    auto* player = go ? go->GetComponent<Scene::MoviePlayer>() : nullptr;
    if (!player) {
        engine::Log::Error("no template Prefabs/MoviePlayer");
        return nullptr;
    }
    world.services().Get<ViewerPlayer>().player = go;
    engine::Log::Info(engine::Fmt("playing {0}", path));
    player->PlayFile(path, layout);
    return player;
}

}  // namespace

std::optional<engine::video::StereoLayout> ParseLayout(const std::string& name) {
    if (name == "mono") return engine::video::StereoLayout::Mono;
    if (name == "top-bottom") return engine::video::StereoLayout::TopBottom;
    if (name == "side-by-side") return engine::video::StereoLayout::SideBySide;
    return std::nullopt;
}

std::optional<ProjectionOption> ParseProjectionOption(const std::string& value) {
    const size_t colon = value.find(':');
    auto projection = engine::video::ParseProjection(value.substr(0, colon));
    if (!projection) return std::nullopt;
    ProjectionOption option{*projection, std::nullopt};
    if (colon == std::string::npos) return option;
    if (*projection != engine::video::Projection::Fisheye &&
        *projection != engine::video::Projection::DualFisheye) {
        return std::nullopt;
    }
    const std::string digits = value.substr(colon + 1);
    if (digits.empty() || digits.size() > 3 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const float fov = static_cast<float>(std::stoi(digits));
    if (fov < engine::video::kMinFisheyeFov || fov > engine::video::kMaxFisheyeFov) return std::nullopt;
    option.fovDegrees = fov;
    return option;
}

std::string ProbeMovie(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return "no such file or folder";
    if (fs::is_directory(status)) {
        if (!fs::exists(fs::path(path) / "manifest.json", ec)) {
            return "a folder without a manifest.json (a branching movie holds one)";
        }
        // The loader logs what is wrong with it into the log file; standard error gets the one
        // line of ours.
        engine::Log::SetConsole(false);
        const bool playable = Services::MovieListLoader::CheckManifest(path).has_value();
        engine::Log::SetConsole(true);
        if (!playable) {
            return "the branching movie's manifest.json is broken or names a missing section";
        }
        return {};
    }
    if (access(path.c_str(), R_OK) != 0) return "cannot be read (permission denied)";

    // Without the movie module no file plays; say that rather than blame the file.
    std::string moduleError;
    if (!engine::video::LoadMediaModule(moduleError)) return moduleError;
    // The reason goes out as one line of ours; FFmpeg's own complaints about the file would only
    // repeat it across several.
    const engine::video::QuietMediaLog quiet;
    engine::video::VideoDecoder decoder;
    decoder.Open(path);
    const auto until = std::chrono::steady_clock::now() + kProbeLimit;
    while (std::chrono::steady_clock::now() < until) {
        decoder.WaitForPicture(std::chrono::milliseconds(100));
        while (auto event = decoder.PollEvent()) {
            if (event->type == engine::video::DecoderEventType::Error) {
                // The decoder names the file too; once is enough.
                std::string why = event->error;
                const std::string prefix = "cannot open " + path + ": ";
                if (why.starts_with(prefix)) why = why.substr(prefix.size());
                return engine::Fmt("not a playable movie ({0})", why);
            }
            if (event->type == engine::video::DecoderEventType::EndOfStream) {
                return "not a playable movie (it holds no picture)";
            }
        }
        if (decoder.Front()) return {};
    }
    return "not a playable movie (no picture within 10 s)";
}

void BuildViewer(engine::World& world, const ViewerOptions& options) {
    Services::RegisterShaders();
    Scene::RegisterPlayerTemplates();
    engine::GameObject* rig = CameraSet::BuildCameraRig(
        world, options.headMountedRig ? CameraSet::RigKind::HeadMounted : CameraSet::RigKind::Smartphone);
    rig->setSurviveSceneChange(true);
    Scene::PublishViewerRig(world, rig);
    // A viewer's mode: the head turns the view (touch mode would hold it still).
    if (auto* phone = rig->GetComponent<CameraSet::SmartphoneVR>()) {
        phone->SetViewModeAndHMDType(options.stereoView ? Types::SmartphoneVRHMDType::MultiLensVR
                                                        : Types::SmartphoneVRHMDType::SingleLensVR);
    }
    engine::video::LayoutOverrides layout;
    layout.stereo = options.layout;
    layout.projection = options.projection;
    layout.fovDegrees = options.fovDegrees;
    StartPlayer(world, options.path, layout);
}

void OpenDroppedFile(engine::World& world, const std::string& path) {
    engine::Log::Info(engine::Fmt("dropped {0}", path));
    if (std::string why = ProbeMovie(path); !why.empty()) {
        engine::Log::Error(engine::Fmt("cannot play {0}: {1}", path, why));
        return;
    }
    auto* viewer = world.services().Find<ViewerPlayer>();
    if (viewer && viewer->player) {
        world.Destroy(viewer->player.get());
        StartPlayer(world, path, {});
        return;
    }
    if (!Services::AppMain::Origin()) {
        engine::Log::Error(engine::Fmt("cannot play {0}: nothing to play it in", path));
        return;
    }
    // The catalogue run: the player scene takes the file as --play would, without the stage (a
    // pick from the menu unloads it too): nothing of it may stand in front of the movie.
    if (Motif::StageManager* stage = Motif::StageManager::Origin()) stage->Unload();
    Scene::SceneManager::ChangeScene(Scene::SceneName::MoviePlayer, [path](Interface::IScene* scene) {
        if (auto* player = dynamic_cast<Scene::MoviePlayer*>(scene)) player->PlayFile(path);
    });
}
