// Clients that send slowly, not at all, too much or too many connections, on loopback: none of
// them may keep the server from answering everyone else.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "http_fetch.h"
#include "raw_client.h"
#include "running_server.h"
#include "temp_folder.h"

namespace servertest {
namespace {

using namespace std::chrono_literals;

const std::string kThumb(5000, 't');
const std::string kFormHead =
    "POST /api/register HTTP/1.1\r\nHost: test\r\n"
    "Content-Type: application/x-www-form-urlencoded\r\n";

// Room for the idle clients and the server's ends of their connections in this one process.
bool RaiseDescriptorLimit(rlim_t wanted) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    if (limit.rlim_cur >= wanted) return true;
    if (limit.rlim_max < wanted) return false;
    limit.rlim_cur = wanted;
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

std::string Chunk(const std::string& data) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + data + "\r\n";
}

class HostileClientTest : public ::testing::Test {
  protected:
    void Start(server::ServerOptions options) {
        server = std::make_unique<RunningServer>(std::move(options));
    }
    void SetUp() override { WriteFile(temp.path() / "thumb/a.png", kThumb); }
    server::ServerOptions Options() { return OptionsFor(temp.path()); }
    int port() { return server->server().port(); }
    std::string Url(const std::string& path) { return server->base() + path; }

