// The real spherecast-publish on real movies: the catalogues it writes for each language and
// region, the thumbnails' views, the archive, the second run that writes nothing, and bad input
// that leaves the old content folder as it was.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/records/movie_list.h"
#include "engine/core/files.h"
#include "engine/render/texture2d.h"
#include "platform/unzip/zipper.h"
#include "publish/publish_fixture.h"
#include "tools/png_writer.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

namespace fs = std::filesystem;

constexpr const char* kThreeMovies = R"(
[[movie]]
id = "harbour"
category = "fun"
date = 2026-12-01
languages = ["en", "es"]
regions = ["us"]
[movie.title]
en = "Harbour Walk"
es = "Paseo del puerto"

[[movie]]
id = "summit"
date = 2026-12-20
disclaimer = true
[movie.title]
en = "Summit"
zh = "山頂"
sc = "山顶"

[[movie]]
id = "fork"
date = 2026-12-01
title = "The Fork"
[[movie.section]]
file = "fork/start.mp4"
choice_at = 0.5
next = [1, 2]
[[movie.section]]
file = "fork/left.mp4"
[[movie.section]]
file = "fork/right.mp4"

[[movie]]
id = "dune"
date = 2026-12-01
title = "Dune"
)";

class Publishing : public pubtest::PublishTest {
  protected:
    void MakeThreeMovies() {
        pubtest::MakeMovie(Source() + "/harbour.mp4");
        pubtest::MakeMovie(Source() + "/summit.mp4", {256, 128, 24, true});
        pubtest::MakeMovie(Source() + "/dune.mp4");
        ASSERT_TRUE(engine::files::CreateDirectories(Source() + "/fork").ok());
        // The sections lie in a subfolder, where they are not taken for movies of their own that
        // no table names.
        for (const char* name : {"start", "left", "right"})
            pubtest::MakeMovie(Source() + "/fork/" + name + ".mp4");
        Describe(kThreeMovies);
    }

    nlohmann::json CatalogueJson(const std::string& language, const std::string& region) const {
        return nlohmann::json::parse(Catalogue(language, region));
    }
};

std::vector<std::string> Ids(const nlohmann::json& list) {
    std::vector<std::string> out;
    for (const auto& e : list) {
        // A plain entry has an empty content_type and is named by its movie file, a branching one
        // by its archive: "movie/summit.mp4" gives summit, "archive/fork.zip" gives fork.
        std::string file = e["content_type"] == "" ? e["movie"] : e["archive"];
        out.push_back(fs::path(file).stem().string());
    }
    return out;
}

