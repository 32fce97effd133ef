// Overall time limits, the in-memory reply cap while a reply arrives, and addresses: characters
// a URL cannot carry as they are, and credentials kept out of what is logged.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <string>

#include "engine/net/address.h"
#include "engine/net/web_request.h"
#include "net/net_test_util.h"
#include "support/test_servers.h"
#include "support/test_support.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (its header is not installed everywhere).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            size_t),
                                                         void (*freeHook)(const volatile void*));
#define SC_HAVE_MALLOC_HOOKS 1
#endif

using engine::WebRequest;

namespace {

// One byte every 50 ms of a 5,000-byte body: it would take over four minutes.
sctest::RawServer::Handler Drip() {
    return [](sctest::RawConnection& c) {
        c.ReadRequestHead();
        if (!c.Send(sctest::ResponseHead(200, {"Content-Length: 5000"}))) return;
        for (int i = 0; i < 5000 && !c.stopping(); ++i) {
            if (!c.Send("x")) return;
            c.Sleep(0.05);
        }
    };
}

TEST(RequestLimits, AnOverallTimeLimitEndsADripAsANetworkError) {
    sctest::RawServer server(Drip());
    auto r = WebRequest::Get(server.Url("/movie_list"));
    r->setTimeout(1);
    r->Send();
    ASSERT_TRUE(sctest::WaitDone(*r, 30)) << "the limit did not end the request";
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_NE(r->error().find("timed out"), std::string::npos) << r->error();
    EXPECT_GT(r->downloadedBytes(), 0);
    EXPECT_LT(r->downloadedBytes(), 5000);

    // Without a limit the same drip is still running.
    auto unlimited = WebRequest::Get(server.Url("/movie_list"));
    unlimited->Send();
    ASSERT_TRUE(sctest::WaitFor([&] { return unlimited->downloadedBytes() >= 30; }, 30));
    EXPECT_FALSE(unlimited->isDone());
    unlimited->Abort();
    ASSERT_TRUE(sctest::WaitDone(*unlimited));
}

#ifdef SC_HAVE_MALLOC_HOOKS
std::atomic<size_t> g_largest{0};
std::atomic<bool> g_watching{false};
void OnMalloc(const volatile void*, size_t size) {
    if (!g_watching.load(std::memory_order_relaxed)) return;
    size_t seen = g_largest.load(std::memory_order_relaxed);
    while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
    }
}
void OnFree(const volatile void*) {}
#endif

// An endless chunked reply: refused at the 256 MiB cap, and no buffer on the way is larger.
TEST(RequestLimits, TheInMemoryCapHoldsWhileAnEndlessReplyArrives) {
#ifndef SC_HAVE_MALLOC_HOOKS
    GTEST_SKIP() << "needs the sanitizer allocator's hooks to see each allocation";
#else
    constexpr size_t kCap = size_t{256} << 20;
    sctest::RawServer server([](sctest::RawConnection& c) {
        c.ReadRequestHead();
        if (!c.Send(sctest::ResponseHead(200, {"Transfer-Encoding: chunked"}))) return;
        const std::string chunk = "100000\r\n" + std::string(0x100000, 'a') + "\r\n";
        while (!c.stopping() && c.Send(chunk)) {
        }
    });
    __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree);
    g_largest = 0;
    g_watching = true;
    auto r = WebRequest::Get(server.Url("/endless"));
    r->Send();
    const bool done = sctest::WaitDone(*r, 300);
    g_watching = false;
    ASSERT_TRUE(done);
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_EQ(r->error(), "Reply too large");
    // The cap plus the string's terminating byte.
    EXPECT_LE(g_largest.load(), kCap + 1) << "a buffer outgrew the cap while the reply arrived";
    EXPECT_GE(r->downloadedBytes(), static_cast<int64_t>(kCap) - (1 << 20));
#endif
}