    TempFolder temp;
    std::unique_ptr<RunningServer> server;
};

TEST_F(HostileClientTest, AThousandIdleConnectionsDoNotKeepOthersWaiting) {
    if (!RaiseDescriptorLimit(4096)) GTEST_SKIP() << "cannot open 2,000 descriptors here";
    Start(Options());
    // 1,000 connections, spread over 20 client addresses so that no address reaches its
    // connection cap. Each is answered once, so the server surely holds it, and then begins a
    // request head that it never finishes.
    std::vector<RawClient> idle;
    for (int i = 0; i < 1000; ++i) {
        RawClient client(port(), "127.0.1." + std::to_string(1 + i % 20));
        ASSERT_TRUE(client.connected()) << i;
        ASSERT_TRUE(client.Send("GET /thumb/a.png HTTP/1.1\r\nHost: test\r\n\r\n"));
        ASSERT_EQ(StatusOf(client.ReadAnswer()), 200) << i;
        ASSERT_TRUE(client.Send("GET /thumb/a.png HTTP/1.1\r\nHost: test\r\n"));
        idle.push_back(std::move(client));
    }
    for (int i = 0; i < 3; ++i) {
        HttpReply reply = Get(Url("thumb/a.png"));
        EXPECT_EQ(reply.status, 200) << reply.error;
        EXPECT_EQ(reply.body, kThumb);
    }
    // The idle ones are still open and are answered when they finish their heads.
    RawClient& last = idle.back();
    ASSERT_TRUE(last.Send("\r\n"));
    EXPECT_EQ(StatusOf(last.ReadAnswer()), 200);
}

TEST_F(HostileClientTest, AHeadDrippedByteByByteIsCutOffAtTheTimeLimit) {
    server::ServerOptions options = Options();
    options.limits.requestTimeout = 1s;
    Start(options);
    RawClient drip(port());
    const std::string head = "GET /thumb/a.png HTTP/1.1\r\nX-Slow: " + std::string(200, 's');
    std::size_t sent = 0;
    // One byte every 50 ms would take 10 s; the server ends it after about one second.
    while (sent < head.size() && !drip.Readable(50ms)) {
        if (!drip.Send(head.substr(sent, 1))) break;
        ++sent;
    }
    EXPECT_LT(sent, head.size());
    std::string answer = drip.ReadUntilClosed();
    EXPECT_EQ(StatusOf(answer), 408) << answer;
    // Others were served all along.
    EXPECT_EQ(Get(Url("thumb/a.png")).status, 200);
}

TEST_F(HostileClientTest, OneAddressHoldsOnlyItsShareOfConnections) {
    server::ServerOptions options = Options();
    options.limits.maxConnectionsPerAddress = 8;
    Start(options);
    // Eight kept-alive connections, each answered once, so the server holds all of them.
    std::vector<RawClient> held;
    for (int i = 0; i < 8; ++i) {
        held.emplace_back(port(), "127.0.2.1");
        ASSERT_TRUE(held.back().Send("GET /thumb/a.png HTTP/1.1\r\nHost: test\r\n\r\n"));
        ASSERT_EQ(StatusOf(held.back().ReadAnswer()), 200);
    }
    RawClient probe(port(), "127.0.2.1");
    ASSERT_TRUE(probe.connected());
    std::string refused = probe.ReadUntilClosed();
    EXPECT_EQ(StatusOf(refused), 503) << refused;

    // Another address is served as usual.
    EXPECT_EQ(Get(Url("thumb/a.png")).status, 200);

    // A closed connection frees its place.
    held.front().Close();
    int status = 0;
    for (int attempt = 0; attempt < 200 && status != 200; ++attempt) {
        RawClient again(port(), "127.0.2.1");
        again.Send("GET /thumb/a.png HTTP/1.1\r\nHost: test\r\n\r\n");
        status = StatusOf(again.ReadAnswer());
        if (status != 200) std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(status, 200);
}

TEST_F(HostileClientTest, ClientsThatNeverReadTheirAnswersHoldNoOneUp) {
    WriteFile(temp.path() / "movie/big.mp4", std::string(8 * 1024 * 1024, 'm'));
    Start(Options());
    // More stalled readers than there are workers and event loops together.
    std::vector<RawClient> stalled;
    for (int i = 0; i < 32; ++i) {
        stalled.emplace_back(port(), "127.0.3." + std::to_string(1 + i));
        ASSERT_TRUE(stalled.back().Send("GET /movie/big.mp4 HTTP/1.1\r\nHost: test\r\n\r\n"));
    }
    for (int i = 0; i < 3; ++i) {
        HttpReply reply = Get(Url("thumb/a.png"));
        EXPECT_EQ(reply.status, 200) << reply.error;
        EXPECT_EQ(reply.body, kThumb);
    }
}

TEST_F(HostileClientTest, AChunkedBodyIsRefusedAtTheLimitWithoutWaitingForItsEnd) {
    Start(Options());
    RawClient client(port());
    ASSERT_TRUE(client.Send(kFormHead + "Transfer-Encoding: chunked\r\n\r\n"));
    // 20 KiB of a body that never ends; the answer must come without the closing chunk.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(client.Send(Chunk("uid=" + std::string(4092, 'u'))));
    std::string answer = client.ReadAnswer();
    EXPECT_EQ(StatusOf(answer), 413) << answer;
}

TEST_F(HostileClientTest, AnEndlessBodyEndsTheConnectionEarly) {
    Start(Options());
    RawClient client(port());
    ASSERT_TRUE(client.Send(kFormHead + "Transfer-Encoding: chunked\r\n\r\n"));
    const std::string chunk = Chunk(std::string(64 * 1024, 'x'));
    std::size_t sent = 0;
    // At most 64 MiB: the server stops long before.
    while (sent < 64 * 1024 * 1024 && !client.Readable()) {
        if (!client.Send(chunk)) break;
        sent += chunk.size();
    }
    EXPECT_LT(sent, 64U * 1024 * 1024);
    EXPECT_EQ(StatusOf(client.ReadAnswer()), 413);
}

TEST_F(HostileClientTest, ADeclaredLargeBodyIsRefusedBeforeItIsSent) {
    Start(Options());
    RawClient client(port());
    ASSERT_TRUE(client.Send(kFormHead + "Content-Length: 1000000000\r\n\r\n"));
    EXPECT_EQ(StatusOf(client.ReadAnswer()), 413);
}

TEST_F(HostileClientTest, AChunkedReportWithinTheLimitIsStored) {
    Start(Options());
    RawClient client(port());
    ASSERT_TRUE(client.Send(kFormHead + "Transfer-Encoding: chunked\r\n\r\n" + Chunk("uid=dev") +
                            Chunk("ice&rid=t") + "0\r\n\r\n"));
    std::string answer = client.ReadAnswer();
    EXPECT_EQ(StatusOf(answer), 200) << answer;
    EXPECT_NE(answer.find("registered"), std::string::npos);
}

TEST_F(HostileClientTest, MalformedHeadsAreRefusedWithTheirStatus) {
    Start(Options());
    struct Case {
        std::string request;
        int status;
    };
    const std::vector<Case> cases = {
        {"NONSENSE\r\n\r\n", 400},
        {"GET thumb/a.png HTTP/1.1\r\n\r\n", 400},
        {"GET /thumb/a.png HTTP/2.0\r\n\r\n", 505},
        {"GET /thumb/a.png HTTP/1.1\r\nBad Name: x\r\n\r\n", 400},
        {"GET /thumb/a.png HTTP/1.1\r\nX: a\r\n folded\r\n\r\n", 400},
        {"GET /thumb/%zz.png HTTP/1.1\r\n\r\n", 400},
        {kFormHead + "Transfer-Encoding: gzip\r\n\r\n", 501},
        {kFormHead + "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n", 400},
        {kFormHead + "Content-Length: 3\r\nContent-Length: 4\r\n\r\n", 400},
        {"GET /thumb/a.png HTTP/1.1\r\nX: " + std::string(20000, 'x') + "\r\n\r\n", 431},
        {"GET /" + std::string(5000, 'x') + " HTTP/1.1\r\n\r\n", 414},
        {kFormHead + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.substr(0, 80));
        RawClient client(port());
        client.Send(c.request);
        EXPECT_EQ(StatusOf(client.ReadUntilClosed()), c.status);
    }
}

// A method the server does not implement is 501, whatever the path; methods are case-sensitive,
// so "get" is one of them. The known methods keep their answers on the same connection.
TEST_F(HostileClientTest, UnknownMethodsAreNotImplemented) {
    Start(Options());
    struct Case {
        std::string request;
        int status;
    };
    const std::vector<Case> cases = {
        {"FOO /thumb/a.png HTTP/1.1\r\nHost: t\r\n\r\n", 501},
        {"get /thumb/a.png HTTP/1.1\r\nHost: t\r\n\r\n", 501},
        {"Post /api/register HTTP/1.1\r\nHost: t\r\nContent-Length: 5\r\n\r\nuid=d", 501},
        {"PUT /thumb/a.png HTTP/1.1\r\nHost: t\r\nContent-Length: 3\r\n\r\nabc", 501},
        {"DELETE /thumb/a.png HTTP/1.1\r\nHost: t\r\n\r\n", 501},
        {"OPTIONS /api/movie_list?language=en&region=us HTTP/1.1\r\nHost: t\r\n\r\n", 501},
        {"FOO /thumb/missing.png HTTP/1.1\r\nHost: t\r\n\r\n", 501},
        {"GET /thumb/missing.png HTTP/1.1\r\nHost: t\r\n\r\n", 404},
        {"POST /thumb/a.png HTTP/1.1\r\nHost: t\r\nContent-Length: 0\r\n\r\n", 404},
        {"GET /thumb/a.png HTTP/1.1\r\nHost: t\r\n\r\n", 200},
    };
    RawClient client(port());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.substr(0, 60));
        ASSERT_TRUE(client.Send(c.request));
        EXPECT_EQ(StatusOf(client.ReadAnswer()), c.status);
    }
    // Nothing of the refused PUT reached the folder.
    EXPECT_EQ(ReadFile(temp.path() / "thumb/a.png"), kThumb);
}

