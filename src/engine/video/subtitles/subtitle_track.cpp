/*
 * Works out the name a viewer sees for a track. TrackLabel asks LanguageName for the language,
 * adds the title where it says more, and falls back to the track's number when neither gives a
 * name.
 */
#include "engine/video/subtitles/subtitle_track.h"

#include <algorithm>
#include <cctype>

#include "engine/core/format.h"

namespace engine::video::subtitles {

std::string LanguageName(const std::string& code) {
    struct Name {
        const char* two;
        const char* three;
        const char* name;
    };
    static constexpr Name kNames[] = {
        {"en", "eng", "English"},   {"de", "ger", "German"},     {"fr", "fre", "French"},
        {"es", "spa", "Spanish"},   {"it", "ita", "Italian"},    {"pt", "por", "Portuguese"},
        {"nl", "dut", "Dutch"},     {"sv", "swe", "Swedish"},    {"da", "dan", "Danish"},
        {"no", "nor", "Norwegian"}, {"fi", "fin", "Finnish"},    {"pl", "pol", "Polish"},
        {"cs", "cze", "Czech"},     {"ru", "rus", "Russian"},    {"uk", "ukr", "Ukrainian"},
        {"el", "gre", "Greek"},     {"tr", "tur", "Turkish"},    {"ar", "ara", "Arabic"},
        {"he", "heb", "Hebrew"},    {"hi", "hin", "Hindi"},      {"zh", "chi", "Chinese"},
        {"ja", "jpn", "Japanese"},  {"ko", "kor", "Korean"},     {"hu", "hun", "Hungarian"},
        {"ro", "rum", "Romanian"},  {"id", "ind", "Indonesian"},
    };
    // The lookup works on a lowercase copy, so that an unknown code can be returned as it was
    // written. The cast to unsigned char matters because tolower is undefined for negative values.
    std::string lower = code;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "pt-BR" becomes "pt". Without a separator the whole code is kept, as substr takes npos to
    // mean up to the end.
    const std::string base = lower.substr(0, lower.find_first_of("-_"));
    for (const Name& n : kNames) {
        if (base == n.two || base == n.three) return n.name;
    }
    // ISO 639-2 has a second code for some (deu, fra, zho...).
    static constexpr std::pair<const char*, const char*> kAlso[] = {
        {"deu", "German"}, {"fra", "French"},  {"nld", "Dutch"},   {"ces", "Czech"},
        {"ell", "Greek"},  {"zho", "Chinese"}, {"ron", "Romanian"}};
    for (const auto& [three, name] : kAlso) {
        if (base == three) return name;
    }
    return code;
}

std::string TrackLabel(const Track& track, size_t index) {
    // "und" is ISO 639-2 for an undetermined language, so it is treated like an empty one.
    std::string label = track.language.empty() || track.language == "und"
                            ? std::string()
                            : LanguageName(track.language);
    // A title equal to the language name is dropped, so "English" does not become "English
    // (English)".
    if (!track.title.empty() && track.title != label) {
        label = label.empty() ? track.title : engine::Fmt("{0} ({1})", label, track.title);
    }
    // index counts from zero: index 1 gives "Track 2".
    return label.empty() ? engine::Fmt("Track {0}", index + 1) : label;
}

}  // namespace engine::video::subtitles
