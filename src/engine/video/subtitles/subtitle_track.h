#pragma once
// What a subtitle source turns into: cues with times and text (SRT, WebVTT and the text tracks of
// a movie file), or a whole ASS script read as is. Either way the player hands libass one ASS
// script per track (subtitle_script.h).
#include <cstdint>
#include <string>
#include <vector>

namespace engine::video::subtitles {

struct Cue {
    int64_t startMs = 0;
    int64_t endMs = 0;
    // ASS event text: "\N" breaks lines and "{\i1}" style overrides (the parsers convert their
    // own markup); braces the source meant as text are not there.
    std::string text;
};

struct Track {
    std::string source;    // the file, or "FILE (track N)" for a track inside a movie
    std::string language;  // a language code ("en", "pt-BR") or empty
    std::string title;     // the name the source gives it, or empty
    // The ASS script handed to libass: made from cues, or an ASS file's own.
    std::string script;
    // An ASS script of its own: sized by its styles, scaled to the reading size.
    bool nativeAss = false;
    size_t events = 0;
};

// What the viewer shows for a track: "English", "English (Director's notes)", "Track 2".
std::string TrackLabel(const Track& track, size_t index);
// "en" -> "English" for the common codes (also "eng", "en-US"); the code itself for others.
std::string LanguageName(const std::string& code);

}  // namespace engine::video::subtitles
