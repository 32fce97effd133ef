#pragma once
// Readers of the subtitle formats, from UTF-8 text (text_encoding.h) to cues or a checked ASS
// script. They never fail on bad input: what cannot be shown is left out and counted, so the
// caller can warn once for the file.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/video/subtitles/subtitle_track.h"

namespace engine::video::subtitles {

// A cue's text longer than this is no subtitle anyone can read (nor lay out in a frame).
inline constexpr size_t kMaxCueBytes = 4096;
// A file holding more is not a subtitle file; the rest is left out.
inline constexpr size_t kMaxCues = 100000;

struct ParseResult {
    std::vector<Cue> cues;
    size_t brokenTiming = 0;  // cues left out: no readable times, or an end before the start
    size_t tooLong = 0;       // cues left out: text over kMaxCueBytes
    bool recognised = true;   // false when the text is not of the format at all
};

// "01:02:03,456" (also with '.', and hours of any length); milliseconds, or nullopt.
std::optional<int64_t> ParseSrtClock(std::string_view text);
// "01:02:03.456" or "02:03.456".
std::optional<int64_t> ParseVttClock(std::string_view text);
// "1:02:03.45" (centiseconds).
std::optional<int64_t> ParseAssClock(std::string_view text);
// "H:MM:SS.CC", the form an ASS event takes (rounded to the nearest centisecond).
std::string AssClock(int64_t ms);

ParseResult ParseSrt(std::string_view text);
ParseResult ParseWebVtt(std::string_view text);

struct AssResult {
    std::string script;  // the file with the events that cannot be shown left out
    size_t events = 0;
    size_t brokenTiming = 0;
    size_t tooLong = 0;  // lines over kMaxCueBytes
    bool recognised = false;
};
AssResult CheckAss(std::string_view text);

// A text track's event as FFmpeg hands it over ("ReadOrder,Layer,Style,Name,MarginL,MarginR,
// MarginV,Effect,Text"): its text; empty when the line has fewer fields.
std::string_view EventText(std::string_view line);
// The same event as a line of an ASS script's [Events].
std::string DialogueLine(int64_t startMs, int64_t endMs, std::string_view line);

}  // namespace engine::video::subtitles