// Publishes once and checks all eight catalogues against the table of cases. Harbour shows the
// filter at work: it is listed for en and es in us and nowhere else.
TEST_F(Publishing, EachLanguageAndRegionGetsItsCatalogueNewestFirst) {
    MakeThreeMovies();
    auto run = Publish();
    ASSERT_EQ(run.status, 0) << run.err;
    // What was found in each movie, as the player's decoder sees it.
    EXPECT_THAT(
        run.out,
        HasSubstr(
            "summit.mp4: 256x256, 1.0 s, 360 (spherical metadata), top-bottom stereo, no sound"));
    EXPECT_THAT(run.out, HasSubstr("fork/left.mp4: 256x128, 1.0 s, 360 (2:1 picture), no sound"));
    struct Case {
        const char* language;
        const char* region;
        std::vector<std::string> plain;  // in order
        std::vector<std::string> branching;
        const char* summitTitle;
    };
    // Same date: the description's order.
    const Case cases[] = {
        {"en", "us", {"summit", "harbour", "dune"}, {"fork"}, "Summit"},
        {"es", "us", {"summit", "harbour", "dune"}, {"fork"}, "Summit"},
        {"en", "other", {"summit", "dune"}, {"fork"}, "Summit"},
        {"es", "other", {"summit", "dune"}, {"fork"}, "Summit"},
        {"zh", "us", {"summit", "dune"}, {"fork"}, "山頂"},
        {"zh", "other", {"summit", "dune"}, {"fork"}, "山頂"},
        {"sc", "us", {"summit", "dune"}, {"fork"}, "山顶"},
        {"sc", "other", {"summit", "dune"}, {"fork"}, "山顶"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + "_" + c.region);
        const std::string text = Catalogue(c.language, c.region);
        // The application's own reader takes it as it is.
        auto read = Models::ReadMovieList(text, "catalogue");
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_TRUE(read->formatSupported());
        const nlohmann::json list = nlohmann::json::parse(text);
        EXPECT_EQ(list["android_version"], 2);
        EXPECT_EQ(list["language"], c.language);
        EXPECT_EQ(list["region"], c.region);
        // Summit is in all eight catalogues, so the same date holds for each: 19 days after the
        // 1796083200 of the other movies.
        EXPECT_EQ(list["date"], 1797724800);  // the newest entry's: 2026-12-20
        EXPECT_EQ(Ids(list["movie_list"]), c.plain);
        EXPECT_EQ(Ids(list["add_json"]["custom_movie_list"]), c.branching);
        const nlohmann::json& summit = list["movie_list"][0];
        EXPECT_EQ(summit["title"], c.summitTitle);
        EXPECT_EQ(summit["disclaimer"], true);
        // The picture's name carries the language but not the region: both regions of a language
        // share one file.
        EXPECT_EQ(summit["thumb"], std::string("thumb/summit_") + c.language + ".png");
        EXPECT_EQ(summit["movie"], "movie/summit.mp4");
        EXPECT_EQ(summit["category_id"], 1);
        EXPECT_EQ(summit["date"], 1797724800);
        EXPECT_EQ(summit["movie_size"], fs::file_size(Source() + "/summit.mp4"));
        const nlohmann::json& fork = list["add_json"]["custom_movie_list"][0];
        EXPECT_EQ(fork["content_type"], "tallowby2018");
        EXPECT_EQ(fork["archive"], "archive/fork.zip");
        EXPECT_EQ(fork["movie"], "");
        EXPECT_EQ(fork["archive_size"], fs::file_size(Content() + "/archive/fork.zip"));
        // Every file named is there, byte for byte what was published.
        for (const auto& e : list["movie_list"]) {
            EXPECT_TRUE(fs::is_regular_file(Content() + "/" + e["thumb"].get<std::string>()));
            EXPECT_EQ(e["movie_size"],
                      fs::file_size(Content() + "/" + e["movie"].get<std::string>()));
        }
    }
    // In es and us harbour follows summit, so it is index 1. It has a Spanish title of its own,
    // and its category's name is given in the catalogue's language.
    const nlohmann::json harbour = CatalogueJson("es", "us")["movie_list"][1];
    EXPECT_EQ(harbour["title"], "Paseo del puerto");
    EXPECT_EQ(harbour["category_id"], 2);
    EXPECT_EQ(harbour["category_name"], "Diversión");
    EXPECT_EQ(harbour["date"], 1796083200);
}

TEST_F(Publishing, TheArchiveHoldsTheManifestAndTheSectionsAndPassesTheApplicationsUnzip) {
    MakeThreeMovies();
    auto run = Publish();
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string unpacked = dir / "unpacked";
    // Unpacked by the application's own code with its default limits, so an archive the
    // application would turn down fails the test.
    auto status = platform::IZipper::MakeDefault()->Unzip(Content() + "/archive/fork.zip", unpacked,
                                                          platform::ZipLimits{});
    ASSERT_TRUE(status.ok()) << status.error();
    const auto manifest = nlohmann::json::parse(e2e::ReadFile(unpacked + "/manifest.json"));
    EXPECT_EQ(manifest["type"], "tallowby2018");
    ASSERT_EQ(manifest["sections"].size(), 3u);
    // Sections are renamed to the id and their index, whatever the source was called:
    // fork/start.mp4 becomes fork_0.mp4, fork/right.mp4 becomes fork_2.mp4.
    EXPECT_EQ(manifest["sections"][0]["movie"], "fork_0.mp4");
    // This comes from choice_at, not from the section's length, which is 1.0 s (24 frames at 24
    // per second).
    EXPECT_EQ(manifest["sections"][0]["seconds"], 0.5);
    EXPECT_EQ(manifest["sections"][0]["nextIndex"], nlohmann::json::parse("[1, 2]"));
    // A section that offers no choice has no nextIndex key at all, not an empty list.
    EXPECT_FALSE(manifest["sections"][1].contains("nextIndex"));
    EXPECT_EQ(fs::file_size(unpacked + "/fork_2.mp4"), fs::file_size(Source() + "/fork/right.mp4"));
}

