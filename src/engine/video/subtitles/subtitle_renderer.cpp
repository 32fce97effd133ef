/*
 * Load has libass parse each script and gathers the times at which its events start or end. Select
 * picks one track and sets the shared renderer up for it; it draws nothing itself. Update is the
 * call for each frame: it keeps the span of time and the track the last picture holds for, and
 * calls Draw only when one of them no longer fits. Draw wipes the frame, fills the backing around
 * the text and blends libass's bitmaps over it. Load has to come before Select, which turns any
 * index into -1 while there are no tracks.
 */
#include "engine/video/subtitles/subtitle_renderer.h"

extern "C" {
#include <ass/ass.h>
}

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/video/subtitles/subtitle_script.h"

namespace engine::video::subtitles {
namespace {

// libass talks a lot about fonts; its warnings and errors are worth a line.
void LibassMessage(int level, const char* fmt, va_list args, void*) {
    // libass numbers its levels from the gravest up, so 2 and below are warnings or worse. A
    // message over 511 characters is cut by vsnprintf.
    if (level > 2) return;
    char buffer[512];
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    engine::Log::Warning(engine::Fmt("subtitles: libass: {0}", buffer));
}

// "over" for straight alpha.
void Blend(uint8_t* d, uint8_t r, uint8_t g, uint8_t b, unsigned a) {
    // Returning here also keeps outA above zero: a clear pixel over a clear pixel would divide by
    // zero below.
    if (a == 0) return;
    const unsigned da = d[3];
    // The share of the old pixel still seen. With a = 128 over the backing's 204, keep is 101 and
    // outA 229; a red of 245 over 11 gives (245 * 128 + 11 * 101) / 229 = 141. outA cannot pass
    // 255, as keep is at most 255 - a.
    const unsigned keep = da * (255 - a) / 255;
    const unsigned outA = a + keep;
    d[0] = static_cast<uint8_t>((r * a + d[0] * keep) / outA);
    d[1] = static_cast<uint8_t>((g * a + d[1] * keep) / outA);
    d[2] = static_cast<uint8_t>((b * a + d[2] * keep) / outA);
    d[3] = static_cast<uint8_t>(outA);
}

// y must lie in 0..kFrameHeight - 1, which the callers see to by clipping. Row 0 begins at byte
// 255 * 1280 * 4 = 1305600, the last row of the buffer.
uint8_t* Row(uint8_t* pixels, int y) {
    // libass counts rows from the top; the texture from the bottom.
    return pixels + static_cast<size_t>(kFrameHeight - 1 - y) * kFrameWidth * 4;
}

}  // namespace

SubtitleRenderer::SubtitleRenderer() = default;

// Tracks and renderer were made from the library, so the library goes last. Either pointer may
// still be null when Load had no tracks or stopped early.
SubtitleRenderer::~SubtitleRenderer() {
    for (Loaded& t : _tracks) {
        if (t.track) ass_free_track(t.track);
    }
    if (_renderer) ass_renderer_done(_renderer);
    if (_library) ass_library_done(_library);
}

// When libass cannot start, this returns with _tracks empty, so Select can only settle on -1 and
// Draw is not reached with a null renderer. Call it once per object: the pointers are set without
// releasing earlier ones.
void SubtitleRenderer::Load(std::vector<Track> tracks) {
    if (tracks.empty()) return;
    _library = ass_library_init();
    if (!_library) return;
    ass_set_message_cb(_library, &LibassMessage, nullptr);
    _renderer = ass_renderer_init(_library);
    if (!_renderer) return;
    ass_set_frame_size(_renderer, kFrameWidth, kFrameHeight);
    ass_set_storage_size(_renderer, kFrameWidth, kFrameHeight);
    // An ASS script's frame is a movie's, not the panel's strip: its positions stretch to the
    // strip, its letters keep their shape.
    ass_set_pixel_aspect(_renderer, 1.0);
    ass_set_fonts(_renderer, nullptr, "DejaVu Sans", ASS_FONTPROVIDER_AUTODETECT, nullptr, 1);
    for (Track& info : tracks) {
        ass_track* track =
            ass_read_memory(_library, info.script.data(), info.script.size(), nullptr);
        // A track without events is freed here because the destructor only knows those in _tracks.
        // Skipping one shifts the later ones down, so indices follow trackCount(), not the list
        // passed in.
        if (!track || track->n_events == 0) {
            if (track) ass_free_track(track);
            engine::Log::Warning(
                engine::Fmt("subtitles: {0} skipped: libass cannot read it", info.source));
            continue;
        }
        Loaded loaded;
        loaded.track = track;
        for (int i = 0; i < track->n_events; ++i) {
            const ASS_Event& e = track->events[i];
            // An event without a length is never on show, so its times would only cause needless
            // drawing.
            if (e.Duration <= 0) continue;
            loaded.changes.push_back(e.Start);
            loaded.changes.push_back(e.Start + e.Duration);
        }
        // Update's binary search needs the times sorted. Events at 1000..3000 and 3000..4000 ms
        // leave 1000, 3000, 4000 once the double is dropped.
        std::sort(loaded.changes.begin(), loaded.changes.end());
        loaded.changes.erase(std::unique(loaded.changes.begin(), loaded.changes.end()),
                             loaded.changes.end());
        if (info.nativeAss) {
            // Its styles are sized for a movie's frame; the default style's line is brought to
            // the reading size and the rest keep their proportions to it.
            int style = track->default_style;
            if (style < 0 || style >= track->n_styles) style = 0;
            const int playResY = track->PlayResY > 0 ? track->PlayResY : 288;
            const double size =
                track->n_styles > 0 ? track->styles[style].FontSize * kFrameHeight / playResY : 0;
            // A font size of 20 in a script 288 high comes to 20 * 256 / 288 = 17.8 pixels here,
            // so the scale is 58 / 17.8 = 3.26. A size of 1 or less keeps the scale at 1, which
            // also avoids dividing by zero.
            if (size > 1) loaded.fontScale = std::clamp(kFontPixels / size, 0.25, 8.0);
        }
        // The script text is libass's now; the copy is not needed any more.
        info.script.clear();
        info.script.shrink_to_fit();
        loaded.info = std::move(info);
        _tracks.push_back(std::move(loaded));
    }
}

void SubtitleRenderer::Select(int index) {
    // _selected is either -1 or a valid index from here on, so the other methods index _tracks
    // after checking its sign alone.
    _selected = index >= 0 && static_cast<size_t>(index) < _tracks.size() ? index : -1;
    if (_renderer && _selected >= 0) {
        const Loaded& t = _tracks[static_cast<size_t>(_selected)];
        // Font scale and storage size belong to the renderer, not to the track, so both are set at
        // every selection; otherwise the previous track's values would stay in force.
        ass_set_font_scale(_renderer, t.fontScale);
        if (t.info.nativeAss) {
            const int w = t.track->PlayResX > 0 ? t.track->PlayResX : kFrameWidth;
            const int h = t.track->PlayResY > 0 ? t.track->PlayResY : kFrameHeight;
            ass_set_storage_size(_renderer, w, h);
        } else {
            ass_set_storage_size(_renderer, kFrameWidth, kFrameHeight);
        }
    }
}

bool SubtitleRenderer::Update(int64_t ms, uint8_t* pixels) {
    // The span includes its start but not its end. _drawnTrack begins at -2, which no selection
    // equals, so the first call always fills the buffer. Pass the same buffer each time: on false
    // it is left as it was.
    if (_drawnTrack == _selected && ms >= _validFrom && ms < _validUntil) return false;
    const bool wasShowing = _showing;
    const bool trackChanged = _drawnTrack != _selected;
    _drawnTrack = _selected;
    if (_selected < 0) {
        // With no track the empty picture holds for all time, until Select changes the track.
        _validFrom = INT64_MIN;
        _validUntil = INT64_MAX;
        _showing = false;
        if (wasShowing || trackChanged)
            std::memset(pixels, 0, size_t{kFrameWidth} * kFrameHeight * 4);
        return wasShowing || trackChanged;
    }
    const Loaded& t = _tracks[static_cast<size_t>(_selected)];
    // Finds the first change after ms. With changes 1000, 3000, 4000 and ms = 3000 the span
    // becomes 3000..4000; before 1000 it is open to the past, from 4000 on it is open to the
    // future.
    auto next = std::upper_bound(t.changes.begin(), t.changes.end(), ms);
    _validUntil = next == t.changes.end() ? INT64_MAX : *next;
    _validFrom = next == t.changes.begin() ? INT64_MIN : *(next - 1);
    Draw(ms, pixels);
    // An empty picture after an empty one counts as unchanged. wasShowing makes the first empty
    // one count, so that the old text goes away.
    return _showing || wasShowing || trackChanged;
}

void SubtitleRenderer::Draw(int64_t ms, uint8_t* pixels) {
    std::memset(pixels, 0, size_t{kFrameWidth} * kFrameHeight * 4);
    _showing = false;
    const Loaded& t = _tracks[static_cast<size_t>(_selected)];
    int changed = 0;
    // The list belongs to libass and holds good until the next render, so it is not freed or kept
    // here.
    ASS_Image* images = ass_render_frame(_renderer, t.track, ms, &changed);
    // The box starts inside out, so without a visible image it stays so and the frame is left
    // empty.
    int x0 = kFrameWidth, y0 = kFrameHeight, x1 = 0, y1 = 0;
    for (ASS_Image* i = images; i; i = i->next) {
        if (i->w <= 0 || i->h <= 0) continue;
        x0 = std::min(x0, i->dst_x);
        y0 = std::min(y0, i->dst_y);
        x1 = std::max(x1, i->dst_x + i->w);
        y1 = std::max(y1, i->dst_y + i->h);
    }
    if (x1 <= x0 || y1 <= y0) return;
    _showing = true;
    // The backing: a rounded panel a little larger than the text.
    const int pad = kFontPixels / 4;
    // pad is 58 / 4 = 14, giving 28 pixels at each side and 14 above and below, cut at the frame's
    // edges.
    x0 = std::max(0, x0 - pad * 2);
    y0 = std::max(0, y0 - pad);
    x1 = std::min(kFrameWidth, x1 + pad * 2);
    y1 = std::min(kFrameHeight, y1 + pad);
    const int radius = std::min(pad, (y1 - y0) / 2);
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = Row(pixels, y);
        for (int x = x0; x < x1; ++x) {
            // Distance into the corner's circle, for the rounded corners.
            const int cx =
                x < x0 + radius ? x0 + radius - x : (x >= x1 - radius ? x - (x1 - radius - 1) : 0);
            const int cy =
                y < y0 + radius ? y0 + radius - y : (y >= y1 - radius ? y - (y1 - radius - 1) : 0);
            // Both offsets are above zero only in the four corner squares. With a radius of 14 the
            // outermost pixel has cx = cy = 14, and 392 > 196 leaves it clear.
            if (cx > 0 && cy > 0 && cx * cx + cy * cy > radius * radius) continue;
            uint8_t* d = row + static_cast<size_t>(x) * 4;
            // Written without blending, as the frame was just wiped.
            d[0] = backing.r;
            d[1] = backing.g;
            d[2] = backing.b;
            d[3] = backing.a;
        }
    }
    // The list runs from the bottom image to the top one, so its order must be kept for letters to
    // lie over their edges.
    for (ASS_Image* i = images; i; i = i->next) {
        const uint8_t r = static_cast<uint8_t>(i->color >> 24);
        const uint8_t g = static_cast<uint8_t>(i->color >> 16);
        const uint8_t b = static_cast<uint8_t>(i->color >> 8);
        // The colour is packed as RGBA with the last byte as transparency: 0 is opaque, hence the
        // subtraction.
        const unsigned opacity = 255 - (i->color & 0xFF);
        for (int y = 0; y < i->h; ++y) {
            const int fy = i->dst_y + y;
            if (fy < 0 || fy >= kFrameHeight) continue;
            // Rows lie stride bytes apart, which may be more than w.
            const uint8_t* src = i->bitmap + static_cast<ptrdiff_t>(y) * i->stride;
            uint8_t* row = Row(pixels, fy);
            for (int x = 0; x < i->w; ++x) {
                const int fx = i->dst_x + x;
                if (fx < 0 || fx >= kFrameWidth) continue;
                Blend(row + static_cast<size_t>(fx) * 4, r, g, b, src[x] * opacity / 255);
            }
        }
    }
}

std::string SubtitleRenderer::ShownText(int64_t ms) const {
    if (_selected < 0) return {};
    const ass_track* track = _tracks[static_cast<size_t>(_selected)].track;
    std::string text;
    for (int i = 0; i < track->n_events; ++i) {
        const ASS_Event& e = track->events[i];
        // The same half-open span as in Update: at the moment one event ends and the next begins,
        // only the next is listed.
        if (ms < e.Start || ms >= e.Start + e.Duration || !e.Text) continue;
        if (!text.empty()) text += " | ";
        text += e.Text;
    }
    return text;
}

}  // namespace engine::video::subtitles
