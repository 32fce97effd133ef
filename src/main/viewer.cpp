#include "main/viewer.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "app/art/app_shaders.h"
#include "app/camera/smartphone_vr.h"
#include "app/content/movie_list_loader.h"
#include "app/core/app_main.h"
#include "app/core/prefab_loader.h"
#include "app/core/scenes/scene_manager.h"
#include "app/menu/stage_manager.h"
#include "app/player/movie_player.h"
#include "app/player/player_rig.h"
#include "app/templates/app_bootstrap.h"
#include "app/templates/camera_rig_template.h"
#include "engine/core/application.h"
#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/video/media_module_loader.h"
#include "main/resume_store.h"
#include "main/viewer_overlay.h"
#include "main/viewer_subtitles.h"
#include "platform/vr/head_pose.h"
#include "platform/vr/vr_layer.h"

namespace {

// A local file opens in milliseconds; this only bounds a file on a stalled disk.
constexpr auto kProbeLimit = std::chrono::seconds(10);
constexpr float kVolumeStep = 0.1f;
// A seek forward stops this far before the end, so the last seconds can still be seen.
constexpr int64_t kSeekEndMarginMs = 1000;

// The viewer's state for the run: the list, the player on show, and what the user set that
// outlives one file (the volume).
struct ViewerSession {
    std::vector<std::string> items;
    size_t index = 0;
    engine::video::LayoutOverrides layout;  // for the listed files
    bool audioSettled = false;
    std::optional<std::string> droppedEarly;  // dropped before the first file opened
    float volume = 1;
    bool muted = false;
    engine::Ref<engine::GameObject> player;
    bool lastNoted = false;  // "N" on the last file said so once
    // The file on show when it is a plain movie file (a branching folder's sections are not
    // resumed), and where each file was left.
    std::string currentFile;
    std::optional<ResumeStore> positions;
    engine::Ref<ViewerOverlay> overlay;
    bool scrubbing = false;
    engine::Ref<ViewerSubtitles> subtitles;
    std::string subtitleFile;  // --sub, for the first file of the list
};

void Note(ViewerSession& session, const std::string& text) {
    if (session.overlay) session.overlay->Note(text);
}

// Keeps where the file on show was left, or forgets it when it was seen to its end.
void NotePosition(ViewerSession& session) {
    if (!session.positions || session.currentFile.empty() || !session.player) return;
    auto* player = session.player->GetComponent<Scene::MoviePlayer>();
    auto* media = player && player->mediaPlayer ? player->mediaPlayer.get() : nullptr;
    if (!media || media->durationMs() <= 0) return;
    if (session.positions->Note(session.currentFile, media->positionMs(), media->durationMs())) {
        session.positions->Save();
    }
}

ViewerSession* Session(engine::World& world) {
    return world.services().Find<ViewerSession>();
}

Scene::MoviePlayer* CurrentPlayer(engine::World& world) {
    auto* session = Session(world);
    if (!session || !session->player) return nullptr;
    return session->player->GetComponent<Scene::MoviePlayer>();
}

engine::MediaPlayer* CurrentMedia(engine::World& world) {
    auto* player = CurrentPlayer(world);
    return player && player->mediaPlayer ? player->mediaPlayer.get() : nullptr;
}

OverlayState CurrentState(engine::World& world) {
    OverlayState s;
    auto* session = Session(world);
    auto* player = CurrentPlayer(world);
    auto* media = CurrentMedia(world);
    if (!session || !player || !media || !media->picture()) return s;
    s.playing = true;
    s.positionMs = media->positionMs();
    s.durationMs = media->durationMs();
    s.paused = player->userPaused() || player->showMenu();
    s.volumePercent = static_cast<int>(std::lround(session->volume * 100));
    s.muted = session->muted;
    return s;
}

void ApplyVolume(ViewerSession& session, engine::MediaPlayer* media) {
    if (media) media->setVolume(session.muted ? 0.0f : session.volume);
}

void OnLeave(engine::World& world, Scene::MoviePlayer::LeaveReason why);

void BuildSubtitles(engine::World& world, ViewerSession& session) {
    session.subtitles = ViewerSubtitles::Build(world);
    session.subtitles->media = [&world]() -> const engine::MediaPlayer* {
        return CurrentMedia(world);
    };
    session.subtitles->head = []() -> engine::Transform* {
        auto* rig = Scene::PlayerRig();
        return rig && rig->centerCamera ? &rig->centerCamera->transform() : nullptr;
    };
    session.subtitles->note = [&session](const std::string& text) { Note(session, text); };
}

void OpenSubtitles(ViewerSession& session, const std::string& path) {
    if (!session.subtitles) return;
    const bool first = !session.items.empty() && session.items[session.index] == path;
    session.subtitles->Open(path, first && session.index == 0 ? session.subtitleFile : "");
}

void StartPlayer(engine::World& world, ViewerSession& session, const std::string& path,
                 const engine::video::LayoutOverrides& layout, bool paused) {
    NotePosition(session);
    if (session.player) world.Destroy(session.player.get());
    session.player = nullptr;
    std::error_code ec;
    session.currentFile = std::filesystem::is_directory(path, ec) ? std::string() : path;
    engine::GameObject* go = Services::InstantiateTemplate(Scene::SceneName::MoviePlayer);
    auto* player = go ? go->GetComponent<Scene::MoviePlayer>() : nullptr;
    if (!player) {
        engine::Log::Error(
            engine::Fmt("no template {0}", Services::TemplatePath(Scene::SceneName::MoviePlayer)));
        return;
    }
    session.player = go;
    session.lastNoted = false;
    // Posted: the player calls it from its own fade, which must not see itself replaced.
    player->onLeave = [&world](Scene::MoviePlayer::LeaveReason why) {
        world.Post([&world, why] { OnLeave(world, why); });
    };
    ApplyVolume(session, player->mediaPlayer.get());
    if (session.items.size() > 1) {
        engine::Log::Info(
            engine::Fmt("playing {0} ({1} of {2})", path, session.index + 1, session.items.size()));
    } else {
        engine::Log::Info(engine::Fmt("playing {0}", path));
    }
    if (session.overlay) {
        session.overlay->SetTitle(std::filesystem::path(path).filename().string());
        session.overlay->Note("");
    }
    player->PlayFile(path, layout);
    OpenSubtitles(session, path);
    if (paused) {
        player->SetUserPaused(true);
        return;
    }
    std::optional<int64_t> left = session.positions && !session.currentFile.empty()
                                      ? session.positions->Find(session.currentFile)
                                      : std::nullopt;
    if (left && player->mediaPlayer) {
        // The open has not run yet: it starts there.
        player->mediaPlayer->SeekTo(*left);
        engine::Log::Info(
            engine::Fmt("viewer: resumed at {0} (Home goes to the start)", ClockText(*left)));
        Note(session, engine::Fmt("Resumed at {0}. Home goes to the start.", ClockText(*left)));
    }
}

// Opens the listed file at index, or the first one after it (before it, going back) that is
// still there. False when none is.
bool OpenListed(engine::World& world, ViewerSession& session, size_t index, int direction,
                bool paused) {
    const auto count = static_cast<long>(session.items.size());
    std::string missing;
    for (long i = static_cast<long>(index); i >= 0 && i < count; i += direction) {
        const std::string& path = session.items[static_cast<size_t>(i)];
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            engine::Log::Error(engine::Fmt("cannot play {0}: no such file or folder", path));
            missing = std::filesystem::path(path).filename().string();
            continue;
        }
        session.index = static_cast<size_t>(i);
        StartPlayer(world, session, path, session.layout, paused);
        if (!missing.empty()) Note(session, engine::Fmt("{0} is gone; skipped.", missing));
        return true;
    }
    return false;
}