// The colour of the thumbnail's pixel (x, y from the top left).
struct Rgb {
    int r, g, b;
};
// Decodes a published thumbnail with the engine's own loader. The function returns a value, so the
// fatal ASSERT macros, which need a void function, cannot be used; a picture that does not decode
// is recorded as a failure and read as black.
Rgb Pixel(const std::string& png, int x, int y) {
    auto bytes = engine::files::ReadBytes(png);
    EXPECT_TRUE(bytes.ok());
    auto texture = engine::Texture2D::LoadImage(bytes.value());
    EXPECT_TRUE(texture);
    if (!texture) return {0, 0, 0};
    EXPECT_EQ(texture->width(), 512);
    EXPECT_EQ(texture->height(), 288);
    // Rows are kept bottom-up.
    const auto* p = texture->pixels().data() + (static_cast<size_t>(287 - y) * 512 + x) * 4;
    // Four bytes a pixel, the last of which is not read. With y = 150 the row is 287 - 150 = 137,
    // so x = 256 starts at byte (137 * 512 + 256) * 4 = 281600.
    return {p[0], p[1], p[2]};
}

TEST_F(Publishing, AThumbnailIsTheViewAtItsHeadingNotACropOfThePanorama) {
    struct Case {
        double heading;
        Rgb middle;
    };
    const Rgb blue{30, 60, 230}, green{30, 200, 60}, red{220, 40, 40}, amber{240, 180, 30};
    // The colours are those MakeMovie paints around each heading. At 180 the view lies across the
    // seam, where the frame's right edge meets its left.
    const Case cases[] = {{0, blue}, {90, green}, {-90, amber}, {180, red}};
    std::string toml;
    for (const Case& c : cases) {
        // Adding 180 keeps the number in the id free of a minus sign: -90 gives h90, 90 gives
        // h270. The thumbnail's path below is built from the same sum, so the two must change
        // together.
        const std::string id = "h" + std::to_string(static_cast<int>(c.heading + 180));
        // The movie for heading 90 is top-bottom stereo, so a thumbnail from a stereo source is
        // covered too.
        pubtest::MakeMovie(Source() + "/" + id + ".mp4", {256, 128, 24, c.heading == 90});
        toml += "[[movie]]\nid = \"" + id + "\"\nheading = " + std::to_string(c.heading) +
                "\nlanguages = [\"en\"]\n";
    }
    Describe(toml);
    auto run = Publish();
    ASSERT_EQ(run.status, 0) << run.err;
    auto near = [](Rgb a, Rgb b) {
        // Encoding and drawing may shift the colours a little, hence a margin. Any two of the four
        // differ by at least 140 in some channel, so a margin of 40 cannot confuse them.
        return std::abs(a.r - b.r) < 40 && std::abs(a.g - b.g) < 40 && std::abs(a.b - b.b) < 40;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        const std::string png =
            Content() + "/thumb/h" + std::to_string(static_cast<int>(c.heading + 180)) + "_en.png";
        // The view is 90 degrees across: a quarter of the panorama fills it nearly to its edges,
        // where a crop of the whole picture's height would reach far into its neighbours.
        for (int x : {12, 256, 500}) {
            Rgb got = Pixel(png, x, 150);
            EXPECT_TRUE(near(got, c.middle))
                << "x " << x << ": " << got.r << " " << got.g << " " << got.b;
        }
    }
}

