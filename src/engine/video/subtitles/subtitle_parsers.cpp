/*
 * Turns subtitle text into timed cues or a checked ASS script. SRT and WebVTT share one path: the
 * text is split into lines, grouped into blocks at blank lines, and each block's timing line is
 * parsed before its text is converted to ASS markup and stored; the cues are sorted at the end.
 * ASS text skips the cue form and is copied line by line, minus the events that fail the checks.
 * The helpers pass views into the caller's text, which must stay alive during a parse, while the
 * finished cues and scripts own their text. Bad entries are counted and skipped, so one of them
 * does not end the parse.
 */
#include "engine/video/subtitles/subtitle_parsers.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace engine::video::subtitles {
namespace {

// Splits on \n, \r\n and \r; the views point into text.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.push_back(text.substr(start, i - start));
            // Takes \r\n as one line end. Counted as two, it would put an empty line after each
            // real one, and Blocks would then cut every cue after its first line.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // Keeps a last line that has no line end. Text that does end in one gets no extra empty line,
    // and empty text gives no lines.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool Blank(std::string_view s) {
    return Trim(s).empty();
}

// Reads digits at s[at...]; at moves past them. At most maxDigits, at least one.
std::optional<int64_t> Number(std::string_view s, size_t& at, size_t maxDigits) {
    size_t n = 0;
    int64_t v = 0;
    // Stops at maxDigits even if more digits follow. The rest stays unread for the caller to
    // reject, and the small limits used by Clock keep v far from overflow.
    while (at < s.size() && n < maxDigits && std::isdigit(static_cast<unsigned char>(s[at]))) {
        v = v * 10 + (s[at] - '0');
        ++at;
        ++n;
    }
    if (n == 0) return std::nullopt;
    return v;
}

// [H+:]MM:SS<sep>fraction with the fraction's digits as milliseconds (1 to 3 of them).
std::optional<int64_t> Clock(std::string_view s, bool hoursOptional, std::string_view separators,
                             size_t fractionDigits) {
    // Traced for "01:02:03,5" with three fraction digits: the parts are 1, 2 and 3, the fraction 5
    // becomes 500, and the result is 3723500 ms. Anything left over after the fraction makes the
    // whole clock invalid.
    s = Trim(s);
    size_t at = 0;
    int64_t parts[3] = {0, 0, 0};
    int count = 0;
    while (count < 3) {
        // The first part may have six digits because it can be hours beyond 99. When it turns out
        // to be minutes, the check against 59 below still bounds it.
        auto v = Number(s, at, count == 0 ? 6 : 2);
        if (!v) return std::nullopt;
        parts[count++] = *v;
        if (at < s.size() && s[at] == ':') {
            ++at;
            continue;
        }
        break;
    }
    if (count < 2 || (count == 2 && !hoursOptional)) return std::nullopt;
    int64_t h = 0, m = 0, sec = 0;
    if (count == 3) {
        h = parts[0];
        m = parts[1];
        sec = parts[2];
    } else {
        m = parts[0];
        sec = parts[1];
    }
    if (m > 59 || sec > 59) return std::nullopt;
    if (at >= s.size() || separators.find(s[at]) == std::string_view::npos) return std::nullopt;
    ++at;
    const size_t fracStart = at;
    auto frac = Number(s, at, fractionDigits);
    if (!frac) return std::nullopt;
    int64_t ms = *frac;
    // Scales by the number of digits read, not by the value: "5" becomes 500 ms, while "05" has
    // two digits and becomes 50 ms.
    for (size_t d = at - fracStart; d < 3; ++d) ms *= 10;
    if (at != s.size()) return std::nullopt;
    return ((h * 60 + m) * 60 + sec) * 1000 + ms;
}

