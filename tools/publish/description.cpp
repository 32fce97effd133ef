/*
 * Turns a TOML description, together with the movie files lying in a source folder, into a list of
 * movie records with warnings, or into one error. ParseDescription works on text alone: it hands
 * each [[movie]] table to one Parser, which stops at the first error and gathers warnings across
 * the tables. ReadDescription runs it on the folder's description file and then adds a record for
 * each movie file that no table names. InitialDescription goes the other way and writes a starting
 * text from the same folder listing. The caller passes the current time in, and it serves as the
 * default date.
 */
#include "tools/publish/description.h"

#include <toml++/toml.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <span>
#include <sstream>
#include <system_error>

#include "tools/text_renderer.h"

namespace publish {
namespace {

namespace fs = std::filesystem;

// These lists only decide which keys draw an "unknown key" warning. A key that Parser learns to
// read must be added here too, or each use of it is reported as ignored.
constexpr std::string_view kMovieKeys[] = {"id",         "file",      "title",   "category",
                                           "date",       "languages", "regions", "disclaimer",
                                           "thumb_time", "heading",   "thumb",   "section"};
constexpr std::string_view kSectionKeys[] = {"file", "choice_at", "next"};
// 1970-01-01 to 9999-12-31: a catalogue date is Unix seconds, and the browser counts days back
// from now.
constexpr std::int64_t kLatestDate = 253402300799;

// Gives file:line:column of the node's start, the prefix of the messages about a description.
std::string Where(const std::string& file, const toml::node& node) {
    const auto& begin = node.source().begin;
    return file + ":" + std::to_string(begin.line) + ":" + std::to_string(begin.column);
}

bool Known(std::string_view key, std::span<const std::string_view> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool IsLanguage(std::string_view code) {
    return std::find(kLanguages.begin(), kLanguages.end(), code) != kLanguages.end();
}
bool IsRegion(std::string_view code) {
    return std::find(kRegions.begin(), kRegions.end(), code) != kRegions.end();
}

// ASCII ranges spelled out, so the answer does not depend on the locale and bytes of a multi-byte
// character are refused. Ids become file names.
bool IsIdCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Counts years from March, so that the leap day is the last day of a year; January and
    // February belong to the year before. 1970-01-01 is in year 1969, as month 10 with March as 0.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. Division truncates toward zero, so negative years are
    // shifted by 399 first to round down and keep yoe within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // (153 * month + 2) / 5 is the number of days before a month counted from March: 0 for March,
    // 31 for April, 306 for January.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 0000-03-01 to 1970-01-01. For the latter era is 4, yoe 369
    // and doe 135080, and 4 * 146097 + 135080 - 719468 gives 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, in UTC, with the time of day dropped by the division. For 86400, z
// is 719469, era 4, doe 135081, yoe 369, doy 307 and mp 10, which gives 1970-01-02.
std::string FormatDate(std::int64_t seconds) {
    std::int64_t z = seconds / 86400 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out of doe before dividing by 365; otherwise the last days of an era's
    // later years would be counted into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February were counted with the year before, so they get their calendar year back
    // here.
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
    return text;
}

// Why a title cannot go into a catalogue, or empty.
std::string TitleProblem(std::string_view title) {
    if (title.empty()) return "is empty";
    // The limit applies to decoded characters, not bytes, so a Chinese title has as much room as
    // an English one.
    std::u32string points = demo::DecodeUtf8(title);
    if (points.size() > kMaxTitleCharacters) {
        return "has " + std::to_string(points.size()) + " characters (at most " +
               std::to_string(kMaxTitleCharacters) + ")";
    }
    for (char32_t c : points) {
        // Covers the ASCII controls, DEL, the range 0x80 to 0x9F, and the Unicode line and
        // paragraph separators.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            return std::string("holds the control character ") + code;
        }
    }
    return {};
}

// Reads one [[movie]] table at a time into a MovieDescription. Its methods return false after Fail
// has set error, and the callers pass that straight up, so the first error ends the work. Warnings
// pile up over successive calls of Movie. The file name is held by reference and must outlive the
// parser.
class Parser {
  public:
    Parser(const std::string& file, std::int64_t now) : _file(file), _now(now) {}

