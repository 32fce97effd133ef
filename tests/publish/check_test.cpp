// spherecast-publish check on a published folder, on the demo generator's folder and on copies
// broken by hand, one fault each.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/files.h"
#include "publish/publish_fixture.h"
#include "tools/zip_writer.h"

using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

// Every test starts from a freshly published, faultless folder with two plain movies and one of
// three sections, so a fault reported later comes from the test's own change.
class Checking : public pubtest::PublishTest {
  protected:
    void SetUp() override {
        // The base class goes first because the movies below are written into the source folder it
        // provides.
        PublishTest::SetUp();
        pubtest::MakeMovie(Source() + "/cove.mp4");
        pubtest::MakeMovie(Source() + "/ridge.mp4");
        for (const char* name : {"s0", "s1", "s2"})
            pubtest::MakeMovie(Source() + "/" + name + ".mp4");
        // The sections of the split movie are numbered from 0, so next = [1, 2] offers s1 and s2
        // as the two ways on from s0.
        Describe(R"([[movie]]
id = "cove"
title = "Cove"
[[movie]]
id = "ridge"
title = "Ridge"
[[movie]]
id = "split"
title = "Split"
[[movie.section]]
file = "s0.mp4"
choice_at = 1
next = [1, 2]
[[movie.section]]
file = "s1.mp4"
[[movie.section]]
file = "s2.mp4"
)");
        auto run = Publish();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // half-published folder.
        ASSERT_EQ(run.status, 0) << run.err;
    }

    // Rewrites one catalogue through its parsed form, so the edit leaves it valid JSON and only
    // the changed value can be at fault. A failed ASSERT here returns from this helper alone, not
    // from the calling test.
    static void EditCatalogue(const std::string& file,
                              const std::function<void(nlohmann::json&)>& edit) {
        nlohmann::json json = nlohmann::json::parse(e2e::ReadFile(file));
        edit(json);
        ASSERT_TRUE(engine::files::WriteText(file, json.dump(2)).ok());
    }
};

TEST_F(Checking, APublishedFolderAndTheDemoFolderHaveNoFault) {
    auto run = Check(Content());
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("archive/split.zip"));
    EXPECT_THAT(run.out, HasSubstr("3 sections"));
    EXPECT_THAT(run.out, HasSubstr("movie/cove.mp4"));
    EXPECT_THAT(run.out, HasSubstr("256x128"));
    EXPECT_THAT(run.out, HasSubstr("no faults"));

    // The demo generator is a separate program with its own way of writing a folder, so its output
    // is checked as well as the publisher's.
    const std::string demo = dir / "demo";
    auto made = e2e::Run(sctest::BinaryDir() + "/tools/spherecast-demo-content", {"--out", demo},
                         dir.path());
    ASSERT_EQ(made.status, 0) << made.err;
    auto demoRun = Check(demo);
    EXPECT_EQ(demoRun.status, 0) << demoRun.out;
    EXPECT_THAT(demoRun.out, HasSubstr("no faults"));
}

