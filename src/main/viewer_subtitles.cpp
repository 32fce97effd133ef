/*
 * Reads a movie's subtitle tracks on a background thread and draws the text on a quad that swings
 * round the viewer. Open starts a job; Update collects finished ones, takes over the loaded
 * renderer, turns the panel and draws for the time of the picture on show. A job replaced while it
 * reads is told to stop and parked in _stopping, so Open does not wait for it. The job's renderer
 * belongs to its thread until done is set, and to the main thread after that.
 */
#include "main/viewer_subtitles.h"

#include <cmath>
#include <filesystem>

#include "app/art/app_shaders.h"
#include "app/art/look.h"
#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/video/subtitles/subtitle_files.h"
#include "engine/video/subtitles/subtitle_script.h"

namespace {

namespace subs = engine::video::subtitles;

// The frame's pixels on the panel: kFontPixels come out at 2.6 degrees a line at kDistance, so
// the capitals stand about 1.6 degrees tall, above the smallest reading size.
constexpr float kPanelWidth = 3.0f;
// Multiplied from the left, so the whole product is in float and no integer division can creep in.
constexpr float kPanelHeight = kPanelWidth * subs::kFrameHeight / subs::kFrameWidth;

// Brings an angle into -180 to 180, so a difference of headings is the short way round: 350
// becomes -10.
float WrapDegrees(float d) {
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}

}  // namespace

ViewerSubtitles* ViewerSubtitles::Build(engine::World& world) {
    engine::GameObject* root = world.CreateObject("Subtitles");
    root->setSurviveSceneChange(true);
    auto* self = root->AddComponent<ViewerSubtitles>();
    engine::GameObject* panel = world.CreateObject("SubtitlePanel", &root->transform());
    // The root sits at the view and carries the heading; this offset down and ahead makes the
    // panel circle the viewer as the root turns.
    panel->transform().setLocalPosition(engine::Vec3(0, kPanelY, kDistance));
    self->_texture = engine::Texture2D::Create(subs::kFrameWidth, subs::kFrameHeight);
    auto material = engine::Material::Create(Services::ShaderNames::kUnlit);
    material->renderQueue = engine::Material::kQueueTransparent;
    material->setMainTexture(self->_texture);
    material->SetFloat("_Alpha", 1);
    auto* quad = panel->AddComponent<engine::MeshRenderer>();
    quad->mesh = engine::Mesh::Quad(kPanelWidth, kPanelHeight);
    quad->setMaterial(material);
    quad->sortingOrder = 1;
    quad->setEnabled(false);
    self->_panel = panel;
    self->_quad = quad;
    return self;
}

void ViewerSubtitles::Open(const std::string& moviePath, const std::string& extraFile) {
    if (_loading) {
        // The job is parked and not destroyed, because destroying a std::thread that is still
        // joinable ends the program.
        _loading->stop = true;
        _stopping.push_back(std::move(_loading));
    }
    // Dropped at once, so the old movie's text cannot be drawn over the new one while its tracks
    // load.
    _renderer.reset();
    _movie = moviePath;
    if (_quad) _quad->setEnabled(false);
    _shown = false;
    std::error_code ec;
    // A branching movie's folder holds sections, not one movie to find subtitles for.
    if (moviePath.empty() || std::filesystem::is_directory(moviePath, ec)) return;
    auto job = std::make_unique<Job>();
    job->movie = moviePath;
    // The job stays at the same heap address when its unique_ptr moves to _stopping, and it is
    // freed only after the join, so the thread's pointer remains valid.
    Job* raw = job.get();
    job->thread = std::thread([raw, moviePath, extraFile] {
        auto tracks = subs::LoadTracksFor(moviePath, extraFile, raw->stop);
        auto renderer = std::make_unique<subs::SubtitleRenderer>();
        if (!raw->stop) renderer->Load(std::move(tracks));
        raw->renderer = std::move(renderer);
        // Set last, after a stopped read too: it publishes the renderer to the main thread and
        // lets ReapJobs collect the job.
        raw->done = true;
    });
    _loading = std::move(job);
}

// Without wait it joins only threads that have set done, so a frame is not held up by a read. With
// wait it blocks until the list is empty.
void ViewerSubtitles::ReapJobs(bool wait) {
    for (auto it = _stopping.begin(); it != _stopping.end();) {
        if (wait || (*it)->done) {
            if ((*it)->thread.joinable()) (*it)->thread.join();
            it = _stopping.erase(it);
        } else {
            ++it;
        }
    }
}