void QuitAtTheEnd() {
    engine::Log::Info("MoviePlayer: the movie is over; quitting");
    engine::Application::Quit();
}

void OnLeave(engine::World& world, Scene::MoviePlayer::LeaveReason why) {
    auto* session = Session(world);
    if (!session) return;
    const bool more = session->index + 1 < session->items.size();
    std::string failure;
    if (why == Scene::MoviePlayer::LeaveReason::Failed) {
        auto* media = CurrentMedia(world);
        failure = engine::Fmt(
            "Cannot play {0}: {1}", std::filesystem::path(session->currentFile).filename().string(),
            media && !media->lastError().empty() ? media->lastError() : "not a playable movie");
    }
    if (more && OpenListed(world, *session, session->index + 1, +1, false)) {
        // The window says why the list moved on.
        if (!failure.empty()) Note(*session, failure);
        return;
    }
    if (why == Scene::MoviePlayer::LeaveReason::Home && !session->items.empty()) {
        // Home at the end of the list: the viewer stays, at the start of the list, paused.
        engine::Log::Info("viewer: back to the start of the list, paused");
        if (OpenListed(world, *session, 0, +1, true)) return;
    }
    QuitAtTheEnd();
}

void SeekTo(engine::MediaPlayer& media, int64_t ms) {
    const int64_t duration = media.durationMs();
    // Nothing to seek in before the file has told its length (it is still opening).
    if (duration <= 0) return;
    const int64_t target =
        std::clamp<int64_t>(ms, 0, std::max<int64_t>(0, duration - kSeekEndMarginMs));
    media.SeekTo(target);
    // A held key repeats many times a second: one line a second says where its seeks went (the
    // movie's own line says where the last one landed).
    static std::chrono::steady_clock::time_point lastLogged;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastLogged >= std::chrono::seconds(1)) {
        lastLogged = now;
        engine::Log::Info(engine::Fmt("viewer: seek to {0} ms", target));
    }
}