TEST(Addresses, CharactersAUrlCannotCarryAreEncodedAndTheRestKept) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"http://h/api/movie list?language=en&region=us",
         "http://h/api/movie%20list?language=en&region=us"},
        {"http://h/a%20b/c%zz/100%", "http://h/a%20b/c%25zz/100%25"},
        {"http://h/\xE6\x97\xA5.png", "http://h/%E6%97%A5.png"},
        {"http://h/{x}|\"<>^`\\", "http://h/%7Bx%7D%7C%22%3C%3E%5E%60%5C"},
        {"https://h:8/p/q.mp4#frag", "https://h:8/p/q.mp4#frag"},
        {"http://h/a\nb", "http://h/a\nb"},  // kept, so it is refused
    };
    for (const Case& c : cases) EXPECT_EQ(engine::net::EncodeAddress(c.in), c.out) << c.in;

    EXPECT_EQ(engine::net::RedactAddress("http://user:secret@127.0.0.1:8/api?x=@"),
              "http://***@127.0.0.1:8/api?x=@");
    EXPECT_EQ(engine::net::RedactAddress("http://127.0.0.1/a@b"), "http://127.0.0.1/a@b");
    EXPECT_EQ(engine::net::RedactAddress("not an address"), "not an address");
}

TEST(Addresses, FormFieldsKeepOnlyUnreservedCharacters) {
    struct Case {
        std::string in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "%E6%97%A5%E6%9C%AC"},  // UTF-8 bytes, upper-case hex
        {"100%", "100%25"},
        {"%41", "%2541"},  // an escape is encoded again: a value is taken as it is
        {"/path/x", "%2Fpath%2Fx"},
        {"a&b=c+d?e#f", "a%26b%3Dc%2Bd%3Fe%23f"},
        {std::string("\0\x01\n\x7f\xff", 5), "%00%01%0A%7F%FF"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::net::EncodeComponent(c.in), c.out) << c.in;
}

// The form encoding used to come from curl_easy_escape; the system's libcurl still agrees on
// every byte value.
TEST(Addresses, FormFieldEncodingMatchesLibcurlOnEveryByte) {
    void* curl = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!curl) GTEST_SKIP() << "no libcurl.so.4: " << dlerror();
    using Escape = char* (*)(void*, const char*, int);
    using Free = void (*)(void*);
    auto escape = reinterpret_cast<Escape>(dlsym(curl, "curl_easy_escape"));
    auto release = reinterpret_cast<Free>(dlsym(curl, "curl_free"));
    ASSERT_TRUE(escape && release);
    std::string all;
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        all += one;
        char* theirs = escape(nullptr, one.data(), 1);
        ASSERT_NE(theirs, nullptr);
        EXPECT_EQ(engine::net::EncodeComponent(one), theirs) << "byte " << b;
        release(theirs);
    }
    char* theirs = escape(nullptr, all.data(), static_cast<int>(all.size()));
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(engine::net::EncodeComponent(all), theirs);
    release(theirs);
}

TEST(Addresses, APathWithASpaceIsFetchedAndControlCharactersAndCredentialsAreRefused) {
    sctest::HttpServer http;
    std::string seenPath;
    http.server().Get(R"(/api/.*)", [&](const httplib::Request& req, httplib::Response& res) {
        seenPath = req.target;
        res.set_content("{}", "application/json");
    });
    http.Start();
    auto r = WebRequest::Get(http.Url("/api/movie list?language=en&region=us"));
    r->Send();
    ASSERT_TRUE(sctest::WaitDone(*r));
    EXPECT_FALSE(r->isNetworkError()) << r->error();
    EXPECT_EQ(r->text(), "{}");
    EXPECT_EQ(seenPath, "/api/movie%20list?language=en&region=us");

    const std::string port = std::to_string(http.port());
    for (const std::string& url : {"http://127.0.0.1:" + port + "/api/a\rb",
                                   "http://127.0.0.1:" + port + "/api/a\x7f" + "b"}) {
        auto bad = WebRequest::Get(url);
        bad->Send();
        ASSERT_TRUE(sctest::WaitDone(*bad));
        EXPECT_TRUE(bad->isNetworkError());
        EXPECT_NE(bad->error().find("Malformed address"), std::string::npos) << bad->error();
    }
    auto secret = WebRequest::Get("http://user:hunter2@127.0.0.1:" + port + "/api/ x");
    secret->Send();
    ASSERT_TRUE(sctest::WaitDone(*secret));
    EXPECT_TRUE(secret->isNetworkError());
    EXPECT_EQ(secret->error().find("hunter2"), std::string::npos) << secret->error();
}

}  // namespace