// Four runs on one content folder: the first fills it, the second changes nothing, the third
// follows a new title and the fourth a dropped movie. Later states are compared with the snapshot
// of the first.
TEST_F(Publishing, ASecondRunWithNothingChangedWritesNothingAndAChangeRemakesOnlyItsFiles) {
    MakeThreeMovies();
    ASSERT_EQ(Publish().status, 0);
    const auto first = pubtest::Snapshot(Content());
    // Guards against comparing two nearly empty folders. Eight catalogues, three movies, the
    // archive, .spherecast-publish.json and the thumbnails of harbour (2), summit (4) and dune (4)
    // alone make 23.
    ASSERT_GT(first.size(), 20u);

    // The same folder named with a trailing "/".
    auto again = e2e::Run(pubtest::PublishBinary(), {Source() + "/", "--out", Content() + "/"},
                          dir.path(), 300);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_THAT(again.out, HasSubstr("0 files written"));
    EXPECT_THAT(again.out, HasSubstr("0 movie files probed, 0 thumbnails drawn"));
    // The comparison includes time and inode, so even rewriting a file with the same bytes would
    // show.
    EXPECT_EQ(pubtest::Snapshot(Content()), first);

    // A new Spanish title: the Spanish thumbnail and the Spanish catalogues, nothing else.
    std::string toml = kThreeMovies;
    toml.replace(toml.find("Paseo del puerto"), 16, "Paseo del muelle");
    Describe(toml);
    auto changed = Publish();
    ASSERT_EQ(changed.status, 0) << changed.err;
    EXPECT_THAT(changed.out, HasSubstr("1 thumbnails drawn"));
    const auto after = pubtest::Snapshot(Content());
    std::vector<std::string> differing;
    for (const auto& [path, state] : after) {
        // Collects new and changed files; one that vanished would not show up here. The map is
        // sorted by path, which fixes the order of the list expected below.
        if (first.count(path) == 0 || !(first.at(path) == state)) differing.push_back(path);
    }
    EXPECT_EQ(differing, (std::vector<std::string>{".spherecast-publish.json",
                                                   "catalogue/movie_list_es_us.json",
                                                   "thumb/harbour_es.png"}));

    // A movie dropped from the description: its files go, the others stay as they were.
    toml.erase(toml.find("[[movie]]\nid = \"dune\""));
    // The cut runs to the end of the text, which removes dune alone as it is the last table.
    Describe(toml);
    // The file has to go too: a movie in the source folder without a table is still published,
    // with defaults and a warning.
    ASSERT_TRUE(engine::files::DeleteFile(Source() + "/dune.mp4").ok());
    auto dropped = Publish();
    ASSERT_EQ(dropped.status, 0) << dropped.err;
    // The movie itself and its thumbnails in four languages.
    EXPECT_THAT(dropped.out, HasSubstr("5 removed"));
    EXPECT_FALSE(fs::exists(Content() + "/movie/dune.mp4"));
    EXPECT_FALSE(fs::exists(Content() + "/thumb/dune_en.png"));
    EXPECT_EQ(pubtest::Snapshot(Content()).at("movie/summit.mp4"), first.at("movie/summit.mp4"));
}

