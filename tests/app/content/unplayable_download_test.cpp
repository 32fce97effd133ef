// Downloads answered with 200 but holding no movie (a web page, noise, sound only, nothing):
// nothing is stored or published, an older good copy stays, and the failure is reported as any
// failed download is. The same for a branching movie whose section is no movie.
#include "app/content/movie_list_loader.h"
#include "content_fixture.h"
#include "engine/core/files.h"
#include "support/media_fixtures.h"

namespace contenttest {
namespace {

Models::MovieParams Plain(const std::string& name) {
    Models::MovieParams entry;
    entry.title = name;
    entry.thumb = "thumb/" + name + ".png";
    entry.movie = "movie/" + name + ".mp4";
    entry.category_id = Types::MovieListCategoryID::Fun;
    return entry;
}

Models::MovieParams Branching(const std::string& name) {
    Models::MovieParams entry;
    entry.title = name;
    entry.thumb = "thumb/" + name + ".png";
    entry.archive = "archive/" + name + ".zip";
    entry.content_type = "tallowby2018";
    entry.category_id = Types::MovieListCategoryID::Clearward;
    return entry;
}

const char* const kPage =
    "<!DOCTYPE html>\n<html><head><title>Sign in</title></head>"
    "<body><p>Please sign in to the hotel network.</p></body></html>\n";

// Two seconds of a tone in an MP4 file without pictures.
std::string SoundOnly() {
    sctest::TempDir dir;
    std::string error;
    EXPECT_TRUE(sctest::RunFfmpeg(
        {"-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-c:a", "aac", dir / "sound.mp4"},
        error))
        << error;
    return ReadFile(dir / "sound.mp4");
}

std::string Noise(size_t size) {
    sctest::TempDir dir;
    sctest::WriteNoise(dir / "noise", size);
    return ReadFile(dir / "noise");
}

class UnplayableDownloadTest : public ContentTest {
  protected:
    void Attach() {
        sub = loader->movieDownloaded.Subscribe(
            [this](const Models::MovieParams& e) { published.push_back(e.title); },
            [this](const std::string& e) { errors.push_back(e); });
    }
    ReferenceServer server;
    std::vector<std::string> published, errors;
    engine::Subscription sub;
};

TEST_F(UnplayableDownloadTest, ABodyThatIsNoMovieIsNeitherStoredNorPublished) {
    struct Case {
        const char* name;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"page", kPage},
        {"noise", Noise(60000)},
        {"sound", SoundOnly()},
        {"empty", ""},
    };
    MakeLoader(server.base());
    Attach();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A good copy from an earlier download is kept when the new one is no movie.
        const std::string older = MovieBytes(30000, 1);
        const std::string stored = movieDir() + "/" + c.name + ".mp4";
        ASSERT_TRUE(engine::files::WriteText(stored, older));
        server.Put(std::string("movie/") + c.name + ".mp4", c.body);
        log.Clear();
        errors.clear();

        auto outcome = Download(Plain(c.name));
        EXPECT_FALSE(outcome.success);
        EXPECT_EQ(outcome.path, "");
        EXPECT_EQ(errors, std::vector<std::string>{"failed download movie"});
        EXPECT_TRUE(log.ContainsPart("Error : not a playable movie")) << "the reason is logged";
        EXPECT_TRUE(ReadFile(stored) == older) << "the older copy stays";
        ASSERT_TRUE(engine::files::DeleteFile(stored).ok());
        EXPECT_TRUE(engine::files::ListFiles(movieDir()).empty()) << "no temporary file is left";
        EXPECT_FALSE(loader->ExistContentsFile(Plain(c.name)));
    }
    EXPECT_TRUE(published.empty());

    // The next download of a real movie goes through as usual.
    const std::string movie = MovieBytes(40000, 2);
    server.Put("movie/good.mp4", movie);
    auto outcome = Download(Plain("good"));
    EXPECT_TRUE(outcome.success);
    EXPECT_TRUE(ReadFile(movieDir() + "/good.mp4") == movie);
    EXPECT_EQ(published, std::vector<std::string>{"good"});
}

TEST_F(UnplayableDownloadTest, ABranchingMovieWithASectionThatIsNoMovieIsRemoved) {
    sctest::TempDir scratch;
    const std::string zip = scratch / "a.zip";
    ASSERT_TRUE(WriteZip(zip, {{"manifest.json", ManifestJson({"s0.mp4", "s1.mp4"}), true},
                               {"s0.mp4", MovieBytes(20000, 1)},
                               {"s1.mp4", kPage}}));
    server.Put("archive/story.zip", ReadFile(zip));
    MakeLoader(server.base());
    Attach();

    auto outcome = Download(Branching("story"));
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(errors, std::vector<std::string>{"failed download : manifest file is invalid"});
    EXPECT_TRUE(log.ContainsPart("s.movie s1.mp4 is not a playable movie"));
    EXPECT_TRUE(published.empty());
    // Nothing is left that a later press could take for the movie.
    EXPECT_TRUE(engine::files::ListDirectories(movieDir()).empty());
    EXPECT_TRUE(engine::files::ListFiles(movieDir()).empty());
    EXPECT_FALSE(loader->ExistContentsFile(Branching("story")));
}

}  // namespace
}  // namespace contenttest
