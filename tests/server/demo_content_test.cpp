// The demo content generator's folder: catalogues, thumbnails, movies and the branching
// archive, checked as files and as served by the content server.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "http_fetch.h"
#include "movie_probe.h"
#include "running_server.h"
#include "temp_folder.h"
#include "tools/demo_generator.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

namespace servertest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Four languages and two regions make eight catalogues. The codes are used as they stand in file
// names, such as movie_list_en_us.json, and in the server's query.
const std::vector<std::string> kLanguages = {"zh", "en", "es", "sc"};
const std::vector<std::string> kRegions = {"us", "other"};
// 5,184,000 seconds; the catalogues' dates and generatedAt are compared in the same unit.
constexpr long long kSixtyDays = 60LL * 24 * 60 * 60;

// Generates the folder once for all tests of this process.
class DemoContent : public ::testing::Test {
  protected:
    // The folder must exist before the generator runs, since its path is passed in. Success is not
    // checked here but in SetUp(), so each test fails with the generator's own error instead of
    // with missing files.
    static void SetUpTestSuite() {
        folder = new TempFolder();
        report = new demo::GeneratorReport(demo::GenerateDemoContent({folder->path(), false}));
    }
    static void TearDownTestSuite() {
        delete report;
        delete folder;
    }
    void SetUp() override { ASSERT_TRUE(report->ok) << report->error; }

    static fs::path Dir() { return folder->path(); }
    // Reads and parses the file on each call, so a caller gets its own copy and sees the folder as
    // it is now. Malformed JSON throws, which fails the calling test.
    static json Catalogue(const std::string& language, const std::string& region) {
        return json::parse(
            ReadFile(Dir() / "catalogue" / ("movie_list_" + language + "_" + region + ".json")));
    }
    // Every entry of every catalogue, the branching ones included.
    static std::vector<json> AllEntries() {
        // The same movie comes back once for every catalogue that lists it, so callers that count
        // or probe files keep a set of the paths already seen.
        std::vector<json> entries;
        for (const std::string& language : kLanguages) {
            for (const std::string& region : kRegions) {
                json list = Catalogue(language, region);
                // On this non-const value a missing key gives null, which iterates as empty. A
                // catalogue without a list therefore adds nothing here and raises no error; the
                // tests that check sizes notice it.
                for (const json& entry : list["movie_list"]) entries.push_back(entry);
                for (const json& entry : list["add_json"]["custom_movie_list"]) {
                    entries.push_back(entry);
                }
            }
        }
        return entries;
    }

    // Static, because the suite's set-up and tear-down are static functions and every test object
    // reads the same folder and report.
    static TempFolder* folder;
    static demo::GeneratorReport* report;
};

TempFolder* DemoContent::folder = nullptr;
demo::GeneratorReport* DemoContent::report = nullptr;

// Returns the whole entry, or an empty string when it is missing, cannot be opened or reads short.
// An entry that is really empty looks the same, so callers treat empty as failure.
std::string ReadZipEntry(zip_t* archive, const char* name) {
    zip_stat_t info;
    zip_file_t* file = zip_fopen(archive, name, 0);
    // The order matters: zip_stat() runs only when the entry was opened, and the opened entry is
    // closed if only the size lookup failed.
    if (!file || zip_stat(archive, name, 0, &info) != 0) {
        if (file) zip_fclose(file);
        return {};
    }
    std::string bytes(info.size, '\0');
    zip_int64_t got = zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file);
    // zip_fread() returns -1 on error, so the size is cast to the signed type and only an exact
    // match counts.
    return got == static_cast<zip_int64_t>(bytes.size()) ? bytes : std::string();
}

