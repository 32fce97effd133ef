// The content server's files, catalogue and limits, over real HTTP on loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "http_fetch.h"
#include "running_server.h"
#include "temp_folder.h"

namespace servertest {
namespace {

namespace fs = std::filesystem;

// Bytes that a re-encoding JSON writer would change, so byte-for-byte serving shows.
const std::string kEnglishUs = "{\"language\":\"en\", \"region\":\"us\",\n  \"x\": 1.50}\n";
const std::string kSpanishOther = "{ \"language\" : \"es\" , \"region\" : \"other\" }";
const std::string kSecret = "outside the content folder";

// Repeats a to z, so a slice taken from a slightly wrong offset differs from the expected one:
// byte 10 is 'k' and byte 11 is 'l'. Offsets that are 26 apart look the same.
std::string Numbered(std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>('a' + i % 26));
    return bytes;
}

class ContentServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        content = temp.path() / "content";
        WriteFile(content / "catalogue/movie_list_en_us.json", kEnglishUs);
        WriteFile(content / "catalogue/movie_list_es_other.json", kSpanishOther);
        WriteFile(content / "thumb/a.png", file);
        WriteFile(temp.path() / "outside/secret.txt", kSecret);
        // Two links lead out of the content folder, one to a file and one to a directory, and the
        // third stays inside. They tell a check of the resolved target from a check of the path
        // text, or from a plain refusal of links.
        fs::create_symlink(temp.path() / "outside/secret.txt", content / "thumb/escape.png");
        fs::create_directory_symlink(temp.path() / "outside", content / "linked");
        fs::create_symlink(content / "thumb/a.png", content / "thumb/alias.png");
        server = std::make_unique<RunningServer>(OptionsFor(content));
    }

    // The base address already ends in a slash, so paths are given without a leading one.
    std::string Url(const std::string& path) const { return server->base() + path; }

    // Members are destroyed in reverse order, so the server goes away before the folder it serves
    // from. Keep temp declared ahead of server.
    TempFolder temp;
    fs::path content;
    const std::string file = Numbered(1000);
    std::unique_ptr<RunningServer> server;
};