TEST_F(HostileClientTest, KeepsConnectionsAliveAndAnswersPipelinedRequestsInOrder) {
    Start(Options());
    RawClient client(port());
    ASSERT_TRUE(
        client.Send("GET /thumb/a.png HTTP/1.1\r\nHost: t\r\nRange: bytes=0-1\r\n\r\n"
                    "GET /thumb/missing.png HTTP/1.1\r\nHost: t\r\n\r\n"
                    "HEAD /thumb/a.png HTTP/1.1\r\nHost: t\r\n\r\n"));
    std::string first = client.ReadAnswer();
    std::string second = client.ReadAnswer();
    EXPECT_EQ(StatusOf(first), 206);
    EXPECT_EQ(first.substr(first.size() - 2), "tt");
    EXPECT_EQ(StatusOf(second), 404);
    // HEAD names the length but sends no body, so the connection is ready for more.
    std::string third = client.ReadAnswer(20s, true);
    EXPECT_EQ(StatusOf(third), 200);
    EXPECT_NE(third.find("Content-Length: 5000\r\n"), std::string::npos);
    EXPECT_EQ(third.substr(third.size() - 4), "\r\n\r\n");

    // HTTP/1.0 closes after the answer unless it asks to keep the connection.
    RawClient old(port());
    ASSERT_TRUE(old.Send("GET /thumb/a.png HTTP/1.0\r\n\r\n"));
    std::string whole = old.ReadUntilClosed();
    EXPECT_EQ(StatusOf(whole), 200);
    EXPECT_EQ(whole.substr(whole.size() - kThumb.size()), kThumb);
}

}  // namespace
}  // namespace servertest
