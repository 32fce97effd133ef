// libcurl loaded at run time: the loader's outcomes and texts, the library's absence from the
// process until the first request, and requests when it cannot be loaded at all.
#include "engine/net/curl_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/net/web_request.h"
#include "net/net_test_util.h"
#include "support/test_servers.h"
#include "support/test_support.h"

using engine::WebRequest;
using engine::net::CurlLibrary;
using engine::net::LoadCurlLibraryFrom;

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(CurlLibrary, ASystemLibcurlLoadsWithEveryFunction) {
    int loadedAny = 0;
    for (const std::string name : {"libcurl.so.4", "libcurl-gnutls.so.4"}) {
        CurlLibrary lib;
        std::string error;
        if (!LoadCurlLibraryFrom(name, lib, error)) {
            // The GnuTLS build is only a fallback and need not be installed.
            EXPECT_TRUE(Contains(error, name)) << error;
            continue;
        }
        ++loadedAny;
        EXPECT_TRUE(error.empty()) << error;
        const void* const table[] = {
            reinterpret_cast<const void*>(lib.global_init),
            reinterpret_cast<const void*>(lib.global_cleanup),
            reinterpret_cast<const void*>(lib.multi_init),
            reinterpret_cast<const void*>(lib.multi_cleanup),
            reinterpret_cast<const void*>(lib.multi_add_handle),
            reinterpret_cast<const void*>(lib.multi_remove_handle),
            reinterpret_cast<const void*>(lib.multi_perform),
            reinterpret_cast<const void*>(lib.multi_poll),
            reinterpret_cast<const void*>(lib.multi_wakeup),
            reinterpret_cast<const void*>(lib.multi_info_read),
            reinterpret_cast<const void*>(lib.easy_init),
            reinterpret_cast<const void*>(lib.easy_cleanup),
            reinterpret_cast<const void*>(lib.easy_setopt),
            reinterpret_cast<const void*>(lib.easy_getinfo),
            reinterpret_cast<const void*>(lib.easy_strerror),
            reinterpret_cast<const void*>(lib.url),
            reinterpret_cast<const void*>(lib.url_set),
            reinterpret_cast<const void*>(lib.url_get),
            reinterpret_cast<const void*>(lib.url_cleanup),
            reinterpret_cast<const void*>(lib.free),
        };
        for (const void* fn : table) EXPECT_NE(fn, nullptr) << name;
        EXPECT_STREQ(lib.easy_strerror(CURLE_OK), "No error") << name;
    }
    EXPECT_GE(loadedAny, 1);
}

TEST(CurlLibrary, FailuresNameTheFileOrTheMissingFunction) {
    struct Case {
        std::string name;
        std::vector<std::string> inError;
    } cases[] = {
        {"/nonexistent/libcurl.so.4", {"/nonexistent/libcurl.so.4", "No such file"}},
        // A real library that is not libcurl: the first function looked up is missing.
        {"libc.so.6", {"undefined symbol", "curl_global_init"}},
    };
    for (const Case& c : cases) {
        CurlLibrary lib;
        std::string error;
        EXPECT_FALSE(LoadCurlLibraryFrom(c.name, lib, error)) << c.name;
        for (const std::string& part : c.inError) EXPECT_TRUE(Contains(error, part)) << error;
        EXPECT_EQ(lib.global_init, nullptr) << c.name;
    }
}

TEST(CurlLibrary, DefaultNamesAreTheOpenSslBuildThenTheGnuTlsBuild) {
    if (std::getenv("SPHERECAST_LIBCURL")) GTEST_SKIP() << "SPHERECAST_LIBCURL is set";
    EXPECT_EQ(engine::net::CurlLibraryNames(),
              (std::vector<std::string>{"libcurl.so.4", "libcurl-gnutls.so.4"}));
}

// What the children below found wrong, one line each on standard error; the exit status is
// the count.
struct Problems {
    int count = 0;
    void operator()(const std::string& what) {
        std::fprintf(stderr, "%s\n", what.c_str());
        ++count;
    }
};

bool LibcurlInProcess() {
    for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4"})
        if (dlopen(name, RTLD_NOW | RTLD_NOLOAD)) return true;
    return false;
}

int FirstRequestLoadsLibcurl() {
    Problems problem;
    unsetenv("SPHERECAST_LIBCURL");
    if (LibcurlInProcess()) problem("libcurl loaded before a request");
    sctest::HttpServer http;
    http.server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hello", "text/plain");
    });
    http.Start();
    auto r = WebRequest::Get(http.Url("/hello"));
    r->Send();
    if (!sctest::WaitDone(*r)) problem("request did not finish");
    if (r->isNetworkError() || r->text() != "hello") problem("request failed: " + r->error());
    if (!LibcurlInProcess()) problem("libcurl not loaded after a request");
    return problem.count;
}