void SeekBy(engine::World& world, int64_t deltaMs) {
    // The position already counts a seek asked for and not yet shown, so presses add up into
    // one target instead of queueing a seek each.
    if (auto* media = CurrentMedia(world)) SeekTo(*media, media->positionMs() + deltaMs);
}

void ChangeVolume(engine::World& world, ViewerSession& session, float delta) {
    session.volume = std::clamp(std::round((session.volume + delta) * 10.0f) / 10.0f, 0.0f, 1.0f);
    session.muted = false;
    ApplyVolume(session, CurrentMedia(world));
    engine::Log::Info(
        engine::Fmt("viewer: volume {0}%", static_cast<int>(std::lround(session.volume * 100))));
}

void Skip(engine::World& world, ViewerSession& session, int direction) {
    if (direction > 0) {
        // The movie on show stays when nothing after it can be played.
        if (session.index + 1 >= session.items.size() ||
            !OpenListed(world, session, session.index + 1, +1, false)) {
            if (!session.lastNoted) engine::Log::Info("viewer: no file after this one");
            session.lastNoted = true;
        }
        return;
    }
    // Back from the first file starts it over.
    const size_t to = session.index > 0 ? session.index - 1 : 0;
    if (!OpenListed(world, session, to, -1, false))
        OpenListed(world, session, session.index, +1, false);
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
    if (fov < engine::video::kMinFisheyeFov || fov > engine::video::kMaxFisheyeFov)
        return std::nullopt;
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
    Services::RegisterAppTemplates();
    engine::GameObject* rig =
        CameraSet::BuildCameraRig(world, options.headMountedRig ? CameraSet::RigKind::HeadMounted
                                                                : CameraSet::RigKind::Smartphone);
    rig->setSurviveSceneChange(true);
    Scene::PublishViewerRig(world, rig);
    // A viewer's mode: the head turns the view (touch mode would hold it still).
    if (auto* phone = rig->GetComponent<CameraSet::SmartphoneVR>()) {
        phone->SetViewModeAndHMDType(options.stereoView ? Types::SmartphoneVRHMDType::MultiLensVR
                                                        : Types::SmartphoneVRHMDType::SingleLensVR);
    }
    auto& session = world.services().Get<ViewerSession>();
    session.items = options.playlist;
    session.layout.stereo = options.layout;
    session.layout.projection = options.projection;
    session.layout.fovDegrees = options.fovDegrees;
    if (auto* base = Scene::PlayerRig(); base && base->centerCamera) {
        session.overlay = ViewerOverlay::Build(world, &base->centerCamera->transform());
        session.overlay->source = [&world] { return CurrentState(world); };
    }
    session.subtitleFile = options.subtitleFile;
    BuildSubtitles(world, session);
    if (!options.positionsFile.empty()) {
        session.positions.emplace(options.positionsFile);
        session.positions->Load();
    }
}

bool ViewerPointer(engine::World& world, const PointerEvent& e) {
    auto* session = Session(world);
    if (!session || !session->overlay) return false;
    ViewerOverlay& overlay = *session->overlay;
    overlay.Wake();
    // The bar is scrubbed in the mono view only: a two-lens view has no one place for a pointer.
    auto* rig = Scene::PlayerRig();
    auto* media = CurrentMedia(world);
    if (platform::VrLayer::stereo() || !rig || !rig->centerCamera || e.width <= 0 || e.height <= 0)
        return false;
    const float t = std::tan(rig->centerCamera->fieldOfView * 0.5f * 3.14159265f / 180.0f);
    const float aspect = static_cast<float>(e.width) / static_cast<float>(e.height);
    // The overlay hangs from the camera: the camera's own space is the overlay's.
    const engine::Vec3 direction((e.x / static_cast<float>(e.width) * 2 - 1) * t * aspect,
                                 (e.y / static_cast<float>(e.height) * 2 - 1) * t, 1);
    const bool dragging = e.kind != PointerEvent::Kind::Press;
    const float along = overlay.BarFractionAlong(engine::Vec3(0), direction, dragging);
    switch (e.kind) {
        case PointerEvent::Kind::Move:
            return false;
        case PointerEvent::Kind::Press:
            if (!media || media->durationMs() <= 0 || overlay.visibility() <= 0 || along < 0)
                return false;
            session->scrubbing = true;
            break;
        case PointerEvent::Kind::Drag:
            if (!session->scrubbing) return false;
            break;
        case PointerEvent::Kind::Release:
            if (!session->scrubbing) return false;
            session->scrubbing = false;
            if (media)
                engine::Log::Info(engine::Fmt("viewer: scrubbed to {0} ms", media->positionMs()));
            return true;
    }
    if (media && along >= 0) {
        const int64_t duration = media->durationMs();
        media->SeekTo(
            std::clamp<int64_t>(static_cast<int64_t>(along * static_cast<float>(duration)), 0,
                                std::max<int64_t>(0, duration - kSeekEndMarginMs)));
    }
    return true;
}