TEST_F(Publishing, AGivenThumbnailIsUsedAsItIsForItsLanguagesAndTheOthersAreDrawn) {
    pubtest::MakeMovie(Source() + "/lake.mp4");
    pubtest::MakeMovie(Source() + "/pier.mp4");
    std::string error;
    ASSERT_TRUE(
        demo::WritePng(Source() + "/everywhere.png", demo::Image(64, 36, {200, 10, 10}), error))
        << error;
    ASSERT_TRUE(
        demo::WritePng(Source() + "/english.png", demo::Image(64, 36, {10, 10, 200}), error))
        << error;
    // A plain string gives one picture for all languages; a table gives pictures by language and
    // leaves the other languages to be drawn.
    Describe(
        "[[movie]]\nid = \"lake\"\nthumb = \"everywhere.png\"\n"
        "[[movie]]\nid = \"pier\"\n[movie.thumb]\nen = \"english.png\"\n");
    auto run = Publish();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("3 thumbnails drawn"));  // the pier in zh, es and sc
    struct Case {
        const char* language;
        const char* lake;
        const char* pier;
    };
    const Case cases[] = {
        {"en", "thumb/lake.png", "thumb/pier_en.png"},
        {"zh", "thumb/lake.png", "thumb/pier_zh.png"},
        {"es", "thumb/lake.png", "thumb/pier_es.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const auto list = nlohmann::json::parse(Catalogue(c.language, "us"))["movie_list"];
        for (const auto& e : list) {
            EXPECT_EQ(e["thumb"], e["movie"] == "movie/lake.mp4" ? c.lake : c.pier);
        }
    }
    EXPECT_EQ(e2e::ReadFile(Content() + "/thumb/lake.png"),
              e2e::ReadFile(Source() + "/everywhere.png"));
    EXPECT_EQ(e2e::ReadFile(Content() + "/thumb/pier_en.png"),
              e2e::ReadFile(Source() + "/english.png"));
    // Drawn from the movie: blue straight ahead.
    const Rgb ahead = Pixel(Content() + "/thumb/pier_es.png", 256, 150);
    // The limits are loose around the painted {30, 60, 230}. Pixel also expects 512x288, so a copy
    // of a given 64x36 picture would fail there.
    EXPECT_GT(ahead.b, 180);
    EXPECT_LT(ahead.r, 80);
}

TEST_F(Publishing, ALongRunShowsAProgressBarOnATerminalOnly) {
    pubtest::MakeMovie(Source() + "/bay.mp4");
    const std::string script = e2e::FindProgram("script");
    if (script.empty()) GTEST_SKIP() << "no script(1) to give the run a terminal";
    // script(1) runs the command on a pseudo-terminal and copies what it shows.
    auto run = e2e::Run(
        script,
        {"-qec", pubtest::PublishBinary() + " " + Source() + " --out " + Content(), "/dev/null"},
        dir.path(), 300);
    // With -e script(1) ends with the command's own status, so this is the publisher's. Both of
    // its output streams reach the terminal, hence the look into run.out below.
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("publishing ["));
    EXPECT_THAT(run.out, HasSubstr("] 5/5"));  // four thumbnails and the movie
    // Otherwise the second run would have nothing to do, and the missing bar would prove nothing.
    fs::remove_all(Content());
    auto plain = Publish();
    ASSERT_EQ(plain.status, 0);
    EXPECT_THAT(plain.err, Not(HasSubstr("publishing [")));
}

TEST_F(Publishing, AMovieWithoutATableGetsDefaultsAndAWarning) {
    pubtest::MakeMovie(Source() + "/night_drive.mp4");
    auto run = Publish();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(
        run.err,
        HasSubstr("night_drive.mp4: no [[movie]] table names it; published as \"Night Drive\""));
    // The defaults are every language and region, and a title made from the file's name:
    // night_drive gives "Night Drive".
    for (const char* language : {"zh", "en", "es", "sc"}) {
        for (const char* region : {"us", "other"}) {
            const auto list = nlohmann::json::parse(Catalogue(language, region));
            ASSERT_EQ(list["movie_list"].size(), 1u);
            EXPECT_EQ(list["movie_list"][0]["title"], "Night Drive");
            EXPECT_EQ(list["movie_list"][0]["movie"], "movie/night_drive.mp4");
        }
    }
}

