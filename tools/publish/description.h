#pragma once
// The description file of a source folder (publish.toml): one [[movie]] table per movie, with
// its titles, category, date, languages and regions, and the sections of a branching movie.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace publish {

inline constexpr std::string_view kDescriptionFile = "publish.toml";
inline constexpr std::array<std::string_view, 4> kLanguages{"zh", "en", "es", "sc"};
inline constexpr std::array<std::string_view, 2> kRegions{"us", "other"};
// The longest title a catalogue entry and its thumbnail take, in characters.
inline constexpr std::size_t kMaxTitleCharacters = 200;
inline constexpr std::size_t kMaxIdCharacters = 64;

struct SectionDescription {
    std::string file;  // relative to the source folder
    double choiceAt = 0;
    std::vector<int> next;  // empty at an ending, else the left and the right choice
};

struct MovieDescription {
    std::string id;    // the stem of every file name the movie gets
    std::string file;  // a plain movie's file, relative to the source folder
    std::map<std::string, std::string> titles;  // by language code
    int categoryId = 1;
    std::int64_t date = 0;  // Unix seconds (UTC)
    std::vector<std::string> languages;
    std::vector<std::string> regions;
    bool disclaimer = false;
    double thumbTime = 0;  // seconds into the movie (the first section) the thumbnail shows
    double heading = 0;    // degrees to the right of straight ahead
    // A thumbnail given as it is: one for every language ("" key) or one per language.
    std::map<std::string, std::string> thumbs;
    std::vector<SectionDescription> sections;  // a branching movie's, section 0 first
    bool described = true;  // false: found in the folder without a table, given defaults

    bool branching() const { return !sections.empty(); }
    // The title for a language: its own, else the English one, else the first given.
    std::string TitleFor(std::string_view language) const;
    // Every file of the source folder the movie uses.
    std::vector<std::string> MovieFiles() const;
};

struct Description {
    std::vector<MovieDescription> movies;
    std::vector<std::string> warnings;
};

struct DescriptionResult {
    std::optional<Description> description;
    std::string error;  // names the file, and the line and column where there is one
};

// Reads SOURCE/publish.toml (a missing file is an empty description) and adds the movies of the
// folder that no table names, with defaults and a warning each. now gives "today" for them.
DescriptionResult ReadDescription(const std::filesystem::path& source, std::int64_t now);

// Parses description text; file names the file in messages.
DescriptionResult ParseDescription(std::string_view text, const std::string& file,
                                   std::int64_t now);

// True for the file names the folder scan takes as movies (.mp4, .m4v, .mov, .mkv, .webm).
bool IsMovieFileName(std::string_view name);

// A description file for the movies found in the folder, with every key to edit.
std::string InitialDescription(const std::filesystem::path& source, std::int64_t now);

}  // namespace publish
