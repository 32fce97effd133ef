// nginx with server/nginx/spherecast-content.conf answers the application's requests as the
// reference server does: the same statuses, ranges, revalidation and bodies, side by side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "http_fetch.h"
#include "nginx_server.h"
#include "running_server.h"
#include "temp_folder.h"

namespace servertest {
namespace {

namespace fs = std::filesystem;

// The path has no leading slash, because it is appended to a base address that already ends in
// one.
struct Request {
    std::string path;
    std::vector<std::string> headers;
};

// Both servers read the same folder, so a difference between two answers comes from the servers
// and not from their content.
class StaticHostingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp returns at once and keeps the test body from running, so the server
        // pointers, still null at that point, are never used.
        if (NginxServer::Program().empty()) {
            GTEST_SKIP() << "nginx is not installed (scripts/setup installs it): the nginx "
                            "configuration is not checked";
        }
        WriteFile(temp.path() / "catalogue/movie_list_en_us.json", "{\"language\":\"en\"}\n");
        // The file is 1003 bytes long, with "end" at offsets 1000 to 1002. The ranges in the tests
        // are chosen around these numbers.
        WriteFile(temp.path() / "thumb/a.png", std::string(1000, 'a') + "end");
        WriteFile(temp.path() / "movie/m.mp4", std::string(300000, 'm'));
        WriteFile(temp.path() / ".spherecast/secret", "hidden");
        WriteFile(temp.path() / ".hidden.png", "hidden");
        reference = std::make_unique<RunningServer>(OptionsFor(temp.path()));
        nginx = std::make_unique<NginxServer>(temp.path());
    }