TEST_F(DemoContent, CataloguesDescribeEveryLanguageAndRegion) {
    for (const std::string& language : kLanguages) {
        for (const std::string& region : kRegions) {
            SCOPED_TRACE(language + "_" + region);
            json list = Catalogue(language, region);
            EXPECT_EQ(list["language"], language);
            EXPECT_EQ(list["region"], region);
            EXPECT_EQ(list["android_version"], 2);
            EXPECT_EQ(list["version"], 1);
            EXPECT_EQ(list["ios_version"], 1);
            EXPECT_EQ(list["date"], report->generatedAt);

            const json& movies = list["movie_list"];
            ASSERT_GE(movies.size(), 13U);
            // Sets, so repeats collapse: the categories must come out as exactly 1 and 2, and the
            // movie names must be as many as the entries.
            std::set<int> categories;
            std::set<std::string> movieNames;
            int newer = 0, older = 0, disclaimers = 0;
            for (const json& entry : movies) {
                categories.insert(entry["category_id"].get<int>());
                EXPECT_EQ(entry["category_name"].get<std::string>().empty(), false);
                EXPECT_EQ(entry["content_type"], "");
                EXPECT_EQ(entry["lang"], language);
                EXPECT_EQ(entry["region"], region);
                // An entry 59 days old (5,097,600 s) counts as newer, and one of exactly 60 days
                // as older. Both groups must have members in every catalogue.
                long long age = report->generatedAt - entry["date"].get<long long>();
                (age < kSixtyDays ? newer : older) += 1;
                // Adds 1 for true and 0 for false.
                disclaimers += entry["disclaimer"].get<bool>();
                // Only the last part of the path is kept, so a/x.mp4 and b/x.mp4 would count as
                // one name and fail the size check below.
                movieNames.insert(fs::path(entry["movie"].get<std::string>()).filename());
            }
            EXPECT_EQ(categories, (std::set<int>{1, 2}));
            EXPECT_GT(newer, 0);
            EXPECT_GT(older, 0);
            EXPECT_GE(disclaimers, 1);
            // The application keeps downloads by file name alone.
            EXPECT_EQ(movieNames.size(), movies.size());

            const json& custom = list["add_json"]["custom_movie_list"];
            // An ASSERT, because indexing a const array past its end is undefined.
            ASSERT_EQ(custom.size(), 1U);
            EXPECT_EQ(custom[0]["content_type"], "tallowby2018");
            EXPECT_EQ(fs::path(custom[0]["archive"].get<std::string>()).extension(), ".zip");
        }
    }
    // Titles are in the catalogue's language.
    EXPECT_NE(Catalogue("en", "us")["movie_list"][0]["title"],
              Catalogue("es", "us")["movie_list"][0]["title"]);
    EXPECT_NE(Catalogue("zh", "us")["movie_list"][0]["title"],
              Catalogue("en", "us")["movie_list"][0]["title"]);
}

// The menu's first page shows the six newest movies: a change of region must show there.
TEST_F(DemoContent, RegionsShowDifferentNewestMovies) {
    // Merges plain and branching movies, as both compete for the first page. Dates are negated so
    // that an ascending sort puts the newest first: 300 and 100 become -300 and -100. Equal dates
    // are ordered by title.
    auto newestTitles = [](const json& list) {
        std::vector<std::pair<long long, std::string>> dated;
        for (const json& entry : list["movie_list"]) {
            dated.emplace_back(-entry["date"].get<long long>(), entry["title"]);
        }
        for (const json& entry : list["add_json"]["custom_movie_list"]) {
            dated.emplace_back(-entry["date"].get<long long>(), entry["title"]);
        }
        std::sort(dated.begin(), dated.end());
        std::set<std::string> titles;
        for (std::size_t i = 0; i < 6 && i < dated.size(); ++i) titles.insert(dated[i].second);
        return titles;
    };
    for (const std::string& language : kLanguages) {
        SCOPED_TRACE(language);
        std::set<std::string> us = newestTitles(Catalogue(language, "us"));
        std::set<std::string> other = newestTitles(Catalogue(language, "other"));
        // Fewer than six means that the catalogue is too short or that two of the newest movies
        // share a title, as the set keeps one of each.
        ASSERT_EQ(us.size(), 6U);
        ASSERT_EQ(other.size(), 6U);
        std::vector<std::string> shared;
        // Needs both ranges sorted, which std::set guarantees.
        std::set_intersection(us.begin(), us.end(), other.begin(), other.end(),
                              std::back_inserter(shared));
        // With at most three of six in common, at least three places on the page change with the
        // region.
        EXPECT_LE(shared.size(), 3U);
    }
    // Both keep what the tour and the journeys press: the movie with a disclaimer and the
    // branching movie.
    for (const std::string& region : kRegions) {
        SCOPED_TRACE(region);
        json list = Catalogue("en", region);
        bool desert = false;
        for (const json& entry : list["movie_list"]) {
            // Title and disclaimer must belong to the same entry; an earlier hit is kept through
            // the rest of the loop.
            desert = desert ||
                     (entry["title"] == "Desert Off-Road Run" && entry["disclaimer"].get<bool>());
        }
        EXPECT_TRUE(desert);
        EXPECT_EQ(list["add_json"]["custom_movie_list"][0]["title"],
                  "Crossroads: Choose Your Route");
    }
}