int RequestsWithoutLibcurl() {
    Problems problem;
    sctest::TempDir dir;
    const std::string file = dir / "movie.zip";
    setenv("SPHERECAST_LIBCURL", "/nonexistent/libcurl.so.4", 1);
    engine::LogCapture log;
    sctest::HttpServer http;
    http.server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hello", "text/plain");
    });
    http.Start();

    auto expectUnavailable = [&](const WebRequest& r) {
        if (!r.isNetworkError()) problem("not a network error: " + r.url());
        if (r.isHttpError()) problem("an HTTP error: " + r.url());
        if (r.error().rfind("Network unavailable: ", 0) != 0 ||
            !Contains(r.error(), "/nonexistent/libcurl.so.4"))
            problem("error text: " + r.error());
        if (!r.text().empty()) problem("a body: " + r.url());
    };

    // Sent at once, so some wait for the worker while it tries to load the library.
    std::vector<std::shared_ptr<WebRequest>> first = {
        WebRequest::Get(http.Url("/hello")),
        WebRequest::GetToFile(http.Url("/hello"), file),
        WebRequest::PostForm(http.Url("/hello"), {{"uid", "1"}}),
    };
    for (auto& r : first) r->Send();
    for (auto& r : first) {
        if (!sctest::WaitDone(*r)) problem("request did not finish");
        expectUnavailable(*r);
    }
    // Once the worker has given up, a request ends inside Send.
    auto later = WebRequest::Get(http.Url("/hello"));
    later->Send();
    if (!later->isDone()) problem("a later request did not end at once");
    expectUnavailable(*later);

    if (WebRequest::InFlightCount() != 0) problem("requests still in flight");
    if (std::filesystem::exists(file)) problem("the file was created");
    if (LibcurlInProcess()) problem("a libcurl was loaded anyway");
    int said = 0;
    for (const std::string& line : log.Texts())
        if (line.rfind("network unavailable: ", 0) == 0) ++said;
    if (said != 1) problem("logged " + std::to_string(said) + " times");
    if (!log.ContainsPart("/nonexistent/libcurl.so.4")) problem("the log does not name the file");
    return problem.count;
}

int HeldStartWaitsForTheRelease() {
    Problems problem;
    unsetenv("SPHERECAST_LIBCURL");
    sctest::HttpServer http;
    http.server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hello", "text/plain");
    });
    http.Start();
    WebRequest::HoldNetworkStart();
    auto r = WebRequest::Get(http.Url("/hello"));
    r->Send();
    if (r->isDone()) problem("done while held");
    if (LibcurlInProcess()) problem("libcurl loaded while held");
    if (WebRequest::InFlightCount() != 1) problem("not in flight while held");
    WebRequest::ReleaseNetworkStart();
    if (!sctest::WaitDone(*r)) problem("request did not finish after the release");
    if (r->isNetworkError() || r->text() != "hello") problem("request failed: " + r->error());
    if (!LibcurlInProcess()) problem("libcurl not loaded after the release");
    return problem.count;
}

// Checked at exit, after the network thread has stopped (registered before it existed, so run
// after its own exit handlers).
std::shared_ptr<WebRequest>* gHeldAtExit = nullptr;

void CheckHeldRequestAtExit() {
    const WebRequest& r = **gHeldAtExit;
    if (!r.isDone() || r.error() != "Request aborted" || LibcurlInProcess()) {
        std::fprintf(stderr, "held request at exit: done %d, error '%s', libcurl loaded %d\n",
                     r.isDone(), r.error().c_str(), LibcurlInProcess());
        std::_Exit(1);
    }
}

void ExitWhileHeld() {
    unsetenv("SPHERECAST_LIBCURL");
    std::atexit(&CheckHeldRequestAtExit);
    WebRequest::HoldNetworkStart();
    gHeldAtExit = new std::shared_ptr<WebRequest>(WebRequest::Get("http://127.0.0.1:1/never"));
    (*gHeldAtExit)->Send();
    std::exit(0);
}

// Stopped before the exit: the thread is joined at once, a running request ends as aborted
// and a later one fails inside Send.
int StopNetworkEndsEverything() {
    Problems problem;
    unsetenv("SPHERECAST_LIBCURL");
    sctest::HttpServer http;
    std::atomic<bool> answered{false};
    http.server().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        for (int i = 0; i < 200 && !answered.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.set_content("late", "text/plain");
    });
    http.Start();
    auto running = WebRequest::Get(http.Url("/slow"));
    running->Send();
    for (int i = 0; i < 500 && !LibcurlInProcess(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    WebRequest::StopNetwork();
    if (!running->isDone()) problem("the running request is not done after the stop");
    if (running->error() != "Request aborted") problem("running request: " + running->error());
    auto later = WebRequest::Get(http.Url("/slow"));
    later->Send();
    if (!later->isDone() || !later->isNetworkError()) problem("a later request did not fail");
    if (WebRequest::InFlightCount() != 0) problem("requests still in flight");
    WebRequest::StopNetwork();  // a second stop does nothing
    answered = true;
    return problem.count;
}

// Each case runs in a fresh process (re-executed), where no request has been made yet; the
// child's exit also joins the network thread.
struct CurlLibraryDeathTest : ::testing::Test {
    CurlLibraryDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The test binary, like the application, does not link libcurl: it enters the process with the
// first request.
TEST_F(CurlLibraryDeathTest, LibcurlIsLoadedByTheFirstRequestOnly) {
    EXPECT_EXIT(std::exit(FirstRequestLoadsLibcurl()), ::testing::ExitedWithCode(0), "");
}

// Without libcurl every request, those already waiting and those sent later, ends at once as a
// network error saying why; the log says it once; the process still exits cleanly.
TEST_F(CurlLibraryDeathTest, WithoutLibcurlEveryRequestFailsAtOnceAndTheLogSaysWhyOnce) {
    EXPECT_EXIT(std::exit(RequestsWithoutLibcurl()), ::testing::ExitedWithCode(0), "");
}

// A held start waits for its release; a process that ends while held never loads libcurl and
// its waiting requests end as aborted.
TEST_F(CurlLibraryDeathTest, AHeldStartLoadsLibcurlOnlyWhenReleased) {
    EXPECT_EXIT(std::exit(HeldStartWaitsForTheRelease()), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(ExitWhileHeld(), ::testing::ExitedWithCode(0), "");
}

// The end of a run stops the network thread before the exit handlers run.
TEST_F(CurlLibraryDeathTest, StopNetworkJoinsTheThreadAndLaterRequestsFailAtOnce) {
    EXPECT_EXIT(std::exit(StopNetworkEndsEverything()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