TEST_F(ContentServerTest, ServesTheCatalogueOfEachPairByteForByte) {
    struct Case {
        std::string query;
        long status;
        std::string body;
    };
    // A request that lacks a parameter is a 400, while one that names both but matches no
    // catalogue is a 404, even when both values are empty. Parameter order does not matter, letter
    // case in the values does, and an encoded slash or zero byte must not turn a value into a
    // path.
    const std::vector<Case> cases = {
        {"language=en&region=us", 200, kEnglishUs},
        {"region=other&language=es", 200, kSpanishOther},
        {"language=en&region=other", 404, ""},
        {"language=fr&region=us", 404, ""},
        {"language=EN&region=us", 404, ""},
        {"language=..%2Fthumb%2Fa.png%00&region=us", 404, ""},
        {"language=&region=", 404, ""},
        {"language=en", 400, ""},
        {"", 400, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        HttpReply reply = Get(Url("api/movie_list?" + c.query));
        EXPECT_EQ(reply.status, c.status);
        if (c.status == 200) {
            EXPECT_EQ(reply.body, c.body);
            EXPECT_EQ(reply.Header("content-type"), "application/json; charset=utf-8");
        }
    }
    // The same file is a plain file too, for static hosting.
    EXPECT_EQ(Get(Url("catalogue/movie_list_en_us.json")).body, kEnglishUs);
}

TEST_F(ContentServerTest, AnswersByteRanges) {
    struct Case {
        std::string range;
        long status;
        std::string contentRange;
        std::size_t first;
        std::size_t length;
    };
    // The file's last byte is 999. An end beyond it is cut back, so 995-5000 gives 5 bytes, and a
    // suffix longer than the file gives all of it. A start of 1000 or more has nothing to send and
    // is a 416. A request for several ranges gets the whole file with a 200.
    const std::vector<Case> cases = {
        {"", 200, "", 0, 1000},
        {"bytes=0-9", 206, "bytes 0-9/1000", 0, 10},
        {"bytes=990-", 206, "bytes 990-999/1000", 990, 10},
        {"bytes=-10", 206, "bytes 990-999/1000", 990, 10},
        {"bytes=-5000", 206, "bytes 0-999/1000", 0, 1000},
        {"bytes=995-5000", 206, "bytes 995-999/1000", 995, 5},
        {"bytes=999-999", 206, "bytes 999-999/1000", 999, 1},
        {"bytes=1000-", 416, "bytes */1000", 0, 0},
        {"bytes=5000-6000", 416, "bytes */1000", 0, 0},
        {"bytes=0-1,5-6", 200, "", 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        std::vector<std::string> headers;
        if (!c.range.empty()) headers.push_back("Range: " + c.range);
        HttpReply reply = Get(Url("thumb/a.png"), headers);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.Header("content-range"), c.contentRange);
        // Refused ranges have first and length 0, so this expects an empty body for them.
        EXPECT_EQ(reply.body, file.substr(c.first, c.length));
        EXPECT_EQ(reply.Header("accept-ranges"), "bytes");
    }
}

TEST_F(ContentServerTest, AnswersRangesItCannotUseAsHttpSays) {
    struct Case {
        std::string range;
        long status;
        std::string contentRange;
        std::size_t first;
        std::size_t length;
    };
    // An empty range list after the unit is ignored like a foreign unit, but text that is no range
    // is a 416. The unit name is matched without regard to case. A suffix of 0 asks for no bytes
    // at all, so it cannot be satisfied either.
    const std::vector<Case> cases = {
        // Another unit is ignored: the whole file.
        {"items=0-5", 200, "", 0, 1000},
        {"bytes=", 200, "", 0, 1000},
        // A backwards or malformed range cannot be satisfied.
        {"bytes=9-2", 416, "bytes */1000", 0, 0},
        {"bytes=abc", 416, "bytes */1000", 0, 0},
        {"BYTES=0-1", 206, "bytes 0-1/1000", 0, 2},
        // Numbers too large for 64 bits: past the end, or clamped to it.
        {"bytes=99999999999999999999999-", 416, "bytes */1000", 0, 0},
        {"bytes=0-99999999999999999999999", 206, "bytes 0-999/1000", 0, 1000},
        {"bytes=-99999999999999999999999", 206, "bytes 0-999/1000", 0, 1000},
        {"bytes=-0", 416, "bytes */1000", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        HttpReply reply = Get(Url("thumb/a.png"), {"Range: " + c.range});
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.Header("content-range"), c.contentRange);
        EXPECT_EQ(reply.body, file.substr(c.first, c.length));
    }
}

TEST_F(ContentServerTest, RangeOfAChangedFileSendsTheWholeFileUnderIfRange) {
    const std::string tag = Get(Url("thumb/a.png")).Header("etag");
    ASSERT_FALSE(tag.empty());

    // If-Range makes the range conditional on the tag. With the current tag the part is sent; with
    // another one the whole file comes with a 200, so a client resuming a download cannot join
    // pieces of two versions.
    HttpReply same = Get(Url("thumb/a.png"), {"Range: bytes=10-19", "If-Range: " + tag});
    EXPECT_EQ(same.status, 206);
    EXPECT_EQ(same.body, file.substr(10, 10));

    HttpReply stale = Get(Url("thumb/a.png"), {"Range: bytes=10-19", "If-Range: \"old\""});
    EXPECT_EQ(stale.status, 200);
    EXPECT_EQ(stale.body, file);
}

TEST_F(ContentServerTest, RevalidatesWithEntityTags) {
    HttpReply first = Get(Url("thumb/a.png"));
    const std::string tag = first.Header("etag");
    ASSERT_EQ(first.status, 200);
    ASSERT_FALSE(tag.empty());

    struct Case {
        std::string ifNoneMatch;
        long status;
    };
    // The tag matches alone, anywhere in a list, or with the weak prefix W/, and a star matches
    // whatever exists. Only a header without the current tag brings the body again.
    for (const Case& c : std::vector<Case>{{tag, 304},
                                           {"\"other\", " + tag, 304},
                                           {"W/" + tag, 304},
                                           {"*", 304},
                                           {"\"other\"", 200}}) {
        SCOPED_TRACE(c.ifNoneMatch);
        HttpReply reply = Get(Url("thumb/a.png"), {"If-None-Match: " + c.ifNoneMatch});
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body, c.status == 304 ? "" : file);
        // A 304 has no body but must still carry the tag.
        EXPECT_EQ(reply.Header("etag"), tag);
    }

    // A rewritten file gets a new tag, so the old one no longer matches.
    WriteFile(content / "thumb/a.png", "new content");
    HttpReply changed = Get(Url("thumb/a.png"), {"If-None-Match: " + tag});
    EXPECT_EQ(changed.status, 200);
    EXPECT_EQ(changed.body, "new content");
    EXPECT_NE(changed.Header("etag"), tag);
}