TEST_F(DemoContent, EntriesNameFilesThatExist) {
    std::map<std::string, std::string> thumbLanguage;  // file name -> language using it
    for (const json& entry : AllEntries()) {
        for (const char* key : {"thumb", "movie", "archive"}) {
            std::string path = entry[key];
            // An empty path means the entry has no such file. Which of movie and archive may be
            // empty is settled after this loop.
            if (path.empty()) continue;
            SCOPED_TRACE(path);
            // Appended to the base address as it is, so it must be relative.
            EXPECT_NE(path.front(), '/');
            EXPECT_EQ(path.find(".."), std::string::npos);
            EXPECT_TRUE(fs::is_regular_file(Dir() / path));
        }
        // An entry has either a movie or an archive: with a content type the movie is empty and
        // the archive set, without one it is the other way round.
        bool branching = !entry["content_type"].get<std::string>().empty();
        EXPECT_EQ(entry["movie"].get<std::string>().empty(), branching);
        EXPECT_EQ(entry["archive"].get<std::string>().empty(), !branching);
        // A cached thumbnail must not show another language's title.
        std::string thumb = fs::path(entry["thumb"].get<std::string>()).filename();
        // emplace() keeps the first language seen for a file name. Two regions of "en" may share a
        // thumbnail, but a later "es" entry with the same name would find "en" stored and fail.
        auto [it, added] = thumbLanguage.emplace(thumb, entry["lang"]);
        EXPECT_EQ(it->second, entry["lang"]) << thumb;
    }
}

TEST_F(DemoContent, ThumbnailsArePictures) {
    std::set<std::string> seen;
    for (const json& entry : AllEntries()) {
        std::string thumb = entry["thumb"];
        if (!seen.insert(thumb).second) continue;
        SCOPED_TRACE(thumb);
        int width = 0, height = 0, channels = 0;
        // Asking for 3 channels gives packed red, green and blue bytes whatever the file holds,
        // which the indexing by i * 3 relies on; "channels" receives the file's own count.
        stbi_uc* pixels = stbi_load((Dir() / thumb).c_str(), &width, &height, &channels, 3);
        ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
        EXPECT_EQ(width, 512);
        EXPECT_EQ(height, 288);
        std::set<std::uint32_t> colours;
        // Samples 1,521 of the 147,456 pixels. As 97 does not divide the width of 512, the samples
        // wander over the columns instead of staying in a few.
        for (int i = 0; i < width * height; i += 97) {
            colours.insert((pixels[i * 3] << 16) | (pixels[i * 3 + 1] << 8) | pixels[i * 3 + 2]);
        }
        EXPECT_GT(colours.size(), 20U);  // drawn, not a flat fill
        stbi_image_free(pixels);
    }
    // 13 movies shared by both regions or in the other region only, 3 in the United States
    // only, and the branching one.
    EXPECT_EQ(seen.size(), 17U * kLanguages.size());
}

TEST_F(DemoContent, MoviesAreShortEquirectangularVideos) {
    std::set<std::string> seen;
    int stereo = 0;
    for (const json& entry : AllEntries()) {
        std::string movie = entry["movie"];
        // Branching entries have no movie path and are skipped; their sections are probed in the
        // archive test.
        if (movie.empty() || !seen.insert(movie).second) continue;
        SCOPED_TRACE(movie);
        MovieProbe probe = ProbeMovie(Dir() / movie);
        ASSERT_TRUE(probe.opened) << probe.error;
        EXPECT_TRUE(probe.codec == "h264" || probe.codec == "mpeg4") << probe.codec;
        // One movie is top-bottom stereo, tagged so: each eye's panorama is 2:1.
        EXPECT_EQ(probe.width, (probe.topBottom ? 1 : 2) * probe.height);
        if (probe.topBottom) {
            EXPECT_TRUE(probe.equirectangular);
            ++stereo;
        }
        EXPECT_GE(probe.seconds, 3.0);
        EXPECT_LE(probe.seconds, 6.0);
        // 72 frames over the shortest allowed length of 3 s is 24 a second.
        EXPECT_GE(probe.decodedFrames, 72);
        EXPECT_NE(probe.firstFrame, probe.lastFrame);  // something moves
    }
    // The 13 and 3 plain movies counted for the thumbnails, without the factor of four: all
    // languages share the same movie files.
    EXPECT_EQ(seen.size(), 16U);
    EXPECT_EQ(stereo, 1);
}