TEST_F(Publishing, InitWritesADescriptionThatPublishesAsItIs) {
    pubtest::MakeMovie(Source() + "/sea-side.mp4");
    auto init = e2e::Run(pubtest::PublishBinary(), {"init", Source()}, dir.path());
    ASSERT_EQ(init.status, 0) << init.err;
    const std::string toml = e2e::ReadFile(Source() + "/publish.toml");
    // The id keeps the file name's hyphen, while the title turns it into a space and capitalises
    // the words.
    EXPECT_THAT(toml, HasSubstr("id = \"sea-side\""));
    EXPECT_THAT(toml, HasSubstr("en = \"Sea Side\""));
    // A second init is turned down because the description is already there; the publish below
    // uses the one from the first init.
    auto refused = e2e::Run(pubtest::PublishBinary(), {"init", Source()}, dir.path());
    EXPECT_NE(refused.status, 0);
    EXPECT_THAT(refused.err, HasSubstr("exists already"));
    auto run = Publish();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");  // no warnings: every movie is described
}

TEST_F(Publishing, AFlatMovieIsWarnedAsStretchedOverTheSphere) {
    // 320x180 is 16:9, where 2:1 would need 160 rows, and a movie that is not top-bottom is
    // encoded without spherical metadata, so neither sign of a 360 movie is there. It is published
    // all the same.
    pubtest::MakeMovie(Source() + "/flat.mp4", {320, 180, 24, false});
    Describe("[[movie]]\nid = \"flat\"\n");
    auto run = Publish();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err,
                HasSubstr("flat.mp4: a flat picture (320x180, not 2:1, no spherical metadata)"));
    EXPECT_THAT(run.out, HasSubstr("flat.mp4: 320x180, 1.0 s, flat, no sound"));
}

TEST_F(Publishing, BadInputIsOneMessageNamingTheFileAndLeavesTheOldContentAsItWas) {
    MakeThreeMovies();
    ASSERT_EQ(Publish().status, 0);
    const auto before = pubtest::Snapshot(Content());
    // Placed beside the source folder as the target for both ways out of it: the link escape.mp4
    // and the path ../outside.mp4.
    ASSERT_TRUE(engine::files::WriteText(dir / "outside.mp4", "x").ok());
    // In a folder of their own, which the scan for undescribed movies does not enter.
    ASSERT_TRUE(engine::files::CreateDirectories(Source() + "/bad").ok());
    ASSERT_TRUE(
        engine::files::WriteText(Source() + "/bad/notes.mp4", "These are notes, not a movie.\n")
            .ok());
    ASSERT_TRUE(engine::files::WriteText(Source() + "/bad/thumb.png", "not a picture").ok());
    fs::create_symlink(dir / "outside.mp4", Source() + "/bad/escape.mp4");
    // A movie in a codec no decoder knows: the sample entry's code renamed.
    std::string movie = e2e::ReadFile(Source() + "/dune.mp4");
    // Both codes are tried, as the codec the encoder used is not fixed here. The replacement has
    // four letters as well, so no size or offset inside the file shifts.
    for (const char* code : {"avc1", "mp4v"}) {
        for (size_t at = movie.find(code); at != std::string::npos; at = movie.find(code, at))
            movie.replace(at, 4, "zzzz");
    }
    ASSERT_TRUE(engine::files::WriteText(Source() + "/bad/unknown_codec.mp4", movie).ok());
    // Each case is the working description plus one mistake, so a failure can only come from the
    // added text.
    const std::string good = kThreeMovies;
    struct Case {
        const char* name;
        std::string toml;
        std::string message;
    };
    const Case cases[] = {
        {"syntax", good + "[[movie]\n", "publish.toml:38:9: "},
        {"duplicate", good + "[[movie]]\nid = \"summit\"\n", "the id \"summit\" is used twice"},
        {"missing movie", good + "[[movie]]\nid = \"gone\"\n", "source/gone.mp4: no such file"},
        {"text file", good + "[[movie]]\nid = \"notes\"\nfile = \"bad/notes.mp4\"\n",
         "source/bad/notes.mp4: not a movie the application plays"},
        {"unknown codec", good + "[[movie]]\nid = \"odd\"\nfile = \"bad/unknown_codec.mp4\"\n",
         "source/bad/unknown_codec.mp4: not a movie the application plays (has no video that can "
         "be decoded)"},
        {"link outside", good + "[[movie]]\nid = \"escape\"\nfile = \"bad/escape.mp4\"\n",
         "source/bad/escape.mp4: a link to"},
        {"path outside", good + "[[movie]]\nid = \"up\"\nfile = \"../outside.mp4\"\n",
         "leaves the source folder"},
        {"bad thumbnail",
         good + "[[movie]]\nid = \"t\"\nfile = \"dune.mp4\"\nthumb = \"bad/thumb.png\"\n",
         "source/bad/thumb.png: not a picture the application can show"},
        {"missing section",
         good + "[[movie]]\nid = \"f2\"\n[[movie.section]]\nfile = \"fork/none.mp4\"\n",
         "source/fork/none.mp4: no such file"},
        {"long title",
         good + "[[movie]]\nid = \"long\"\nfile = \"dune.mp4\"\ntitle = \"" +
             std::string(10000, 'y') + "\"\n",
         "the title has 10000 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Describe(c.toml);
        auto run = Publish();
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr(c.message));
        // One line break means one message: no warning beside it and no list of follow-up faults.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(pubtest::Snapshot(Content()), before);
        // Nothing of the run is left beside the folder either.
        for (const auto& e : fs::directory_iterator(dir.path())) {
            EXPECT_THAT(e.path().filename().string(), Not(HasSubstr("publishing"))) << e.path();
        }
    }
}

