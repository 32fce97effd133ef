#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace demo {

// Every language and region the application asks for.
inline constexpr std::array<std::string_view, 4> kLanguages{"zh", "en", "es", "sc"};
inline constexpr std::array<std::string_view, 2> kRegions{"us", "other"};

// Region bits of DemoMovie::regions: the two catalogues share most titles, but each has a few of
// its own, so a change of region shows in the menu's first page.
inline constexpr unsigned kRegionUs = 1;
inline constexpr unsigned kRegionOther = 2;
inline constexpr unsigned kEveryRegion = kRegionUs | kRegionOther;

inline constexpr int kClearward = 1;
inline constexpr int kFun = 2;
inline constexpr std::string_view kBranchingType = "tallowby2018";
inline constexpr int kSectionCount = 3;
inline constexpr int kChoiceSeconds = 3;  // when section 0 offers the choice

// One movie of the demo catalogue, with its title in each language (order of kLanguages).
struct DemoMovie {
    std::string_view slug;  // the file names' stem, unique in the catalogue
    int categoryId;
    int ageDays;  // publication date, days before generation
    bool disclaimer;
    bool branching;
    std::array<std::string_view, 4> titles;
    // A top-bottom stereo movie with spherical metadata (each eye's picture 1024 x 512).
    bool stereo = false;
    // The regions whose catalogue lists it (bits of kRegionUs and kRegionOther).
    unsigned regions = kEveryRegion;
};

// Whether the catalogue of region lists movie.
bool InRegion(const DemoMovie& movie, std::string_view region);

// The plain movies, then the one branching movie.
std::span<const DemoMovie> DemoMovies();

std::string_view TitleFor(const DemoMovie& movie, std::string_view language);
std::string_view CategoryNameFor(int categoryId, std::string_view language);

// Paths relative to the content folder, as the catalogue names them (no leading "/"). Every
// file name is distinct, because the application stores downloads by file name alone; the
// thumbnails differ per language because they show the title.
std::string ThumbPath(const DemoMovie& movie, std::string_view language);
std::string MoviePath(const DemoMovie& movie);
std::string ArchivePath(const DemoMovie& movie);
std::string SectionMovieName(const DemoMovie& movie, int section);
std::string CataloguePath(std::string_view language, std::string_view region);

// The catalogue of a language and region as served, dated generatedAt (Unix seconds).
std::string CatalogueJson(std::string_view language, std::string_view region,
                          std::int64_t generatedAt);

// A description for spherecast-publish of the demo folder as its source: every movie with its
// titles, category, date and disclaimer, the painted thumbnails used as they are, and the
// branching movie's sections as sections/<name> (unpacked from its archive beside them).
std::string PublishDescription(std::int64_t generatedAt);

// manifest.json of the branching movie: section 0 offers the choice of sections 1 and 2 after
// kChoiceSeconds; sections 1 and 2 end the movie.
std::string ManifestJson(const DemoMovie& branching);

}  // namespace demo