TEST_F(DemoContent, MovieDirectionsHaveTheirOwnColours) {
    MovieProbe probe = ProbeMovie(Dir() / Catalogue("en", "us")["movie_list"][0]["movie"]);
    ASSERT_FALSE(probe.firstFrame.empty()) << probe.error;
    // Colours are packed as 0xRRGGBB, so shift 16 gives red, 8 green and 0 blue. 0x2040C0 splits
    // into 32, 64 and 192 and would pass as the blue front.
    auto channel = [](std::uint32_t colour, int shift) { return (colour >> shift) & 0xFF; };
    // Away from the letters and grid lines, below the horizon.
    std::uint32_t front = probe.ColourAt(15, -45);
    std::uint32_t right = probe.ColourAt(105, -45);
    std::uint32_t back = probe.ColourAt(165, -45);
    std::uint32_t left = probe.ColourAt(-75, -45);
    EXPECT_GT(channel(front, 0), channel(front, 16));  // blue ahead
    EXPECT_GT(channel(front, 0), channel(front, 8));
    EXPECT_GT(channel(right, 8), channel(right, 16));  // green to the right
    EXPECT_GT(channel(right, 8), channel(right, 0));
    // The margin of 40 out of 255 asks for a clear lead of red, not one that encoding noise could
    // produce.
    EXPECT_GT(channel(back, 16), channel(back, 8) + 40);  // red behind
    EXPECT_GT(channel(back, 16), channel(back, 0) + 40);
    // Amber is red and green together, so both must stand clear of blue.
    EXPECT_GT(channel(left, 16), channel(left, 0) + 40);  // amber to the left
    EXPECT_GT(channel(left, 8), channel(left, 0) + 40);
}

TEST_F(DemoContent, ArchiveHoldsTheManifestAndEverySection) {
    json entry = Catalogue("en", "us")["add_json"]["custom_movie_list"][0];
    int code = 0;
    zip_t* archive =
        zip_open((Dir() / entry["archive"].get<std::string>()).c_str(), ZIP_RDONLY, &code);
    ASSERT_NE(archive, nullptr) << code;
    // Parsing without exceptions turns a missing or broken manifest into a value that is not an
    // object, so the next line fails with a plain message.
    json manifest = json::parse(ReadZipEntry(archive, "manifest.json"), nullptr, false);
    ASSERT_TRUE(manifest.is_object());
    EXPECT_EQ(manifest["type"], "tallowby2018");
    const json& sections = manifest["sections"];
    // Must hold before the sections are indexed below.
    ASSERT_EQ(sections.size(), 3U);
    EXPECT_EQ(sections[0]["seconds"], 3);
    EXPECT_EQ(sections[0]["nextIndex"], json::array({1, 2}));
    // Only section 0 leads on; the other two are endings and must not carry the key at all.
    EXPECT_FALSE(sections[1].contains("nextIndex"));
    EXPECT_FALSE(sections[2].contains("nextIndex"));

    // The probe takes a path, so each section is written out of the archive first.
    TempFolder unpacked;
    bool first = true;
    for (const json& section : sections) {
        std::string name = section["movie"];
        SCOPED_TRACE(name);
        EXPECT_EQ(name.find('/'), std::string::npos);  // at the archive's top level
        std::string bytes = ReadZipEntry(archive, name.c_str());
        ASSERT_FALSE(bytes.empty());
        WriteFile(unpacked.path() / name, bytes);
        MovieProbe probe = ProbeMovie(unpacked.path() / name);
        EXPECT_TRUE(probe.opened) << probe.error;
        // Every section must outlast the 3 s at which section 0 brings up its choice.
        EXPECT_GT(probe.seconds, sections[0]["seconds"].get<double>());
        // Section 0 alone has to hold the whole choice, 7 s in sum with half a second to spare.
        if (first) {
            // After the choice comes up at 3 s: its 0.5 s slide, a dwell of about a second and
            // the switch 2 s after the press all fit in the section.
            EXPECT_GE(probe.seconds, 3.0 + 0.5 + 1.0 + 2.0 + 0.5);
        }
        first = false;
    }
    zip_close(archive);
}

