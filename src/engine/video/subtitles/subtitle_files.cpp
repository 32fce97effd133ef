/*
 * Gathers the subtitle tracks of one movie and turns each source into a Track that holds an ASS
 * script. LoadTracksFor drives the work: it sends the extra file and the files beside the movie
 * through LoadSubtitleFile, then hands the streams read by the media module to TrackFromStream.
 * File bytes pass through TrackFromBytes, which decodes the text, picks a parser and counts what
 * was dropped. A source that yields nothing to show is logged and left out, and the remaining
 * sources still load.
 */
#include "engine/video/subtitles/subtitle_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/video/media_module_loader.h"
#include "engine/video/subtitles/subtitle_parsers.h"
#include "engine/video/subtitles/subtitle_script.h"
#include "engine/video/subtitles/text_encoding.h"

namespace engine::video::subtitles {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxSidecars = 16;

std::string Lower(std::string s) {
    // The lambda takes unsigned char because tolower is undefined for the negative values a plain
    // char can have in non-ASCII names.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Compares exactly, dot included, so the caller has to lower the extension first.
bool SubtitleExtension(const std::string& ext) {
    return ext == ".srt" || ext == ".vtt" || ext == ".ass" || ext == ".ssa";
}

// "movie.en.forced.srt" -> "en"; "movie.English.srt" -> "English"; "movie.srt" -> "".
std::string LanguageFromName(const std::string& middle) {
    if (middle.empty()) return {};
    const std::string first = middle.substr(0, middle.find('.'));
    return first;
}

// Joins the notes with "; ", so broken = 2 alone gives "2 cues with broken timing left out". An
// empty result means nothing was converted or dropped, and TrackFromBytes relies on that to stay
// silent.
std::string Remarks(const std::string& converted, size_t broken, size_t tooLong) {
    std::vector<std::string> parts;
    if (!converted.empty()) parts.push_back(engine::Fmt("read as {0} (not UTF-8)", converted));
    if (broken > 0) parts.push_back(engine::Fmt("{0} cues with broken timing left out", broken));
    if (tooLong > 0)
        parts.push_back(engine::Fmt("{0} cues over {1} bytes left out", tooLong, kMaxCueBytes));
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "; ") + p;
    return out;
}

void Skipped(const std::string& name, const std::string& why) {
    engine::Log::Warning(engine::Fmt("subtitles: {0} skipped: {1}", name, why));
}

}  // namespace

std::vector<std::string> FindSidecarFiles(const std::string& moviePath) {
    std::vector<std::string> found;
    const fs::path movie(moviePath);
    const std::string stem = movie.stem().string();
    std::error_code ec;
    // A bare file name has an empty parent path, which cannot be listed, so the current directory
    // stands in for it. The error code form keeps a missing folder from throwing; the loop then
    // does not run and the result is empty.
    fs::directory_iterator it(movie.has_parent_path() ? movie.parent_path() : fs::path("."), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path p = it->path();
        const std::string name = p.filename().string();
        if (!SubtitleExtension(Lower(p.extension().string()))) continue;
        // The character after the stem must be a dot. For movie.mp4 this takes movie.en.srt but
        // refuses movie2.srt, which merely begins with the same letters.
        if (name.size() <= stem.size() || !name.starts_with(stem) || name[stem.size()] != '.')
            continue;
        found.push_back(p.string());
    }
    // Directory order is unspecified, so sorting has to come before the cut; otherwise which files
    // survive the limit could change between runs.
    std::sort(found.begin(), found.end());
    if (found.size() > kMaxSidecars) found.resize(kMaxSidecars);
    return found;
}

// Decoding comes first because the format check and the parsers work on the decoded text. Both
// branches fill the same counters and track.events, so the remarks and the final empty check serve
// every format.
std::optional<Track> TrackFromBytes(const std::string& name, std::string_view bytes) {
    const DecodedText decoded = DecodeText(bytes);
    if (!decoded.ok) {
        Skipped(name, decoded.why);
        return std::nullopt;
    }
    const std::string ext = Lower(fs::path(name).extension().string());
    const std::string_view text = decoded.text;
    Track track;
    track.source = name;
    size_t broken = 0, tooLong = 0;
    // A known extension decides by itself. For other names the section header must start within
    // the first 64 bytes; when it is absent, find returns npos, which is far above 64, and the
    // test fails.
    const bool assLike = ext == ".ass" || ext == ".ssa" ||
                         (ext != ".srt" && ext != ".vtt" && text.find("[Script Info]") < 64);
    if (assLike) {
        AssResult ass = CheckAss(text);
        if (!ass.recognised) {
            Skipped(name, "not an ASS/SSA script (no [Script Info])");
            return std::nullopt;
        }
        broken = ass.brokenTiming;
        tooLong = ass.tooLong;
        track.script = std::move(ass.script);
        track.events = ass.events;
        track.nativeAss = true;
    } else {
        // Text that opens with WEBVTT is read as WebVTT even under another extension such as .srt,
        // while a .vtt file gets no fallback to SRT.
        ParseResult cues =
            ext == ".vtt" || text.starts_with("WEBVTT") ? ParseWebVtt(text) : ParseSrt(text);
        if (!cues.recognised) {
            Skipped(name, ext == ".vtt" ? "not WebVTT (no WEBVTT line)" : "no subtitle cue in it");
            return std::nullopt;
        }
        broken = cues.brokenTiming;
        tooLong = cues.tooLong;
        track.events = cues.cues.size();
        track.script = ScriptFromCues(cues.cues);
    }
    const std::string remarks = Remarks(decoded.converted, broken, tooLong);
    // A recognised file can still end up with no events, for instance when each cue had broken
    // timing. The remarks then go into the skip message, so the file gets one log line and not
    // two.
    if (track.events == 0) {
        Skipped(name, remarks.empty() ? "no cue that can be shown"
                                      : "no cue that can be shown (" + remarks + ")");
        return std::nullopt;
    }
    if (!remarks.empty()) {
        engine::Log::Warning(engine::Fmt("subtitles: {0}: {1}", name, remarks));
    }
    return track;
}