    // On false the movie may be partly filled and must be dropped. The id is read first because
    // the default file name and the messages of Successors use it.
    bool Movie(const toml::table& table, MovieDescription& movie) {
        for (auto&& [key, value] : table) {
            if (!Known(key.str(), kMovieKeys))
                Warn(value, "unknown key \"" + std::string(key.str()) + "\" (ignored)");
        }
        const toml::node* idNode = table.get("id");
        if (!idNode) return Fail(table, "a movie without an id");
        if (!String(*idNode, "id", movie.id)) return false;
        // The length is tested before the characters because all_of is true for an empty string.
        if (movie.id.empty() || movie.id.size() > kMaxIdCharacters ||
            !std::all_of(movie.id.begin(), movie.id.end(), IsIdCharacter)) {
            return Fail(
                *idNode,
                "the id \"" + Printable(movie.id) +
                    "\" must be 1 to 64 letters, digits, '_' or '-' (it names the movie's files)");
        }
        if (const toml::node* n = table.get("file"); n && !String(*n, "file", movie.file))
            return false;
        if (!Titles(table, movie)) return false;
        if (const toml::node* n = table.get("category"); n && !Category(*n, movie)) return false;
        // The default for a movie without a date; Date overwrites it only after its range check.
        movie.date = _now;
        if (const toml::node* n = table.get("date"); n && !Date(*n, movie)) return false;
        if (!Codes(table, "languages", movie.languages, IsLanguage, kLanguages)) return false;
        if (!Codes(table, "regions", movie.regions, IsRegion, kRegions)) return false;
        if (const toml::node* n = table.get("disclaimer")) {
            // A flag is taken as it stands, while a table counts as true with a warning. Anything
            // else is an error.
            if (auto b = n->value<bool>()) {
                movie.disclaimer = *b;
            } else if (n->is_table()) {
                // The application shows its own packed disclaimer text; only the flag travels.
                movie.disclaimer = true;
                Warn(
                    *n,
                    "disclaimer pages are not sent: the application shows its own disclaimer text; "
                    "the movie asks for it");
            } else {
                return Fail(*n, "disclaimer must be true or false");
            }
        }
        if (const toml::node* n = table.get("thumb_time");
            n && !Seconds(*n, "thumb_time", movie.thumbTime))
            return false;
        if (const toml::node* n = table.get("heading")) {
            auto h = n->value<double>();
            if (!h || *h < -360 || *h > 360)
                return Fail(*n, "heading must be degrees between -360 and 360");
            movie.heading = *h;
        }
        if (const toml::node* n = table.get("thumb"); n && !Thumbs(*n, movie)) return false;
        if (const toml::node* n = table.get("section")) {
            // as_array gives null for anything that is not an array, such as a single
            // [movie.section] table, which is therefore refused along with an empty list.
            const toml::array* sections = n->as_array();
            if (!sections || sections->empty())
                return Fail(*n, "section must be a list of [[movie.section]] tables");
            for (const toml::node& s : *sections) {
                if (!s.is_table()) return Fail(s, "each section must be a table");
                SectionDescription section;
                if (!Section(*s.as_table(), section)) return false;
                movie.sections.push_back(std::move(section));
            }
            // file and section exclude each other: MovieFiles takes the names from the sections
            // once a movie is branching.
            if (!movie.file.empty())
                return Fail(*n, "a branching movie names its files in its sections, not in file");
            // Must wait until all sections are read, because next may point forward to a later
            // section.
            if (!Successors(*n, movie)) return false;
        } else if (movie.file.empty()) {
            // Without file and sections the name follows the id: "intro" stands for intro.mp4.
            movie.file = movie.id + ".mp4";
        }
        return true;
    }

    std::vector<std::string> warnings;
    std::string error;

  private:
    bool Fail(const toml::node& node, const std::string& why) {
        error = Where(_file, node) + ": " + why;
        return false;
    }
    void Warn(const toml::node& node, const std::string& why) {
        warnings.push_back(Where(_file, node) + ": " + why);
    }

    // Keeps an error message on one line and short: control characters become '?', and a text of
    // more than 80 bytes is cut there and marked with dots.
    static std::string Printable(std::string_view text) {
        std::string out;
        for (char c : text.substr(0, 80)) out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
        if (text.size() > 80) out += "...";
        return out;
    }

    // Leaves out unchanged when the node is not a string.
    bool String(const toml::node& node, const std::string& key, std::string& out) {
        auto s = node.value<std::string>();
        if (!node.is_string() || !s) return Fail(node, key + " must be a string");
        out = *s;
        return true;
    }