TEST_F(DemoContent, ServerDeliversEveryCatalogueAndFile) {
    RunningServer server(OptionsFor(Dir()));
    for (const std::string& language : kLanguages) {
        for (const std::string& region : kRegions) {
            std::string file = "catalogue/movie_list_" + language + "_" + region + ".json";
            HttpReply reply =
                Get(server.base() + "api/movie_list?language=" + language + "&region=" + region);
            EXPECT_EQ(reply.status, 200) << file;
            // Compared with the file byte for byte, so the server may not reformat the catalogue.
            EXPECT_EQ(reply.body, ReadFile(Dir() / file)) << file;
        }
    }
    // A set, so a movie listed in several catalogues is fetched once.
    std::set<std::string> paths;
    for (const json& entry : AllEntries()) {
        for (const char* key : {"thumb", "movie", "archive"}) {
            if (!entry[key].get<std::string>().empty()) paths.insert(entry[key]);
        }
    }
    for (const std::string& path : paths) {
        HttpReply reply = Get(server.base() + path);
        EXPECT_EQ(reply.status, 200) << path;
        EXPECT_EQ(reply.body.size(), fs::file_size(Dir() / path)) << path;
    }
    // The generator's bookkeeping is not content.
    EXPECT_EQ(Get(server.base() + std::string(demo::kStampFile)).status, 404);
}

TEST_F(DemoContent, PackedHostSettingsNameTheServersAddresses) {
    json settings =
        json::parse(ReadFile(fs::path(SC_SOURCE_DIR) / "assets/HostSettings/host_settings.json"));
    std::string host = settings["cms_host"];
    std::smatch match;
    // regex_match() needs the whole string to fit, including the final slash to which paths are
    // appended; the group captures the port.
    ASSERT_TRUE(std::regex_match(host, match, std::regex(R"(http://127\.0\.0\.1:(\d+)/)")));
    // The packed settings and the server's default port have to change together.
    EXPECT_EQ(std::stoi(match[1]), server::ServerOptions{}.port);

    // The same addresses on this test's port.
    RunningServer server(OptionsFor(Dir()));
    std::string register_ = settings["notif_register"];
    // rfind() from position 0 is a prefix test. It must hold because the host's length is cut off
    // below to leave the path for this test's server.
    ASSERT_EQ(register_.rfind(host, 0), 0U);
    HttpReply catalogue =
        Get(server.base() + settings["movie_list"].get<std::string>() + "?language=en&region=us");
    EXPECT_EQ(catalogue.status, 200);
    HttpReply registration =
        Post(server.base() + register_.substr(host.size()), "uid=d&rid=t&lang=en&region=us");
    EXPECT_EQ(registration.status, 200);
}

// Replaces the content of the shared folder while "report" stays as it was, so a test that
// compares catalogues with report->generatedAt belongs before this one.
TEST_F(DemoContent, GenerationSkipsACompleteFolderOfTheSameVersion) {
    const fs::path catalogue = Dir() / "catalogue/movie_list_en_us.json";
    const auto written = fs::last_write_time(catalogue);
    demo::GeneratorReport again = demo::GenerateDemoContent({Dir(), false});
    EXPECT_TRUE(again.ok);
    EXPECT_TRUE(again.skipped);
    EXPECT_EQ(again.generatedAt, report->generatedAt);
    // The unchanged write time shows that the file was left alone, not rewritten with equal
    // content.
    EXPECT_EQ(fs::last_write_time(catalogue), written);

    // A stamp of another generator version does not count.
    WriteFile(Dir() / std::string(demo::kStampFile),
              R"({"generator_version": 0, "generated_at": 1, "complete": true})");
    // The stamp says complete, so version 0 is what makes the generator run again.
    demo::GeneratorReport regenerated = demo::GenerateDemoContent({Dir(), false});
    EXPECT_TRUE(regenerated.ok) << regenerated.error;
    EXPECT_FALSE(regenerated.skipped);
    EXPECT_NE(fs::last_write_time(catalogue), written);
    // The new run has left a valid stamp, so the next one skips again.
    EXPECT_TRUE(demo::GenerateDemoContent({Dir(), false}).skipped);
}

}  // namespace
}  // namespace servertest