// "start --> end [settings]".
bool Timing(std::string_view line, bool vtt, int64_t& start, int64_t& end) {
    const size_t arrow = line.find("-->");
    if (arrow == std::string_view::npos) return false;
    std::string_view right = Trim(line.substr(arrow + 3));
    // WebVTT cue settings (and stray SRT coordinates) follow the end time.
    const size_t space = right.find_first_of(" \t");
    if (space != std::string_view::npos) right = right.substr(0, space);
    auto a = vtt ? ParseVttClock(line.substr(0, arrow)) : ParseSrtClock(line.substr(0, arrow));
    auto b = vtt ? ParseVttClock(right) : ParseSrtClock(right);
    // An end equal to or before the start counts as broken timing. start and end are written only
    // after this check, so a failed call leaves them untouched.
    if (!a || !b || *b <= *a) return false;
    start = *a;
    end = *b;
    return true;
}

// <i> <b> <u> <s> become ASS overrides; other tags (<font>, <c.class>, <v Name>, <00:01.000>)
// are left out.
void AppendMarkup(std::string& out, std::string_view line, bool vtt) {
    // Converts one line, so "<i>Hi</i>" becomes "{\i1}Hi{\i0}". The override state starts afresh
    // with each call and does not carry over to the next line of a cue.
    size_t i = 0;
    bool inOverride = false;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '<') {
            const size_t close = line.find('>', i);
            // A '<' with no '>' after it on the line is no tag and falls through to be copied as
            // plain text.
            if (close != std::string_view::npos) {
                std::string_view tag = line.substr(i + 1, close - i - 1);
                const bool ending = tag.starts_with('/');
                if (ending) tag.remove_prefix(1);
                // The name ends at a dot or blank, so "<b.loud>" is still bold, and "<c.class>"
                // gives "c", which matches nothing and is dropped.
                const size_t nameEnd = tag.find_first_of(" .\t");
                std::string name(tag.substr(0, nameEnd));
                std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) {
                    return static_cast<char>(std::tolower(ch));
                });
                if (name == "i" || name == "b" || name == "u" || name == "s") {
                    out += "{\\";
                    out += name;
                    out += ending ? "0}" : "1}";
                }
                i = close + 1;
                continue;
            }
        }
        if (vtt && c == '&') {
            static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
                {"&amp;", "&"},      {"&lt;", "<"},       {"&gt;", ">"},    {"&nbsp;", "\\h"},
                {"&lrm;", "\u200E"}, {"&rlm;", "\u200F"}, {"&quot;", "\""}, {"&apos;", "'"}};
            bool matched = false;
            for (const auto& [entity, value] : kEntities) {
                if (line.substr(i).starts_with(entity)) {
                    // The replacement goes straight to the output and is not scanned again.
                    // "&lt;i&gt;" therefore shows as the text "<i>" and does not switch to
                    // italics.
                    out += value;
                    i += entity.size();
                    matched = true;
                    break;
                }
            }
            if (matched) continue;
        }
        // A brace that opens no override would hide the text up to the next closing one.
        if (c == '{' && !inOverride && i + 1 < line.size() && line[i + 1] == '\\') {
            inOverride = true;
            out += c;
        } else if (c == '}' && inOverride) {
            inOverride = false;
            out += c;
        } else if (c == '{' || c == '}') {
            // Braces outside an override become parentheses, so "{note}" is shown as "(note)". A
            // '{' followed by a backslash is passed through as an ASS override by the branch
            // above.
            out += c == '{' ? '(' : ')';
        } else if (c == '\t') {
            out += ' ';
        } else {
            out += c;
        }
        ++i;
    }
}

// Cue blocks: runs of lines that are not blank.
template <typename Each>
void Blocks(const std::vector<std::string_view>& lines, size_t from, Each each) {
    // Calls each with a half-open range of line indexes, the end being the first line past the
    // block. Blank lines at the end of the text leave start equal to i and cause no call.
    size_t i = from;
    while (i < lines.size()) {
        while (i < lines.size() && Blank(lines[i])) ++i;
        const size_t start = i;
        while (i < lines.size() && !Blank(lines[i])) ++i;
        if (i > start) each(start, i);
    }
}

