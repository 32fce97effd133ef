#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace demo {

// Raised whenever the generated content changes, so older folders are regenerated.
inline constexpr int kGeneratorVersion = 5;
// Written last, once everything else is in place; hidden, so the server never serves it.
inline constexpr std::string_view kStampFile = ".spherecast-demo.json";

struct GeneratorOptions {
    std::filesystem::path outDir;
    bool force = false;  // regenerate even when the stamp says the folder is complete
};

struct GeneratorReport {
    bool ok = false;
    std::string error;
    bool skipped = false;  // the folder was already complete
    std::int64_t generatedAt = 0;
    int catalogues = 0;
    int entries = 0;  // plain movies per catalogue
    int branchingEntries = 0;
    int thumbnails = 0;
    int movies = 0;
    int sectionMovies = 0;
    int archives = 0;
    std::string encoder;
    std::string fonts;
    std::uint64_t totalBytes = 0;
    double seconds = 0;
};

// Writes the demo content folder: catalogues for every language and region, thumbnails,
// movies and the branching movie's archive.
GeneratorReport GenerateDemoContent(const GeneratorOptions& options);

// A few lines for the terminal about what was written (or found complete).
std::string Summary(const GeneratorReport& report, const std::filesystem::path& outDir);

}  // namespace demo