TEST_F(ContentServerTest, ServesNothingOutsideTheContentFolder) {
    // An absolute path starts with a slash. One case below swaps that slash for %2F, and the other
    // keeps it, so the request path begins with two slashes and must not be taken as a path from
    // the file system's root.
    const std::string secret = (temp.path() / "outside/secret.txt").string();  // absolute
    // Covers climbing out with dots, plain, percent-encoded or with backslashes, as well as
    // absolute paths, links that lead outside, and an encoded zero byte after a valid name. The
    // server's own registration database and bare folders, the root included, are refused in the
    // same way.
    const std::vector<std::string> refused = {
        "../outside/secret.txt",
        "thumb/../../outside/secret.txt",
        "%2e%2e/outside/secret.txt",
        "thumb/%2e%2e/%2e%2e/outside/secret.txt",
        "thumb/..%2f..%2foutside%2fsecret.txt",
        std::string("%2F").append(secret.substr(1)),
        std::string("/").append(secret),
        "thumb/escape.png",
        "linked/secret.txt",
        "thumb/a.png%00.txt",
        "thumb/..\\..\\outside\\secret.txt",
        ".spherecast/registrations.sqlite3",
        "thumb",
        "thumb/",
        "",
    };
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        HttpReply reply = Get(Url(path));
        EXPECT_EQ(reply.status, 404);
        // The status alone would not show a leak, so the body is searched for the outside file's
        // text too.
        EXPECT_EQ(reply.body.find(kSecret), std::string::npos);
    }
    // A link that stays inside the folder is an ordinary file.
    EXPECT_EQ(Get(Url("thumb/alias.png")).body, file);
}

TEST_F(ContentServerTest, RejectsOverLongRequests) {
    EXPECT_EQ(Get(Url("thumb/" + std::string(3000, 'x') + ".png")).status, 414);
    // The body is 4 + 65536 = 65540 bytes, just over 64 KiB.
    EXPECT_EQ(Post(Url("api/register"), "uid=" + std::string(64 * 1024, 'u')).status, 413);
    // The limits leave ordinary requests alone.
    EXPECT_EQ(Get(Url("thumb/a.png")).status, 200);
}

TEST_F(ContentServerTest, LogsOneLinePerRequest) {
    Get(Url("api/movie_list?language=en&region=us"));
    Get(Url("thumb/missing.png"));
    Get(Url("thumb/a.png"), {"Range: bytes=0-9"});

    // A line is logged just after its reply has gone out, possibly after the client has it.
    std::vector<std::string> lines = WaitForLogLines(*server, 3);
    // A full reply is logged with the file's size, and a partial one with the bytes sent, 10 here,
    // not the file's 1000.
    const std::vector<std::string> expected = {
        "127.0.0.1 \"GET /api/movie_list?language=en&region=us\" 200 " +
            std::to_string(kEnglishUs.size()),
        "127.0.0.1 \"GET /thumb/missing.png\" 404",
        "127.0.0.1 \"GET /thumb/a.png\" 206 10",
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (const std::string& fragment : expected) {
        int found = 0;
        // The comparison adds 1 for each line that holds the fragment, so the lines may come in
        // any order but none may be doubled.
        for (const std::string& line : lines) found += line.find(fragment) != std::string::npos;
        EXPECT_EQ(found, 1) << fragment;
    }
}

TEST(ContentServerOpen, RefusesAMissingContentFolder) {
    TempFolder temp;
    std::string error;
    // Failure to open comes back as a null pointer with the reason in error, which must name the
    // folder. The local variable does not hide the namespace of the same name, because only
    // namespaces and types are considered before a double colon.
    auto server = server::ContentServer::Open(OptionsFor(temp.path() / "absent"), {}, error);
    EXPECT_EQ(server, nullptr);
    EXPECT_NE(error.find("absent"), std::string::npos);
}

}  // namespace
}  // namespace servertest