// Stores the lines from textFrom up to, but not including, textTo as one cue. The size limit is
// checked on the raw lines before any conversion, so an oversized block costs no markup work and
// is only counted.
void AddCue(ParseResult& r, const std::vector<std::string_view>& lines, size_t textFrom,
            size_t textTo, int64_t start, int64_t end, bool vtt) {
    size_t bytes = 0;
    for (size_t k = textFrom; k < textTo; ++k) bytes += lines[k].size();
    if (bytes > kMaxCueBytes) {
        ++r.tooLong;
        return;
    }
    Cue cue{start, end, {}};
    for (size_t k = textFrom; k < textTo; ++k) {
        // Cue lines are joined with the ASS forced line break, since a real newline would end the
        // Dialogue line in a script.
        if (k > textFrom) cue.text += "\\N";
        AppendMarkup(cue.text, Trim(lines[k]), vtt);
    }
    // A timing line with no text under it makes no cue, and cues past kMaxCues are dropped;
    // neither case raises a counter.
    if (cue.text.empty() || r.cues.size() >= kMaxCues) return;
    r.cues.push_back(std::move(cue));
}

void SortCues(ParseResult& r) {
    // The sort is stable, so cues that start at the same moment keep their order in the file.
    std::stable_sort(r.cues.begin(), r.cues.end(),
                     [](const Cue& a, const Cue& b) { return a.startMs < b.startMs; });
}

}  // namespace

// Hours are required, and a dot is accepted in place of the usual comma: "00:00:01,5" and
// "00:00:01.5" both give 1500.
std::optional<int64_t> ParseSrtClock(std::string_view text) {
    return Clock(text, false, ",.", 3);
}

// Hours may be missing here: "01:02.500" reads as one minute and 2.5 seconds, 62500 ms.
std::optional<int64_t> ParseVttClock(std::string_view text) {
    return Clock(text, true, ".", 3);
}

// ASS times carry centiseconds, so "0:00:01.50" gives 1500, while a third fraction digit is left
// over and makes Clock refuse the time.
std::optional<int64_t> ParseAssClock(std::string_view text) {
    return Clock(text, false, ".", 2);
}

// Rounds to the nearest centisecond before splitting into fields, so carries come out right: 59999
// ms becomes 6000 centiseconds and prints as "0:01:00.00". Negative times are raised to zero.
std::string AssClock(int64_t ms) {
    const int64_t cs = (std::max<int64_t>(ms, 0) + 5) / 10;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld.%02lld", static_cast<long long>(cs / 360000),
                  static_cast<long long>(cs / 6000 % 60), static_cast<long long>(cs / 100 % 60),
                  static_cast<long long>(cs % 100));
    return buf;
}

ParseResult ParseSrt(std::string_view text) {
    ParseResult r;
    const auto lines = Lines(text);
    Blocks(lines, 0, [&](size_t from, size_t to) {
        // The timing is on the first line, or on the second after the cue's number.
        size_t timing = from;
        if (lines[timing].find("-->") == std::string_view::npos && timing + 1 < to) ++timing;
        int64_t start = 0, end = 0;
        // The length test comes first, so a very long line is counted as broken without being
        // parsed.
        if (lines[timing].size() > 200 || !Timing(lines[timing], false, start, end)) {
            ++r.brokenTiming;
            return;
        }
        AddCue(r, lines, timing + 1, to, start, end, false);
    });
    // False only when no block was kept, too long or broken, as with empty text or cues that have
    // no words. A file with nothing but broken timing still counts as recognised, which lets the
    // caller report the number.
    r.recognised = !r.cues.empty() || r.tooLong > 0 || r.brokenTiming > 0;
    SortCues(r);
    return r;
}

ParseResult ParseWebVtt(std::string_view text) {
    ParseResult r;
    const auto lines = Lines(text);
    // The signature must stand alone or be followed by a space or tab, so "WEBVTT - title" passes
    // and "WEBVTTX" does not.
    if (lines.empty() || !lines[0].starts_with("WEBVTT") ||
        (lines[0].size() > 6 && lines[0][6] != ' ' && lines[0][6] != '\t')) {
        r.recognised = false;
        return r;
    }
    bool header = true;
    Blocks(lines, 0, [&](size_t from, size_t to) {
        if (header) {  // "WEBVTT" and the header lines under it
            header = false;
            return;
        }
        const std::string_view first = lines[from];
        // These blocks hold no cue. Without the early return they would be counted as cues with
        // broken timing.
        if (first.find("-->") == std::string_view::npos &&
            (first.starts_with("NOTE") || first.starts_with("STYLE") ||
             first.starts_with("REGION"))) {
            return;
        }
        size_t timing = from;
        if (first.find("-->") == std::string_view::npos && timing + 1 < to) ++timing;
        int64_t start = 0, end = 0;
        if (lines[timing].size() > 500 || !Timing(lines[timing], true, start, end)) {
            ++r.brokenTiming;
            return;
        }
        AddCue(r, lines, timing + 1, to, start, end, true);
    });
    SortCues(r);
    return r;
}