TEST_F(Publishing, TheSourceFolderIsNeverItsOwnContentFolder) {
    pubtest::MakeMovie(Source() + "/dune.mp4");
    const auto before = pubtest::Snapshot(Source());
    // The "/." spells the same folder differently, so comparing the two arguments as text would
    // not be enough.
    auto run = e2e::Run(pubtest::PublishBinary(), {Source(), "--out", Source() + "/."}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("the content folder cannot be the source folder itself"));
    EXPECT_EQ(pubtest::Snapshot(Source()), before);
}

TEST_F(Publishing, OneRunAtATimeWritesAContentFolder) {
    pubtest::MakeMovie(Source() + "/dune.mp4");
    // Another run holds the folder beside which the content folder and the work folder live.
    const int held = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    // The lock belongs to this open descriptor, so it also stands against another process that
    // opens the folder for itself. Closing the descriptor below drops it.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    auto refused = Publish();
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, HasSubstr("content: another spherecast-publish is writing it"));
    EXPECT_FALSE(fs::exists(Content()));
    close(held);
    auto run = Publish();
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(Publishing, AWriteThatFailsNamesTheFileAndLeavesTheOldContentAsItWas) {
    MakeThreeMovies();
    ASSERT_EQ(Publish().status, 0);
    const auto before = pubtest::Snapshot(Content());
    const std::string prlimit = e2e::FindProgram("prlimit");
    if (prlimit.empty()) GTEST_SKIP() << "no prlimit(1) to limit the run's file sizes";
    // A new movie larger than the files the run may write: as on a full disk, its copy or its
    // thumbnail fails.
    pubtest::MakeMovie(Source() + "/big.mp4", {1024, 512, 48, false});
    // Must be above the 5000 bytes allowed below, or the movie's copy would not meet the limit.
    ASSERT_GT(fs::file_size(Source() + "/big.mp4"), 5000u);
    Describe(std::string(kThreeMovies) + "[[movie]]\nid = \"big\"\n");
    // prlimit sets the limit and then runs the program under it. A write past the limit raises
    // SIGXFSZ, which by default kills the process; if the signal is ignored or caught, the write
    // fails with EFBIG instead. The status 1 and the message expected below need the second.
    auto run =
        e2e::Run(prlimit, {"--fsize=5000", pubtest::PublishBinary(), Source(), "--out", Content()},
                 dir.path(), 300);
    EXPECT_EQ(run.status, 1) << run.err;
    // Either file may be the first to fail, so the pattern accepts both.
    EXPECT_THAT(run.err, testing::ContainsRegex(
                             "content/(movie/big.mp4|thumb/big_[a-z]+.png): cannot write"));
    EXPECT_EQ(pubtest::Snapshot(Content()), before);
}

}  // namespace