void ViewerQuit(engine::World& world) {
    if (auto* session = Session(world)) NotePosition(*session);
}

void ViewerAudioSettled(engine::World& world) {
    auto* session = Session(world);
    if (!session || session->audioSettled) return;
    session->audioSettled = true;
    if (session->droppedEarly) {
        std::string path = std::move(*session->droppedEarly);
        session->droppedEarly.reset();
        StartPlayer(world, *session, path, {}, false);
        return;
    }
    if (!OpenListed(world, *session, 0, +1, false)) QuitAtTheEnd();
}

void ViewerKey(engine::World& world, PlayerKey key) {
    auto* session = Session(world);
    if (!session) return;
    if (session->overlay) session->overlay->Wake();
    auto* player = CurrentPlayer(world);
    // Before the first file opens, and while one is leaving, the movie keys have nothing to act on.
    if (!player || player->leaving()) return;
    switch (key) {
        case PlayerKey::PlayPause:
            if (player->showMenu()) {
                player->Resume();
            } else {
                player->SetUserPaused(!player->userPaused());
            }
            break;
        case PlayerKey::Back5:
            SeekBy(world, -5000);
            break;
        case PlayerKey::Forward5:
            SeekBy(world, 5000);
            break;
        case PlayerKey::Back10:
            SeekBy(world, -10000);
            break;
        case PlayerKey::Forward10:
            SeekBy(world, 10000);
            break;
        case PlayerKey::Back30:
            SeekBy(world, -30000);
            break;
        case PlayerKey::Forward30:
            SeekBy(world, 30000);
            break;
        case PlayerKey::ToStart:
            if (auto* media = CurrentMedia(world)) SeekTo(*media, 0);
            break;
        case PlayerKey::ToEnd:
            if (auto* media = CurrentMedia(world)) SeekTo(*media, media->durationMs());
            break;
        case PlayerKey::VolumeUp:
            ChangeVolume(world, *session, kVolumeStep);
            break;
        case PlayerKey::VolumeDown:
            ChangeVolume(world, *session, -kVolumeStep);
            break;
        case PlayerKey::Mute:
            session->muted = !session->muted;
            ApplyVolume(*session, CurrentMedia(world));
            engine::Log::Info(session->muted ? "viewer: muted" : "viewer: sound on");
            break;
        case PlayerKey::Recentre:
            platform::HeadPose::SetYawPitch(0, 0);
            engine::Log::Info("viewer: view recentred");
            break;
        case PlayerKey::Next:
            Skip(world, *session, +1);
            break;
        case PlayerKey::Previous:
            Skip(world, *session, -1);
            break;
        case PlayerKey::NextSubtitles:
            if (session->subtitles) session->subtitles->Cycle();
            break;
    }
}

void OpenDroppedFile(engine::World& world, const std::string& path) {
    engine::Log::Info(engine::Fmt("dropped {0}", path));
    if (std::string why = ProbeMovie(path); !why.empty()) {
        engine::Log::Error(engine::Fmt("cannot play {0}: {1}", path, why));
        if (auto* session = Session(world)) {
            Note(*session, engine::Fmt("Cannot play {0}: {1}",
                                       std::filesystem::path(path).filename().string(), why));
        }
        return;
    }
    if (auto* session = Session(world)) {
        // Through the same way in as the listed files, so its sound plays through the device.
        if (!session->audioSettled) {
            session->droppedEarly = path;
            return;
        }
        StartPlayer(world, *session, path, {}, false);
        return;
    }
    if (!Services::AppMain::Origin()) {
        engine::Log::Error(engine::Fmt("cannot play {0}: nothing to play it in", path));
        return;
    }
    // The catalogue run: the player scene takes the file as --play would, without the stage (a
    // pick from the menu unloads it too): nothing of it may stand in front of the movie.
    if (Motif::StageManager* stage = Motif::StageManager::Origin()) stage->Unload();
    Scene::SceneManager::ChangeScene(
        Scene::SceneName::MoviePlayer, [path](Interface::IScene* scene) {
            if (auto* player = dynamic_cast<Scene::MoviePlayer*>(scene)) player->PlayFile(path);
        });
}
