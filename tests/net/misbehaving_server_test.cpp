// Web requests against servers that misbehave on purpose: stalls, drips, drops and lies about
// the body length. A transfer that did not deliver its whole body must never read as success.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/net/web_request.h"
#include "net/net_test_util.h"
#include "support/test_servers.h"
#include "support/test_support.h"

using engine::WebRequest;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string Length(size_t n) {
    return "Content-Length: " + std::to_string(n);
}

// Sends half a body, then stalls until the peer gives up; reports whether it did.
struct StallingServer {
    explicit StallingServer(std::string body) : body(std::move(body)) {}
    std::string body;
    std::atomic<bool> peerClosed{false};
    sctest::RawServer server{[this](sctest::RawConnection& c) {
        c.ReadRequestHead();
        c.Send(sctest::ResponseHead(200, {Length(body.size())}));
        c.Send(std::string_view(body).substr(0, body.size() / 2));
        if (c.WaitForPeerClose()) peerClosed = true;
    }};
};

TEST(MisbehavingServerTest, StalledDownloadStaysRunningUntilAbortedThenFailsQuickly) {
    sctest::TempDir tmp;
    StallingServer s(sctest::PatternBytes(200000));
    const std::string path = tmp / "movie.tmp";
    auto r = WebRequest::GetToFile(s.server.Url("/movie.mp4"), path);
    r->Send();
    ASSERT_TRUE(sctest::WaitFor([&] { return r->downloadedBytes() == 100000; }));
    EXPECT_EQ(r->contentLength(), 200000);
    EXPECT_FLOAT_EQ(r->downloadProgress(), 0.5f);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(r->isDone()) << "a stall is not an end";
    EXPECT_EQ(r->downloadedBytes(), 100000);

    r->Abort();
    ASSERT_TRUE(sctest::WaitDone(*r, 10));
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_FALSE(r->isHttpError());
    EXPECT_EQ(r->error(), "Request aborted");
    // The file is closed with what arrived; the caller deletes it.
    EXPECT_TRUE(ReadFile(path) == s.body.substr(0, 100000));
    EXPECT_TRUE(sctest::WaitFor([&] { return s.peerClosed.load(); }, 5));
}

TEST(MisbehavingServerTest, DroppingTheLastReferenceAbortsTheTransfer) {
    StallingServer s(sctest::PatternBytes(1000));
    auto r = WebRequest::Get(s.server.Url("/catalogue"));
    r->Send();
    ASSERT_TRUE(sctest::WaitFor([&] { return r->downloadedBytes() == 500; }));
    r.reset();
    EXPECT_TRUE(sctest::WaitFor([&] { return s.peerClosed.load(); }, 5));
}

TEST(MisbehavingServerTest, ProgressGrowsWhileTheBodyArrives) {
    sctest::TempDir tmp;
    const std::string body = sctest::PatternBytes(64 * 1000);
    std::atomic<int> sentChunks{0};
    std::atomic<int> allowedChunks{1};
    sctest::RawServer server([&](sctest::RawConnection& c) {
        c.ReadRequestHead();
        c.Send(sctest::ResponseHead(200, {Length(body.size())}));
        for (int i = 0; i < 64; ++i) {
            while (allowedChunks.load() <= i && !c.stopping())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (!c.Send(std::string_view(body).substr(size_t(i) * 1000, 1000))) return;
            sentChunks = i + 1;
        }
    });
    auto r = WebRequest::GetToFile(server.Url("/m"), tmp / "m.tmp");
    r->Send();
    int64_t last = 0;
    for (int i = 1; i <= 64; ++i) {
        ASSERT_TRUE(sctest::WaitFor([&] { return r->downloadedBytes() == i * 1000; })) << i;
        EXPECT_GT(r->downloadedBytes(), last);
        last = r->downloadedBytes();
        if (i < 64) {
            EXPECT_NEAR(r->downloadProgress(), i / 64.0f, 1e-6);
            EXPECT_FALSE(r->isDone());
        }
        allowedChunks = i + 1;
    }
    ASSERT_TRUE(sctest::WaitDone(*r));
    EXPECT_FALSE(r->isNetworkError()) << r->error();
    EXPECT_FLOAT_EQ(r->downloadProgress(), 1.0f);
    EXPECT_TRUE(ReadFile(tmp / "m.tmp") == body);
}