// Skips eight commas and returns all that follows, commas included: "3,0,Default,,0,0,0,,Hello,
// you" gives "Hello, you". With fewer commas the result is empty. The view points into line and is
// valid only as long as that text is.
std::string_view EventText(std::string_view line) {
    size_t at = 0;
    for (int field = 0; field < 8; ++field) {
        at = line.find(',', at);
        if (at == std::string_view::npos) return {};
        ++at;
    }
    return line.substr(at);
}

// Puts the times between the layer and the style: "3,0,Default,,0,0,0,,Hi" from 1000 to 2500 ms
// becomes "Dialogue: 0,0:00:01.00,0:00:02.50,Default,,0,0,0,,Hi". Fewer than two commas give an
// empty string, which TrackFromStream skips.
std::string DialogueLine(int64_t startMs, int64_t endMs, std::string_view line) {
    // Drop the read order; Layer and the fields after it stay as they are.
    const size_t comma = line.find(',');
    if (comma == std::string_view::npos) return {};
    std::string_view rest = line.substr(comma + 1);
    const size_t layerEnd = rest.find(',');
    if (layerEnd == std::string_view::npos) return {};
    std::string out = "Dialogue: ";
    out += rest.substr(0, layerEnd);
    out += ',';
    out += AssClock(startMs);
    out += ',';
    out += AssClock(endMs);
    out += rest.substr(layerEnd);
    return out;
}

AssResult CheckAss(std::string_view text) {
    AssResult r;
    const auto lines = Lines(text);
    bool inEvents = false;
    bool scriptInfo = false;
    // The first reservation is capped at 1 MiB; a longer script grows as lines are added.
    r.script.reserve(std::min<size_t>(text.size(), 1 << 20));
    for (std::string_view line : lines) {
        // Applies to each line of the script, not just to events, and runs before the line is
        // looked at.
        if (line.size() > kMaxCueBytes) {
            ++r.tooLong;
            continue;
        }
        const std::string_view t = Trim(line);
        if (t.starts_with('[')) {
            // Any other section header switches this off again, so Dialogue lines outside the
            // events section are copied without being checked or counted.
            inEvents = t == "[Events]";
            if (t == "[Script Info]") scriptInfo = true;
        } else if (inEvents && t.starts_with("Dialogue:")) {
            // Layer (or Marked), Start, End, ...
            std::string_view fields = t.substr(9);
            // The times are taken by position, between the first and third commas. If a comma is
            // missing, npos is handed on to c, both times stay unset and the line counts as
            // broken.
            const size_t a = fields.find(',');
            const size_t b = a == std::string_view::npos ? a : fields.find(',', a + 1);
            const size_t c = b == std::string_view::npos ? b : fields.find(',', b + 1);
            std::optional<int64_t> start, end;
            if (c != std::string_view::npos) {
                start = ParseAssClock(fields.substr(a + 1, b - a - 1));
                end = ParseAssClock(fields.substr(b + 1, c - b - 1));
            }
            if (!start || !end || *end <= *start) {
                ++r.brokenTiming;
                continue;
            }
            // Past the limit, events are left out of the script as well as the count, while other
            // lines are still copied.
            if (r.events >= kMaxCues) continue;
            ++r.events;
        }
        // Keeps the line as it was, without trimming, and writes \n whatever line end the source
        // used.
        r.script += line;
        r.script += '\n';
    }
    r.recognised = scriptInfo;
    return r;
}

}  // namespace engine::video::subtitles