    bool Seconds(const toml::node& node, const std::string& key, double& out) {
        auto v = node.value<double>();
        // Written as !(v >= 0) so that NaN, which TOML allows as a float, is refused too: each
        // comparison with NaN is false. Whole numbers are accepted as well as floats.
        if (!v || !(*v >= 0) || *v > 86400)
            return Fail(node, key + " must be seconds from 0 to 86400");
        out = *v;
        return true;
    }

    bool Titles(const toml::table& table, MovieDescription& movie) {
        const toml::node* n = table.get("title");
        // A title is optional; TitleFor falls back to the id.
        if (!n) return true;
        if (n->is_string()) {
            std::string title = *n->value<std::string>();
            if (std::string why = TitleProblem(title); !why.empty())
                return Fail(*n, "the title " + why);
            // A single title is filed as English, which TitleFor uses for each language without a
            // title of its own.
            movie.titles["en"] = title;
            return true;
        }
        const toml::table* titles = n->as_table();
        if (!titles) return Fail(*n, "title must be a string or a table of titles by language");
        for (auto&& [key, value] : *titles) {
            std::string code(key.str());
            // Checked before the value, so an unknown code is an error here and not just a warning
            // like an unknown key.
            if (!IsLanguage(code))
                return Fail(value,
                            "\"" + Printable(code) + "\" is not a language (zh, en, es, sc)");
            std::string title;
            if (!String(value, "title." + code, title)) return false;
            if (std::string why = TitleProblem(title); !why.empty()) {
                return Fail(value, "the " + code + " title " + why);
            }
            movie.titles[code] = std::move(title);
        }
        return true;
    }

    bool Category(const toml::node& node, MovieDescription& movie) {
        auto name = node.value<std::string>();
        if (name && *name == "clearward") {
            movie.categoryId = 1;
        } else if (name && *name == "fun") {
            movie.categoryId = 2;
        } else {
            return Fail(node, "category must be \"clearward\" or \"fun\"");
        }
        return true;
    }

    // Takes three forms to Unix seconds. A plain date means midnight UTC, and a date and time
    // without an offset is read as UTC too.
    bool Date(const toml::node& node, MovieDescription& movie) {
        std::int64_t seconds = 0;
        if (const auto* d = node.as_date()) {
            const toml::date date = d->get();
            seconds = DaysFromCivil(date.year, date.month, date.day) * 86400;
        } else if (const auto* dt = node.as_date_time()) {
            const toml::date_time t = dt->get();
            seconds = DaysFromCivil(t.date.year, t.date.month, t.date.day) * 86400 +
                      t.time.hour * 3600 + t.time.minute * 60 + t.time.second;
            // The offset is what local time is ahead of UTC, so it is subtracted: 02:00 at +02:00
            // is 120 minutes ahead and gives 00:00 UTC.
            if (t.offset) seconds -= t.offset->minutes * 60;
        } else if (auto i = node.value_exact<std::int64_t>()) {
            // value_exact takes a TOML integer only, so a float or a quoted number falls through
            // to the error.
            seconds = *i;
        } else {
            return Fail(node, "date must be a date (2026-05-01), a date and time, or Unix seconds");
        }
        if (seconds < 0 || seconds > kLatestDate) {
            return Fail(node, "the date is out of range (1970-01-01 to 9999-12-31)");
        }
        // One day of slack keeps today's date in a time zone ahead of UTC from drawing a warning.
        // A later date is still accepted.
        if (seconds > _now + 86400)
            Warn(node, "the date " + FormatDate(seconds) + " lies in the future");
        movie.date = seconds;
        return true;
    }

    template <std::size_t N>
    bool Codes(const toml::table& table, const char* key, std::vector<std::string>& out,
               bool (*valid)(std::string_view), const std::array<std::string_view, N>& all) {
        const toml::node* n = table.get(key);
        if (!n) {
            // A missing key means all codes, whereas an empty list is refused below: it would
            // offer the movie nowhere.
            out.assign(all.begin(), all.end());
            return true;
        }
        const toml::array* list = n->as_array();
        if (!list || list->empty()) return Fail(*n, std::string(key) + " must be a list of codes");
        for (const toml::node& item : *list) {
            auto code = item.value<std::string>();
            if (!code || !valid(*code)) {
                std::string known;
                for (auto c : all) known += (known.empty() ? "" : ", ") + std::string(c);
                return Fail(item,
                            "\"" + Printable(code.value_or("?")) + "\" is not one of " + known);
            }
            // Repeated codes are dropped without a warning, and the order of first mention is
            // kept.
            if (std::find(out.begin(), out.end(), *code) == out.end()) out.push_back(*code);
        }
        return true;
    }

