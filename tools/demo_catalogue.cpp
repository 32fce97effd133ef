/*
 * Derives the demo's texts from one table of movies: the catalogue per language and region, the
 * publishing description and the branching movie's manifest. A movie's place in the table gives
 * its id, and its slug gives its file names through the path functions, which the texts share so
 * that they name the same files. Titles are looked up by the language's place in kLanguages,
 * regions by bits. The time of generation comes in from the caller, so the same arguments give the
 * same text.
 */
#include "tools/demo_catalogue.h"

#include <nlohmann/json.hpp>

#include "tools/catalogue_file.h"

namespace demo {
namespace {

constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;

// Titles in the order zh (traditional), en, es, sc (simplified).
constexpr DemoMovie kMovies[] = {
    {"coastal_highway",
     kClearward,
     3,
     false,
     false,
     {"海岸公路", "Coastal Highway", "Carretera costera", "海岸公路"},
     false,
     kRegionOther},
    {"mountain_pass",
     kClearward,
     12,
     false,
     false,
     {"山口穿越", "Mountain Pass", "Puerto de montaña", "山口穿越"}},
    {"city_lights",
     kClearward,
     40,
     false,
     false,
     {"城市燈火", "City Lights", "Luces de la ciudad", "城市灯火"},
     true,
     kRegionOther},
    {"snow_drive",
     kClearward,
     75,
     false,
     false,
     {"雪地駕駛", "Snow Drive", "Conducción en la nieve", "雪地驾驶"}},
    {"desert_run",
     kClearward,
     120,
     true,
     false,
     {"沙漠越野", "Desert Off-Road Run", "Travesía del desierto", "沙漠越野"}},
    {"factory_tour",
     kClearward,
     200,
     false,
     false,
     {"工廠參觀", "Factory Tour", "Visita a la fábrica", "工厂参观"}},
    {"design_studio",
     kClearward,
     365,
     false,
     false,
     {"設計工作室", "Design Studio", "Estudio de diseño", "设计工作室"}},
    {"night_race",
     kFun,
     1,
     false,
     false,
     {"夜間賽車", "Night Race", "Carrera nocturna", "夜间赛车"},
     false,
     kRegionOther},
    {"roller_coaster",
     kFun,
     20,
     false,
     false,
     {"雲霄飛車", "Roller Coaster", "Montaña rusa", "过山车"}},
    {"under_the_sea",
     kFun,
     55,
     false,
     false,
     {"海底世界", "Under the Sea", "Bajo el mar", "海底世界"}},
    {"sky_dive",
     kFun,
     90,
     false,
     false,
     {"高空跳傘", "Sky Dive", "Salto en paracaídas", "高空跳伞"}},
    {"aurora_night",
     kFun,
     150,
     false,
     false,
     {"極光之夜", "Aurora Night", "Noche de auroras", "极光之夜"}},
    {"space_station",
     kFun,
     300,
     false,
     false,
     {"太空站", "Space Station", "Estación espacial", "太空站"}},
    // Only in the United States catalogue, and new there, in place of the three above, so the
    // two first pages differ; the rest of its pages are as in the other region's.
    {"alpine_lake",
     kClearward,
     2,
     false,
     false,
     {"高山湖泊", "Alpine Lake", "Lago alpino", "高山湖泊"},
     false,
     kRegionUs},
    {"harbour_bridge",
     kClearward,
     30,
     false,
     false,
     {"港灣大橋", "Harbour Bridge", "Puente del puerto", "港湾大桥"},
     false,
     kRegionUs},
    {"carnival_parade",
     kFun,
     4,
     false,
     false,
     {"嘉年華遊行", "Carnival Parade", "Desfile de carnaval", "嘉年华游行"},
     false,
     kRegionUs},
    {"crossroads",
     kClearward,
     5,
     false,
     true,
     {"十字路口：選擇路線", "Crossroads: Choose Your Route", "Encrucijada: elige tu ruta",
      "十字路口：选择路线"}},
};

// The result also indexes DemoMovie::titles, so kLanguages and the titles must keep the same
// order. An unknown language falls back to 1, the English title, and so stays within the array.
std::size_t LanguageIndex(std::string_view language) {
    for (std::size_t i = 0; i < kLanguages.size(); ++i) {
        if (kLanguages[i] == language) return i;
    }
    return 1;  // English
}

nlohmann::ordered_json Entry(const DemoMovie& movie, int id, std::string_view language,
                             std::string_view region, std::int64_t generatedAt) {
    nlohmann::ordered_json entry;
    // Ages are counted back from the generation: an ageDays of 3 puts the date 259200 seconds
    // before generatedAt.
    entry["date"] = generatedAt - movie.ageDays * kSecondsPerDay;
    entry["id"] = id;
    entry["title"] = TitleFor(movie, language);
    entry["disclaimer"] = movie.disclaimer;
    entry["thumb"] = ThumbPath(movie, language);
    // One of movie and archive is filled and the other is an empty string: a plain movie is a
    // single file, a branching one an archive with its own content_type.
    entry["movie"] = movie.branching ? "" : MoviePath(movie);
    entry["category_id"] = movie.categoryId;
    entry["category_name"] = CategoryNameFor(movie.categoryId, language);
    entry["archive"] = movie.branching ? ArchivePath(movie) : "";
    entry["content_type"] = movie.branching ? kBranchingType : "";
    entry["lang"] = language;
    entry["region"] = region;
    return entry;
}

}  // namespace

bool InRegion(const DemoMovie& movie, std::string_view region) {
    // An unknown region gets no bit, so it lists no movies at all instead of falling back as
    // languages do.
    unsigned bit = region == "us" ? kRegionUs : region == "other" ? kRegionOther : 0;
    return (movie.regions & bit) != 0;
}

// The table is a constant that lasts as long as the program, so references to its movies and views
// of their texts may be kept, as the generator's tasks do.
std::span<const DemoMovie> DemoMovies() {
    return kMovies;
}

std::string_view TitleFor(const DemoMovie& movie, std::string_view language) {
    return movie.titles[LanguageIndex(language)];
}

std::string_view CategoryNameFor(int categoryId, std::string_view language) {
    // This category reads the same in each language; any other id is taken as the fun one, whose
    // name the two Chinese entries, 0 and 3, share.
    if (categoryId == kClearward) return "Clearward";
    switch (LanguageIndex(language)) {
        case 0:
        case 3:
            return "趣味";
        case 2:
            return "Diversión";
        default:
            return "Fun";
    }
}

std::string ThumbPath(const DemoMovie& movie, std::string_view language) {
    return "thumb/" + std::string(movie.slug) + "_" + std::string(language) + ".png";
}

std::string MoviePath(const DemoMovie& movie) {
    return "movie/" + std::string(movie.slug) + ".mp4";
}

std::string ArchivePath(const DemoMovie& movie) {
    return "archive/" + std::string(movie.slug) + ".zip";
}

// The manifest, the archive's entries and the publishing description all take section names from
// here, "crossroads_0.mp4" for the first, so they agree.
std::string SectionMovieName(const DemoMovie& movie, int section) {
    return std::string(movie.slug) + "_" + std::to_string(section) + ".mp4";
}

std::string CataloguePath(std::string_view language, std::string_view region) {
    return "catalogue/movie_list_" + std::string(language) + "_" + std::string(region) + ".json";
}

std::string CatalogueJson(std::string_view language, std::string_view region,
                          std::int64_t generatedAt) {
    CatalogueFile file;
    file.language = language;
    file.region = region;
    file.date = generatedAt;
    int id = 0;
    for (const DemoMovie& movie : DemoMovies()) {
        // Counted before the region test, so ids follow the table and not the list: crossroads is
        // 17 in both regions, though each leaves out three movies. Inserting a row shifts the ids
        // after it.
        ++id;
        if (!InRegion(movie, region)) continue;
        (movie.branching ? file.customMovies : file.movies)
            .push_back(Entry(movie, id, language, region, generatedAt));
    }
    return CatalogueFileJson(file);
}

std::string PublishDescription(std::int64_t generatedAt) {
    // Wraps text in double quotes and puts a backslash before a quote or backslash, which would
    // otherwise end the string early or start an escape.
    auto quoted = [](std::string_view text) {
        std::string out = "\"";
        for (char c : text) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + "\"";
    };
    std::string out =
        "# The demo movies, for spherecast-publish with the demo folder as the source.\n";
    for (const DemoMovie& movie : DemoMovies()) {
        // A key belongs to the last header above it, so the movie's own keys come first, before
        // [movie.title] and [movie.thumb] open their tables.
        out += "\n[[movie]]\nid = " + quoted(movie.slug) + "\n";
        if (!movie.branching) out += "file = " + quoted(MoviePath(movie)) + "\n";
        // The test is for kFun here but for kClearward in CategoryNameFor, so a third category
        // would need both changed.
        out += std::string("category = ") +
               (movie.categoryId == kFun ? "\"fun\"" : "\"clearward\"") + "\n";
        out += "date = " + std::to_string(generatedAt - movie.ageDays * kSecondsPerDay) + "\n";
        out += std::string("disclaimer = ") + (movie.disclaimer ? "true" : "false") + "\n";
        // The regions' catalogues differ as the generator's own do.
        std::string regions;
        for (std::string_view region : {"us", "other"}) {
            if (!InRegion(movie, region)) continue;
            regions += (regions.empty() ? "" : ", ") + quoted(region);
        }
        out += "regions = [" + regions + "]\n";
        out += "[movie.title]\n";
        for (std::string_view language : kLanguages) {
            out += std::string(language) + " = " + quoted(TitleFor(movie, language)) + "\n";
        }
        out += "[movie.thumb]\n";
        for (std::string_view language : kLanguages) {
            out += std::string(language) + " = " + quoted(ThumbPath(movie, language)) + "\n";
        }
        if (!movie.branching) continue;
        for (int section = 0; section < kSectionCount; ++section) {
            out += "[[movie.section]]\nfile = " +
                   quoted("sections/" + SectionMovieName(movie, section)) + "\n";
            if (section == 0)
                out += "choice_at = " + std::to_string(kChoiceSeconds) + "\nnext = [1, 2]\n";
        }
    }
    return out;
}

std::string ManifestJson(const DemoMovie& branching) {
    nlohmann::ordered_json manifest;
    manifest["type"] = kBranchingType;
    manifest["sections"] = nlohmann::ordered_json::array();
    for (int section = 0; section < kSectionCount; ++section) {
        nlohmann::ordered_json entry;
        // Set before movie, with nextIndex after it, because the ordered object keeps the order of
        // assignment; sections 1 and 2 have neither key and so hold just a movie.
        if (section == 0) entry["seconds"] = kChoiceSeconds;
        entry["movie"] = SectionMovieName(branching, section);
        // With numbers in the braces the library makes an array, [1, 2].
        if (section == 0) entry["nextIndex"] = {1, 2};
        manifest["sections"].push_back(std::move(entry));
    }
    return manifest.dump(2) + "\n";
}

}  // namespace demo