    // Both answers to one request, compared on what the application relies on.
    void ExpectSameAnswer(const Request& request) {
        SCOPED_TRACE(request.path + (request.headers.empty() ? "" : " " + request.headers[0]));
        HttpReply ours = Get(reference->base() + request.path, request.headers);
        HttpReply theirs = Get(nginx->base() + request.path, request.headers);
        // A status of 0 means that no answer came. Without these two checks, a pair of failed
        // requests would count as equal.
        ASSERT_NE(ours.status, 0) << ours.error;
        ASSERT_NE(theirs.status, 0) << theirs.error;
        EXPECT_EQ(ours.status, theirs.status);
        if (ours.status >= 400) return;  // error pages differ in wording only
        EXPECT_EQ(ours.body, theirs.body);
        for (const char* header :
             {"content-range", "content-type", "cache-control", "content-length"}) {
            EXPECT_EQ(ours.Header(header), theirs.Header(header)) << header;
        }
        // nginx names its range support on whole answers only.
        if (ours.status == 200) {
            EXPECT_EQ(ours.Header("accept-ranges"), theirs.Header("accept-ranges"));
        }
        // Each server makes its tags in its own way, so only their presence can be compared, not
        // their values.
        EXPECT_EQ(ours.Header("etag").empty(), theirs.Header("etag").empty());
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlasts both servers
    // that read from it.
    TempFolder temp;
    std::unique_ptr<RunningServer> reference;
    std::unique_ptr<NginxServer> nginx;
};

TEST_F(StaticHostingTest, CatalogueFilesAndRangesAnswerAlike) {
    // No expected status is given; both servers only have to agree. For the file of 1003 bytes,
    // 990- asks for the last 13 bytes, -10 for offsets 993 to 1002, 995-5000 runs past the end,
    // and 1003- starts just beyond the last byte.
    const std::vector<Request> requests = {
        {"api/movie_list?language=en&region=us", {}},
        {"api/movie_list?region=us&language=en", {}},
        {"api/movie_list?language=en&region=other", {}},
        {"api/movie_list?language=EN&region=us", {}},
        {"api/movie_list?language=..%2Fthumb%2Fa&region=us", {}},
        {"api/movie_list?language=en", {}},
        {"api/movie_list", {}},
        {"catalogue/movie_list_en_us.json", {}},
        {"thumb/a.png", {}},
        {"movie/m.mp4", {}},
        {"thumb/missing.png", {}},
        {"thumb", {}},
        {"thumb/", {}},
        {".spherecast/secret", {}},
        {".hidden.png", {}},
        {"thumb/../.spherecast/secret", {}},
        {"thumb/a.png", {"Range: bytes=0-9"}},
        {"thumb/a.png", {"Range: bytes=990-"}},
        {"thumb/a.png", {"Range: bytes=-10"}},
        {"thumb/a.png", {"Range: bytes=-5000"}},
        {"thumb/a.png", {"Range: bytes=995-5000"}},
        {"thumb/a.png", {"Range: bytes=1003-"}},
        {"thumb/a.png", {"Range: bytes=0-1,5-6"}},
        {"thumb/a.png", {"Range: items=0-5"}},
        {"thumb/a.png", {"Range: bytes=9-2"}},
        {"thumb/a.png", {"Range: bytes=abc"}},
        {"thumb/a.png", {"Range: bytes=-0"}},
        {"thumb/a.png", {"Range: bytes=99999999999999999999999-"}},
        {"movie/m.mp4", {"Range: bytes=100000-"}},
        {"thumb/a.png", {"Range: bytes=10-19", "If-Range: \"stale\""}},
        {"thumb/a.png", {"If-None-Match: \"other\""}},
    };
    for (const Request& request : requests) ExpectSameAnswer(request);
}

TEST_F(StaticHostingTest, EachRevalidatesWithItsOwnEntityTag) {
    for (const std::string& base : {reference->base(), nginx->base()}) {
        SCOPED_TRACE(base);
        // The tag comes from the server it is sent back to, since one server's tag means nothing
        // to the other.
        const std::string tag = Get(base + "thumb/a.png").Header("etag");
        ASSERT_FALSE(tag.empty());
        // Searching backwards from position 0 can match only at the very start, so the tag must
        // begin with a quote. A weak tag would begin with W/.
        EXPECT_NE(tag.rfind("\"", 0), std::string::npos);  // strong
        // If-None-Match compares weakly, so the tag with a W/ prefix matches as well, as do the
        // star for any existing file and a list that holds the tag among others.
        for (const std::string& ifNoneMatch :
             {tag, "W/" + tag, std::string("*"), "\"other\", " + tag}) {
            HttpReply reply = Get(base + "thumb/a.png", {"If-None-Match: " + ifNoneMatch});
            EXPECT_EQ(reply.status, 304) << ifNoneMatch;
            EXPECT_EQ(reply.body, "");
        }
        // The tag still matches, so the range is honoured: from offset 1000 of 1003 bytes, the
        // three bytes "end" remain.
        HttpReply resumed = Get(base + "thumb/a.png", {"Range: bytes=1000-", "If-Range: " + tag});
        EXPECT_EQ(resumed.status, 206);
        EXPECT_EQ(resumed.body, "end");
        // A changed file gets a new tag; the old one sends the whole file again.
        WriteFile(temp.path() / "thumb/a.png", std::string(2000, 'b'));
        // The time is pushed forward because the rewrite can fall in the same second as the
        // earlier one, and a tag built on a time in whole seconds might not notice it.
        fs::last_write_time(
            temp.path() / "thumb/a.png",
            fs::last_write_time(temp.path() / "thumb/a.png") + std::chrono::seconds(5));
        HttpReply changed = Get(base + "thumb/a.png", {"Range: bytes=0-9", "If-Range: " + tag});
        EXPECT_EQ(changed.status, 200);
        EXPECT_EQ(changed.body.size(), 2000U);
        EXPECT_EQ(Get(base + "thumb/a.png", {"If-None-Match: " + tag}).status, 200);
        // Puts the first content back for the second pass of the loop, which again expects "end"
        // at offset 1000.
        WriteFile(temp.path() / "thumb/a.png", std::string(1000, 'a') + "end");
    }
}

}  // namespace
}  // namespace servertest