TEST(MisbehavingServerTest, SlowButSteadyDripSucceeds) {
    const std::string body = sctest::PatternBytes(2000);
    sctest::RawServer server([&](sctest::RawConnection& c) {
        c.ReadRequestHead();
        c.Send(sctest::ResponseHead(200, {Length(body.size())}));
        for (size_t i = 0; i < body.size(); i += 100) {
            c.Sleep(0.05);
            if (!c.Send(std::string_view(body).substr(i, 100))) return;
        }
    });
    auto r = WebRequest::Get(server.Url("/drip"));
    r->Send();
    ASSERT_TRUE(sctest::WaitDone(*r));
    EXPECT_FALSE(r->isNetworkError()) << r->error();
    EXPECT_TRUE(r->text() == body);
}

// Each reply is sent, then the connection closes.
struct RawCase {
    const char* name;
    std::string reply;
    bool networkError;
    std::string body;  // expected when it succeeds
};

TEST(MisbehavingServerTest, TruncatedAndLyingRepliesAreJudgedByWhatArrived) {
    const std::string half(500, 'h');
    const RawCase cases[] = {
        {"dropped mid-body", sctest::ResponseHead(200, {Length(1000)}) + half, true, ""},
        {"chunked, dropped mid-chunk",
         sctest::ResponseHead(200, {"Transfer-Encoding: chunked"}) + "3e8\r\n" + half, true, ""},
        {"chunked, dropped before the last chunk",
         sctest::ResponseHead(200, {"Transfer-Encoding: chunked"}) + "1f4\r\n" + half + "\r\n",
         true, ""},
        {"nothing but a head", sctest::ResponseHead(200, {Length(10)}), true, ""},
        {"garbage instead of a reply", "hello there\r\n\r\n", true, ""},
        {"closed before any reply", "", true, ""},
        {"longer than announced", sctest::ResponseHead(200, {Length(4)}) + "abcdefgh", false,
         "abcd"},
        {"no length, ends with the connection",
         sctest::ResponseHead(200, {"Connection: close"}) + half, false, half},
        {"error status dropped mid-body", sctest::ResponseHead(500, {Length(100)}) + "oops", true,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sctest::TempDir tmp;
        sctest::RawServer server([&](sctest::RawConnection& conn) {
            conn.ReadRequestHead();
            conn.Send(c.reply);
        });
        for (bool toFile : {false, true}) {
            auto r = toFile ? WebRequest::GetToFile(server.Url("/x"), tmp / "x.tmp")
                            : WebRequest::Get(server.Url("/x"));
            r->Send();
            ASSERT_TRUE(sctest::WaitDone(*r));
            EXPECT_EQ(r->isNetworkError(), c.networkError) << r->error();
            if (c.networkError) {
                EXPECT_FALSE(r->error().empty());
            } else {
                EXPECT_EQ(toFile ? ReadFile(tmp / "x.tmp") : r->text(), c.body);
            }
        }
    }
}

TEST(MisbehavingServerTest, OversizedReplyInMemoryIsRefusedWithoutReadingIt) {
    std::atomic<bool> peerClosed{false};
    sctest::RawServer server([&](sctest::RawConnection& c) {
        c.ReadRequestHead();
        c.Send(sctest::ResponseHead(200, {Length(size_t{1} << 40)}) + "xxxx");
        if (c.WaitForPeerClose()) peerClosed = true;
    });
    auto r = WebRequest::Get(server.Url("/huge"));
    r->Send();
    ASSERT_TRUE(sctest::WaitDone(*r));
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_EQ(r->error(), "Reply too large");
    EXPECT_TRUE(sctest::WaitFor([&] { return peerClosed.load(); }, 5));
}

// A request still running when the process exits must not crash it or leak.
TEST(MisbehavingServerDeathTest, ExitWithRunningRequestsIsClean) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static StallingServer* s = new StallingServer(std::string(1000, 'a'));
            static std::shared_ptr<WebRequest> kept = WebRequest::Get(s->server.Url("/kept"));
            kept->Send();
            auto dropped = WebRequest::GetToFile(s->server.Url("/dropped"), "/dev/null");
            dropped->Send();
            sctest::WaitFor([&] {
                return kept->downloadedBytes() == 500 && dropped->downloadedBytes() == 500;
            });
            std::exit(kept->isDone() ? 3 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