std::optional<Track> LoadSubtitleFile(const std::string& path) {
    std::error_code ec;
    // A pipe or a device would block the read, or never end.
    if (!fs::is_regular_file(path, ec)) {
        Skipped(path, fs::exists(path, ec) ? "not a regular file" : "no such file");
        return std::nullopt;
    }
    const auto size = fs::file_size(path, ec);
    if (ec || size > kMaxFileBytes) {
        Skipped(path, engine::Fmt("over {0} MB", kMaxFileBytes >> 20));
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(size, '\0');
    // The buffer was sized from the earlier file_size call. A file that could not be opened or has
    // shrunk since then fails here, so no half-filled buffer reaches the parser.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
        Skipped(path, "cannot be read");
        return std::nullopt;
    }
    auto track = TrackFromBytes(path, bytes);
    if (!track) return std::nullopt;
    const fs::path p(path);
    const std::string stemAndMiddle = p.stem().string();
    const size_t dot = stemAndMiddle.find('.');
    if (dot != std::string::npos) track->language = LanguageFromName(stemAndMiddle.substr(dot + 1));
    return track;
}

// Keeps the original styling when the stream is ASS and its header is usable UTF-8. Otherwise it
// falls back to the bare event text and lets ScriptFromCues build the script, so the words survive
// without the header.
std::optional<Track> TrackFromStream(const std::string& moviePath, const TextSubtitleStream& s) {
    Track track;
    track.source = engine::Fmt("{0} (track {1})", moviePath, s.index);
    track.language = s.language;
    track.title = s.title;
    size_t tooLong = s.tooLong;
    if (s.ass && !s.header.empty() && IsValidUtf8(s.header)) {
        std::string script = s.header;
        // Dialogue lines count only inside an events section, so a header that lacks one gets it
        // here. The leading newline guards against a header whose last line is not ended.
        if (script.find("[Events]") == std::string::npos) {
            script +=
                "\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, "
                "MarginV, Effect, Text\n";
        }
        for (const TextSubtitleEvent& e : s.events) {
            if (e.line.size() > kMaxCueBytes) {
                ++tooLong;
                continue;
            }
            std::string line = DialogueLine(e.startMs, e.endMs, e.line);
            if (line.empty()) continue;
            script += line;
            script += '\n';
            ++track.events;
        }
        // The assembled script goes through the same check as a file. Its event count replaces the
        // running one, since CheckAss may drop further lines, such as those whose end is not after
        // their start.
        AssResult checked = CheckAss(script);
        track.script = std::move(checked.script);
        track.events = checked.events;
        track.nativeAss = true;
    } else {
        std::vector<Cue> cues;
        for (const TextSubtitleEvent& e : s.events) {
            const std::string_view text = EventText(e.line);
            if (text.size() > kMaxCueBytes) {
                ++tooLong;
                continue;
            }
            // Events with no text, no positive duration or invalid UTF-8 are dropped without being
            // counted; tooLong covers the size limit alone.
            if (text.empty() || e.endMs <= e.startMs || !IsValidUtf8(text)) continue;
            cues.push_back({e.startMs, e.endMs, std::string(text)});
        }
        track.events = cues.size();
        track.script = ScriptFromCues(cues);
    }
    if (track.events == 0) {
        Skipped(track.source, "no cue that can be shown");
        return std::nullopt;
    }
    if (tooLong > 0) {
        engine::Log::Warning(engine::Fmt("subtitles: {0}: {1} cues over {2} bytes left out",
                                         track.source, tooLong, kMaxCueBytes));
    }
    return track;
}

// The order of the result is the order of loading: extra file, sidecars by name, then streams.
// Raising stop returns the tracks gathered so far rather than an empty list.
std::vector<Track> LoadTracksFor(const std::string& moviePath, const std::string& extraFile,
                                 const std::atomic<bool>& stop) {
    std::vector<Track> tracks;
    if (!extraFile.empty()) {
        if (auto t = LoadSubtitleFile(extraFile)) tracks.push_back(std::move(*t));
    }
    for (const std::string& file : FindSidecarFiles(moviePath)) {
        if (stop) return tracks;
        // The extra file was handled above, so a sidecar with the identical path string is passed
        // over to avoid listing it twice.
        if (file == extraFile) continue;
        if (auto t = LoadSubtitleFile(file)) tracks.push_back(std::move(*t));
    }
    std::string error;
    const MediaModule* module = LoadMediaModule(error);
    // The module is optional here: without it, or without its subtitle reader, the tracks from
    // files are still returned.
    if (!module || !module->readTextSubtitles || stop) return tracks;
    std::vector<TextSubtitleStream> streams;
    if (!module->readTextSubtitles(moviePath, stop, streams, error)) {
        // A read that fails after stop was raised is an expected cut, so only other failures are
        // logged.
        if (!stop)
            engine::Log::Warning(engine::Fmt("subtitles: the tracks inside {0} cannot be read: {1}",
                                             moviePath, error));
        return tracks;
    }
    for (const TextSubtitleStream& s : streams) {
        if (auto t = TrackFromStream(moviePath, s)) tracks.push_back(std::move(*t));
    }
    return tracks;
}

}  // namespace engine::video::subtitles
