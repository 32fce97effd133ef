/*
 * Builds a whole ASS script from cues: a fixed header with a single style, then one Dialogue line
 * per cue in the order given. Cue text goes in unchanged, so it must already be ASS markup without
 * raw line breaks, since a newline would end the event.
 */
#include "engine/video/subtitles/subtitle_script.h"

#include "engine/core/format.h"
#include "engine/video/subtitles/subtitle_parsers.h"

namespace engine::video::subtitles {

std::string ScriptFromCues(const std::vector<Cue>& cues) {
    // White text (#F5F7FA) with a thin dark edge, bottom centre; the renderer puts the dark
    // backing behind it. Colours are &HAABBGGRR.
    std::string script = engine::Fmt(
        "[Script Info]\nScriptType: v4.00+\nPlayResX: {0}\nPlayResY: {1}\nWrapStyle: 0\n"
        "ScaledBorderAndShadow: yes\n\n[V4+ Styles]\n"
        "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
        "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
        "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
        "Style: Default,DejaVu Sans,{2},&H00FAF7F5,&H00FAF7F5,&H00201008,&H00000000,0,0,0,0,"
        "100,100,0,0,1,2,0,2,48,48,20,1\n\n[Events]\n"
        "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n",
        kFrameWidth, kFrameHeight, kFontPixels);
    // The fixed part of a line takes about 51 bytes; longer text merely makes the string grow.
    script.reserve(script.size() + cues.size() * 64);
    for (const Cue& cue : cues) {
        script += "Dialogue: 0,";
        script += AssClock(cue.startMs);
        script += ',';
        script += AssClock(cue.endMs);
        // These fields follow the order of the Format line above. Zero margins mean the style's
        // own, and Text comes last so that it may contain commas.
        script += ",Default,,0,0,0,,";
        script += cue.text;
        script += '\n';
    }
    return script;
}

}  // namespace engine::video::subtitles