TEST_F(Checking, EachHandMadeFaultIsATableRowAndAFailedExit) {
    struct Case {
        const char* name;
        // Gets the path of a private copy and damages it in place. An ASSERT inside returns only
        // from the lambda, so the check still runs afterwards.
        std::function<void(const std::string& content)> breakIt;
        // This text goes into a regular expression as it stands, so a dot in it matches any
        // character.
        std::string row;  // the start of the faulty row: file, check
        std::string detail;
    };
    const Case cases[] = {
        {"thumbnail missing", [](const std::string& c) { fs::remove(c + "/thumb/cove_en.png"); },
         "thumb/cove_en.png", "missing"},
        {"thumbnail not a picture",
         [](const std::string& c) {
             ASSERT_TRUE(engine::files::WriteText(c + "/thumb/ridge_es.png", "<html>").ok());
         },
         "thumb/ridge_es.png", "does not decode as a picture"},
        {"movie not a movie",
         [](const std::string& c) {
             ASSERT_TRUE(engine::files::WriteText(c + "/movie/cove.mp4", "just text\n").ok());
         },
         "movie/cove.mp4", "not a movie the application plays"},
        {"movie missing", [](const std::string& c) { fs::remove(c + "/movie/ridge.mp4"); },
         "movie/ridge.mp4", "missing"},
        {"archive without a section",
         [](const std::string& c) {
             std::string error;
             // The type is the one the player accepts and the named movie is left out of the
             // archive, so the missing file is the only thing to refuse.
             ASSERT_TRUE(demo::WriteZip(
                 c + "/archive/split.zip",
                 {{"manifest.json",
                   R"({"type": "tallowby2018", "sections": [{"movie": "gone.mp4"}]})",
                   {}}},
                 error))
                 << error;
         },
         "archive/split.zip",
         "the application's manifest check refuses it: s.movie gone.mp4 is missing"},
        {"archive of an unknown kind",
         [](const std::string& c) {
             std::string error;
             // A real movie is packed as a.mp4, so the manifest's files are complete and only its
             // type is wrong.
             ASSERT_TRUE(demo::WriteZip(
                 c + "/archive/split.zip",
                 {{"manifest.json", R"({"type": "maze", "sections": [{"movie": "a.mp4"}]})", {}},
                  {"a.mp4", {}, c + "/movie/cove.mp4"}},
                 error))
                 << error;
         },
         "archive/split.zip", "the manifest's type \"maze\" is not one the player knows"},
        {"archive not a zip",
         [](const std::string& c) {
             ASSERT_TRUE(engine::files::WriteText(c + "/archive/split.zip", "PK?").ok());
         },
         "archive/split.zip", "the application's unzip refuses it"},
        {"catalogue for another language",
         [](const std::string& c) {
             // Only the language changes while the region stays us, so the catalogue says es_us in
             // a file named for en_us.
             EditCatalogue(c + "/catalogue/movie_list_en_us.json",
                           [](nlohmann::json& j) { j["language"] = "es"; });
         },
         "catalogue/movie_list_en_us.json",
         "language and region \"es_us\" do not echo the file's \"en_us\""},
        {"catalogue too new",
         [](const std::string& c) {
             EditCatalogue(c + "/catalogue/movie_list_zh_us.json",
                           [](nlohmann::json& j) { j["android_version"] = 3; });
         },
         "catalogue/movie_list_zh_us.json", "android_version 3 is too new"},
        {"catalogue not json",
         [](const std::string& c) {
             ASSERT_TRUE(
                 engine::files::WriteText(c + "/catalogue/movie_list_sc_us.json", "{").ok());
         },
         "catalogue/movie_list_sc_us.json", "catalogue"},
        {"two movies stored under one name",
         [](const std::string& c) {
             // The copy is a playable movie that really exists, so neither a missing file nor a
             // bad one is reported. The clash arises because movies are stored by their last path
             // part, and both paths end in cove.mp4.
             fs::create_directories(c + "/more");
             fs::copy_file(c + "/movie/ridge.mp4", c + "/more/cove.mp4");
             EditCatalogue(c + "/catalogue/movie_list_es_other.json", [](nlohmann::json& j) {
                 j["movie_list"][0]["movie"] = "more/cove.mp4";
             });
         },
         "catalogue/movie_list_es_other.json",
         "more/cove.mp4 and movie/cove.mp4 would both be stored as \"cove.mp4\""},
        {"a path out of the folder",
         [](const std::string& c) {
             // The row expected for this case begins with the offending path itself, not with the
             // catalogue that names it.
             EditCatalogue(c + "/catalogue/movie_list_en_other.json", [](nlohmann::json& j) {
                 j["movie_list"][0]["thumb"] = "../secret.png";
             });
         },
         "../secret.png", "not a path inside the content folder"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives each case its own folder. The published content is only copied from,
        // so one case's damage cannot reach the next.
        const std::string broken = dir / ("broken" + std::to_string(n++));
        fs::copy(Content(), broken, fs::copy_options::recursive);
        c.breakIt(broken);
        auto run = Check(broken);
        EXPECT_EQ(run.status, 1) << run.out;
        // The leading newline ties the file name to the start of a table row; a lower-case word
        // for the kind of check and the FAULT mark must follow on that same row.
        EXPECT_THAT(run.out,
                    testing::ContainsRegex("\n" + std::string(c.row) + " +[a-z]+ +FAULT  "));
        EXPECT_THAT(run.out, HasSubstr(c.detail));
        // The total must be exactly one, so a single damage may not be reported a second time
        // under another file or check.
        EXPECT_THAT(run.out, HasSubstr("\n1 fault\n")) << run.out;
    }
}

}  // namespace