    // Stores the names only; whether the pictures exist is not looked at here.
    bool Thumbs(const toml::node& node, MovieDescription& movie) {
        if (node.is_string()) {
            movie.thumbs[""] = *node.value<std::string>();
            return true;
        }
        const toml::table* table = node.as_table();
        if (!table)
            return Fail(node, "thumb must be a picture's file or a table of them by language");
        for (auto&& [key, value] : *table) {
            std::string code(key.str());
            if (!IsLanguage(code))
                return Fail(value,
                            "\"" + Printable(code) + "\" is not a language (zh, en, es, sc)");
            // The table entry is created by the lookup before String fills it; on failure the
            // whole movie is dropped, so no half-made entry survives.
            if (!String(value, "thumb." + code, movie.thumbs[code])) return false;
        }
        return true;
    }

    // Tests what can be judged from one section. Whether next holds two existing sections is left
    // to Successors, which knows the number of sections.
    bool Section(const toml::table& table, SectionDescription& section) {
        for (auto&& [key, value] : table) {
            if (!Known(key.str(), kSectionKeys))
                Warn(value, "unknown key \"" + std::string(key.str()) + "\" (ignored)");
        }
        const toml::node* file = table.get("file");
        if (!file) return Fail(table, "a section without a file");
        if (!String(*file, "file", section.file)) return false;
        if (const toml::node* n = table.get("choice_at");
            n && !Seconds(*n, "choice_at", section.choiceAt))
            return false;
        if (const toml::node* n = table.get("next")) {
            const toml::array* next = n->as_array();
            if (!next) return Fail(*n, "next must be a list of two section numbers");
            for (const toml::node& item : *next) {
                auto index = item.value_exact<std::int64_t>();
                if (!index) return Fail(item, "next must hold section numbers");
                // Clamped before the cast because an int would not hold each TOML integer:
                // 4294967296 could wrap to 0, a valid section, but becomes 1048576 and is refused
                // later unless there are that many sections. A negative number becomes -1, which
                // Successors always refuses.
                section.next.push_back(
                    static_cast<int>(std::clamp<std::int64_t>(*index, -1, 1 << 20)));
            }
        }
        return true;
    }

    // The player takes a section's successors as exactly two valid section numbers, or none.
    bool Successors(const toml::node& node, const MovieDescription& movie) {
        const int count = static_cast<int>(movie.sections.size());
        std::vector<bool> reached(movie.sections.size(), false);
        // Playing starts at section 0, so it needs no section that leads to it. The index is valid
        // because Movie refuses an empty section list before it calls this.
        reached[0] = true;
        for (int i = 0; i < count; ++i) {
            const SectionDescription& s = movie.sections[i];
            if (s.next.empty()) continue;
            if (s.next.size() != 2) {
                return Fail(node, "section " + std::to_string(i) + " of " + movie.id +
                                      ": next must name exactly two sections (the left and the "
                                      "right choice), or none");
            }
            for (int n : s.next) {
                if (n < 0 || n >= count) {
                    return Fail(node, "section " + std::to_string(i) + " of " + movie.id +
                                          ": next names section " + std::to_string(n) +
                                          ", but there are sections 0 to " +
                                          std::to_string(count - 1));
                }
                // A section counts as reached once any section's next names it; the links are not
                // followed from section 0.
                reached[n] = true;
            }
        }
        for (int i = 0; i < count; ++i) {
            // Only a warning: a section that no choice leads to does not stop the movie from being
            // published.
            if (!reached[i])
                Warn(node,
                     "section " + std::to_string(i) + " of " + movie.id + " is never reached");
        }
        return true;
    }

