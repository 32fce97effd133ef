#pragma once
// Draws the subtitle tracks of one movie with libass into an RGBA frame of kFrameWidth x
// kFrameHeight (subtitle_script.h), behind a dark backing. The frame is drawn again only when the
// events on show change: the times where any event starts or ends are known when the tracks are
// read, so a frame between two of them costs a comparison and allocates nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/subtitles/subtitle_track.h"

struct ass_library;
struct ass_renderer;
struct ass_track;

namespace engine::video::subtitles {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

class SubtitleRenderer {
  public:
    SubtitleRenderer();
    ~SubtitleRenderer();
    SubtitleRenderer(const SubtitleRenderer&) = delete;
    SubtitleRenderer& operator=(const SubtitleRenderer&) = delete;

    // Sets up the fonts (fontconfig) and reads each track's script: slow, so on a worker. The
    // renderer is then handed to the thread that draws. A track libass cannot read is left out
    // with a warning.
    void Load(std::vector<Track> tracks);

    size_t trackCount() const { return _tracks.size(); }
    const Track& track(size_t index) const { return _tracks[index].info; }
    // -1 shows none.
    void Select(int index);
    int selected() const { return _selected; }

    // The panel behind the text: straight alpha.
    Rgba8 backing{11, 16, 32, 204};

    // Brings the frame to the picture at ms. True when the frame changed; pixels (kFrameWidth x
    // kFrameHeight x 4 bytes, rows bottom-up as textures take them) was drawn again.
    bool Update(int64_t ms, uint8_t* pixels);
    // Whether any text shows now, and its events' text (ASS markup), for the log.
    bool showing() const { return _showing; }
    std::string ShownText(int64_t ms) const;

  private:
    struct Loaded {
        Track info;
        ass_track* track = nullptr;
        std::vector<int64_t> changes;  // sorted times where an event starts or ends
        double fontScale = 1;
    };
    void Draw(int64_t ms, uint8_t* pixels);

    ass_library* _library = nullptr;
    ass_renderer* _renderer = nullptr;
    std::vector<Loaded> _tracks;
    int _selected = -1;
    // The span of time the frame holds good for.
    int64_t _validFrom = 0, _validUntil = -1;
    int _drawnTrack = -2;
    bool _showing = false;
};

}  // namespace engine::video::subtitles