void ViewerSubtitles::TakeLoaded() {
    if (!_loading || !_loading->done) return;
    if (_loading->thread.joinable()) _loading->thread.join();
    _renderer = std::move(_loading->renderer);
    _loading.reset();
    const engine::Color fill = ::Look::kPanelFill;
    _renderer->backing = {static_cast<uint8_t>(fill.r * 255), static_cast<uint8_t>(fill.g * 255),
                          static_cast<uint8_t>(fill.b * 255), 204};
    const size_t n = _renderer->trackCount();
    if (n == 0) {
        engine::Log::Info(engine::Fmt("subtitles: none for {0}", _movie));
        // The renderer is kept even without tracks; that is how ShowChoice tells a movie with no
        // subtitles from one not loaded.
        return;
    }
    std::string names;
    for (size_t i = 0; i < n; ++i) {
        names += (i ? ", " : "") + subs::TrackLabel(_renderer->track(i), i);
    }
    engine::Log::Info(
        engine::Fmt("subtitles: {0} track{1} for {2}: {3}", n, n == 1 ? "" : "s", _movie, names));
    // The overlay's note line is left to what the open said (where the file resumed); V shows
    // the choice there.
    _renderer->Select(0);
}

void ViewerSubtitles::ShowChoice() {
    std::string text;
    if (!_renderer) {
        text = _loading ? "Subtitles are still being read" : "No subtitles";
    } else if (_renderer->trackCount() == 0) {
        text = "No subtitles for this movie";
    } else if (_renderer->selected() < 0) {
        text = "Subtitles: off";
    } else {
        const size_t i = static_cast<size_t>(_renderer->selected());
        text = engine::Fmt("Subtitles: {0} ({1}/{2})", subs::TrackLabel(_renderer->track(i), i),
                           i + 1, _renderer->trackCount());
    }
    engine::Log::Info("viewer: " + text);
    if (note) note(text);
}

// With two tracks the choice runs 0, 1, -1 (off), 0. While loading, or without tracks, it just
// reports the state.
void ViewerSubtitles::Cycle() {
    if (_renderer && _renderer->trackCount() > 0) {
        const int next = _renderer->selected() + 1;
        _renderer->Select(next >= static_cast<int>(_renderer->trackCount()) ? -1 : next);
    }
    ShowChoice();
}

void ViewerSubtitles::Follow() {
    engine::Transform* view = head ? head() : nullptr;
    if (!view) return;
    const engine::Vec3 f = view->forward();
    // Looking straight up or down says nothing of the heading: the panel stays.
    if (f.x * f.x + f.z * f.z > 1e-4f) {
        // A heading of 0 looks along +z and 90 along +x.
        const float target = std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
        if (!_placed) {
            // The first heading is taken at once, so the panel does not swing in from 0.
            _yaw = target;
            _placed = true;
        } else {
            const float dt = engine::Time::deltaTime();
            // The exponential makes the lag independent of the frame rate: about 63% of a turn is
            // made up after kLagSeconds, in however many frames.
            const float k = 1.0f - std::exp(-dt / kLagSeconds);
            // Going from 170 to -170, the difference of -340 wraps to 20, so the panel crosses 180
            // instead of going all the way back.
            _yaw = WrapDegrees(_yaw + WrapDegrees(target - _yaw) * k);
        }
    }
    // The position follows without lag; only the heading trails.
    transform().setPosition(view->position());
    transform().setRotation(engine::Euler(0, _yaw, 0));
}

void ViewerSubtitles::Update() {
    ReapJobs(false);
    // A scripted run on the fixed clock comes out the same every time: its pictures wait for the
    // decoder, and its subtitles for their reading.
    if (_loading && world().fixedClock() && _loading->thread.joinable()) {
        // Once joined, the job has set done, so TakeLoaded picks it up in this same Update.
        _loading->thread.join();
    }
    TakeLoaded();
    Follow();
    if (!_renderer || !_texture) return;
    const engine::MediaPlayer* player = media ? media() : nullptr;
    const auto* picture = player ? player->picture().get() : nullptr;
    if (!picture) return;
    const int64_t ms = picture->ptsMs;
    // False leaves the texture and the panel as they were.
    if (!_renderer->Update(ms, _texture->mutablePixels().data())) return;
    _texture->Apply();
    const bool showing = _renderer->showing();
    if (_quad) _quad->setEnabled(showing);
    if (showing) {
        engine::Log::Info(engine::Fmt("subtitles: showing \"{0}\" at the picture of {1} ms",
                                      _renderer->ShownText(ms), ms));
    } else if (_shown) {
        engine::Log::Info(engine::Fmt("subtitles: cleared at the picture of {0} ms", ms));
    }
    _shown = showing;
}

// Blocks until the threads have ended, since each one still writes into its Job.
void ViewerSubtitles::OnDestroy() {
    if (_loading) {
        _loading->stop = true;
        _stopping.push_back(std::move(_loading));
    }
    ReapJobs(true);
}