    const std::string& _file;
    std::int64_t _now;
};

std::string SourceRelative(const fs::path& source, const fs::path& file) {
    return file.lexically_relative(source).generic_string();
}

// Puts a backslash before quotes and backslashes, so a file name holding them still reads back as
// one basic string.
std::string QuoteToml(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The stem of a file name as an id: letters and digits kept, everything else '_'.
std::string IdFromFileName(const std::string& name) {
    std::string stem = fs::path(name).stem().string();
    std::string id;
    // Works byte by byte, so in UTF-8 "café" becomes "caf__". The result is plain ASCII, and the
    // cut below cannot split a character.
    for (char c : stem) id += IsIdCharacter(c) ? c : '_';
    if (id.size() > kMaxIdCharacters) id.resize(kMaxIdCharacters);
    return id.empty() ? "movie" : id;
}

// Turns "my_first-clip.mp4" into "My First Clip". Only the letters a to z are capitalised; other
// alphabets stay as they are.
std::string TitleFromFileName(const std::string& name) {
    std::string title = fs::path(name).stem().string();
    for (char& c : title) {
        if (c == '_' || c == '-') c = ' ';
    }
    bool start = true;
    for (char& c : title) {
        if (start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        start = c == ' ';
    }
    if (TitleProblem(title).empty()) return title;
    // A name that breaks the title rules, by length or by a control character, falls back to its
    // id form, which is ASCII and cut to the id's limit.
    return IdFromFileName(name);
}

// Looks at the folder itself, not at its subfolders, and skips hidden names. Sorted, because
// directory order is unspecified and both the warnings and the order of the added movies follow
// it.
std::vector<std::string> FolderMovies(const fs::path& source) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(source, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".") || !IsMovieFileName(name)) continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Falls back from the language asked for to English, then to the first title by language code, and
// last to the id. A movie with only "es" and "zh" titles gives the "es" one for "sc".
std::string MovieDescription::TitleFor(std::string_view language) const {
    if (auto it = titles.find(std::string(language)); it != titles.end()) return it->second;
    if (auto it = titles.find("en"); it != titles.end()) return it->second;
    if (!titles.empty()) return titles.begin()->second;
    return id;
}

// One name per section for a branching movie, in section order; a file used by two sections
// appears twice.
std::vector<std::string> MovieDescription::MovieFiles() const {
    if (!branching()) return {file};
    std::vector<std::string> files;
    for (const SectionDescription& s : sections) files.push_back(s.file);
    return files;
}

bool IsMovieFileName(std::string_view name) {
    std::string ext = fs::path(name).extension().string();
    // The lambda takes unsigned char because tolower is undefined for a negative char.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ext == ".mp4" || ext == ".m4v" || ext == ".mov" || ext == ".mkv" || ext == ".webm";
}

// An empty text is valid and gives a description without movies, which ReadDescription relies on
// when there is no description file. On failure description stays unset and error tells where.
DescriptionResult ParseDescription(std::string_view text, const std::string& file,
                                   std::int64_t now) {
    DescriptionResult result;
    toml::table root;
    try {
        root = toml::parse(text, file);
    } catch (const toml::parse_error& e) {
        const auto& begin = e.source().begin;
        result.error = file + ":" + std::to_string(begin.line) + ":" +
                       std::to_string(begin.column) + ": " + std::string(e.description());
        return result;
    }
    // One parser serves all the tables, so the warnings end up in one list in the order they were
    // found.
    Parser parser(file, now);
    Description description;
    for (auto&& [key, value] : root) {
        if (key.str() != "movie")
            parser.warnings.push_back(Where(file, value) + ": unknown key \"" +
                                      std::string(key.str()) + "\" (ignored)");
    }
    if (const toml::node* movies = root.get("movie")) {
        const toml::array* list = movies->as_array();
        if (!list) {
            result.error = Where(file, *movies) + ": movies are [[movie]] tables";
            return result;
        }
        std::map<std::string, std::string> seen;  // folded id -> where
        for (const toml::node& node : *list) {
            if (!node.is_table()) {
                result.error = Where(file, node) + ": each movie must be a [[movie]] table";
                return result;
            }
            MovieDescription movie;
            if (!parser.Movie(*node.as_table(), movie)) {
                result.error = parser.error;
                return result;
            }
            // Case folded: the names must differ on folders that ignore case too.
            std::string folded = movie.id;
            std::transform(folded.begin(), folded.end(), folded.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            // emplace keeps the first entry, so the message can name the place of the earlier use.
            // "Clip" and "clip" count as the same id.
            auto [it, added] = seen.emplace(folded, Where(file, node));
            if (!added) {
                result.error = Where(file, node) + ": the id \"" + movie.id +
                               "\" is used twice (first at " + it->second + ")";
                return result;
            }
            description.movies.push_back(std::move(movie));
        }
    }
    // Only a successful parse hands the warnings over; the error returns above drop those gathered
    // so far.
    description.warnings = std::move(parser.warnings);
    result.description = std::move(description);
    return result;
}

// Unlike ParseDescription this looks at the disk, but only at names: a file that a table names
// need not exist here.
DescriptionResult ReadDescription(const fs::path& source, std::int64_t now) {
    DescriptionResult result;
    std::error_code ec;
    if (!fs::is_directory(source, ec)) {
        result.error = source.string() + ": not a folder";
        return result;
    }
    const fs::path path = source / kDescriptionFile;
    std::string text;
    // No description file is not an error: text stays empty, and the movies all come from the
    // folder listing below.
    if (fs::exists(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!in) {
            result.error = path.string() + ": cannot be read";
            return result;
        }
        text = bytes.str();
    }
    result = ParseDescription(text, path.string(), now);
    if (!result.description) return result;
    Description& description = *result.description;
    std::set<std::string> named;
    std::set<std::string> ids;
    for (const MovieDescription& movie : description.movies) {
        // Normalised so that "./a.mp4" in a table matches the plain "a.mp4" of the listing. Files
        // used by sections count as named too, so they are not published a second time as movies
        // of their own.
        for (const std::string& f : movie.MovieFiles())
            named.insert(fs::path(f).lexically_normal().generic_string());
        ids.insert(movie.id);
    }
    for (const std::string& name : FolderMovies(source)) {
        if (named.count(name)) continue;
        MovieDescription movie;
        // Different files can give the same id: "clip one.mp4" and "clip.one.mp4" both become
        // clip_one. Underscores are added until the id is free, so the second is published as
        // clip_one_.
        movie.id = IdFromFileName(name);
        while (ids.count(movie.id)) movie.id += "_";
        ids.insert(movie.id);
        movie.file = name;
        movie.titles["en"] = TitleFromFileName(name);
        // These movies bypass Parser, so the defaults it would set are filled in here: the date,
        // all languages and all regions.
        movie.date = now;
        movie.languages.assign(kLanguages.begin(), kLanguages.end());
        movie.regions.assign(kRegions.begin(), kRegions.end());
        movie.described = false;
        description.warnings.push_back(SourceRelative(source, source / name) +
                                       ": no [[movie]] table names it; published as \"" +
                                       movie.titles["en"] + "\" dated " + FormatDate(now) +
                                       " in every language and region");
        description.movies.push_back(std::move(movie));
    }
    return result;
}

// Only returns the text; saving it is left to the caller. The keys written are ones Parser knows,
// so the text can be edited and read back through ParseDescription.
std::string InitialDescription(const fs::path& source, std::int64_t now) {
    std::ostringstream out;
    out << "# The movies of this folder, for spherecast-publish. One [[movie]] table per movie.\n"
           "# id names the published files; titles by language (zh, en, es, sc); category "
           "\"clearward\"\n"
           "# or \"fun\"; languages and regions (us, other) default to all of them. A branching "
           "movie\n"
           "# lists [[movie.section]] tables (file, choice_at seconds, next = [left, right]) "
           "instead of\n"
           "# file.\n";
    for (const std::string& name : FolderMovies(source)) {
        const std::string title = TitleFromFileName(name);
        out << "\n[[movie]]\n"
            << "id = " << QuoteToml(IdFromFileName(name)) << "\n"
            << "file = " << QuoteToml(name) << "\n"
            << "category = \"clearward\"\n"
            << "date = " << FormatDate(now) << "\n"
            << "languages = [\"zh\", \"en\", \"es\", \"sc\"]\n"
            << "regions = [\"us\", \"other\"]\n"
            << "disclaimer = false\n"
            << "thumb_time = 0.0\n"
            << "heading = 0.0\n"
            << "[movie.title]\n";
        // [movie.title] has to come last in each movie: in TOML the keys after a table header
        // belong to that table. The same title is written for each language, ready to be
        // translated.
        for (std::string_view language : kLanguages)
            out << language << " = " << QuoteToml(title) << "\n";
    }
    return out.str();
}

}  // namespace publish
