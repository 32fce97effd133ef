// Web requests against a well-behaved local server: bodies, files, forms, statuses, redirects,
// refused connections and many transfers at once.
#include "engine/net/web_request.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/files.h"
#include "engine/core/game_object.h"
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

struct WebRequestTest : ::testing::Test {
    WebRequestTest() {
        auto& s = http.server();
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello world", "text/plain");
        });
        s.Get("/bytes", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(bytes, "application/octet-stream");
        });
        s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("error page", "text/plain");
        });
        s.Get(R"(/echo/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("n=" + std::string(req.matches[1]), "text/plain");
        });
        s.Get("/redirect",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        s.Get("/loop",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        s.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1/file");
        });
        s.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            postedBody = req.body;
            postedType = req.get_header_value("Content-Type");
            postedUid = req.get_param_value("uid");
            postedLang = req.get_param_value("lang");
            res.set_content("stored", "text/plain");
        });
        http.Start();
    }

    std::string bytes = sctest::PatternBytes(3 << 20);
    std::string postedBody, postedType, postedUid, postedLang;
    sctest::HttpServer http;
    sctest::TempDir tmp;
};

TEST_F(WebRequestTest, GetKeepsTextAndBytes) {
    auto r = WebRequest::Get(http.Url("/hello"));
    EXPECT_FALSE(r->isDone());
    r->Send();
    ASSERT_TRUE(sctest::WaitDone(*r));
    EXPECT_FALSE(r->isNetworkError());
    EXPECT_FALSE(r->isHttpError());
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->text(), "hello world");
    EXPECT_EQ(r->contentLength(), 11);
    EXPECT_EQ(r->downloadedBytes(), 11);
    EXPECT_FLOAT_EQ(r->downloadProgress(), 1.0f);

    auto b = WebRequest::Get(http.Url("/bytes"));
    b->Send();
    ASSERT_TRUE(sctest::WaitDone(*b));
    ASSERT_FALSE(b->isNetworkError()) << b->error();
    ASSERT_EQ(b->data().size(), bytes.size());
    EXPECT_TRUE(std::equal(b->data().begin(), b->data().end(),
                           reinterpret_cast<const uint8_t*>(bytes.data())));
}

TEST_F(WebRequestTest, GetToFileWritesExactlyTheBodyAndNothingInMemory) {
    const std::string path = tmp / "movie.tmp";
    engine::files::WriteText(path, std::string(10 << 20, 'x'));  // a longer old file is truncated
    auto r = WebRequest::GetToFile(http.Url("/bytes"), path);
    r->Send();
    ASSERT_TRUE(sctest::WaitDone(*r));
    ASSERT_FALSE(r->isNetworkError()) << r->error();
    EXPECT_EQ(r->downloadedBytes(), static_cast<int64_t>(bytes.size()));
    EXPECT_TRUE(r->text().empty());
    EXPECT_TRUE(ReadFile(path) == bytes);
}

TEST_F(WebRequestTest, PostFormSendsFieldsUrlEncodedInOrder) {
    auto r = WebRequest::PostForm(http.Url("/form"),
                                  {{"uid", "a b&c=d"}, {"lang", "日本"}, {"z", "%+/?"}});
    r->Send();
    ASSERT_TRUE(sctest::WaitDone(*r));
    ASSERT_FALSE(r->isNetworkError()) << r->error();
    EXPECT_EQ(r->text(), "stored");
    EXPECT_EQ(postedType, "application/x-www-form-urlencoded");
    EXPECT_EQ(postedBody, "uid=a%20b%26c%3Dd&lang=%E6%97%A5%E6%9C%AC&z=%25%2B%2F%3F");
    EXPECT_EQ(postedUid, "a b&c=d");
    EXPECT_EQ(postedLang, "日本");
}

TEST_F(WebRequestTest, ErrorStatusesAreHttpErrorsWithTheirCode) {
    for (int code : {400, 404, 500, 503}) {
        SCOPED_TRACE(code);
        auto r = WebRequest::Get(http.Url("/status/" + std::to_string(code)));
        r->Send();
        ASSERT_TRUE(sctest::WaitDone(*r));
        EXPECT_TRUE(r->isHttpError());
        EXPECT_FALSE(r->isNetworkError());
        EXPECT_EQ(r->responseCode(), code);
        EXPECT_FALSE(r->error().empty());
        EXPECT_EQ(r->text(), "error page");
    }
    // An error page never ends up in the movie file.
    const std::string path = tmp / "missing.tmp";
    auto f = WebRequest::GetToFile(http.Url("/status/404"), path);
    f->Send();
    ASSERT_TRUE(sctest::WaitDone(*f));
    EXPECT_TRUE(f->isHttpError());
    EXPECT_EQ(ReadFile(path), "");
}

TEST_F(WebRequestTest, RedirectsAreFollowedWithinLimits) {
    auto ok = WebRequest::Get(http.Url("/redirect"));
    ok->Send();
    ASSERT_TRUE(sctest::WaitDone(*ok));
    EXPECT_FALSE(ok->isNetworkError()) << ok->error();
    EXPECT_EQ(ok->responseCode(), 200);
    EXPECT_EQ(ok->text(), "hello world");

    for (const char* path : {"/loop", "/to-ftp"}) {
        SCOPED_TRACE(path);
        auto r = WebRequest::Get(http.Url(path));
        r->Send();
        ASSERT_TRUE(sctest::WaitDone(*r));
        EXPECT_TRUE(r->isNetworkError());
        EXPECT_FALSE(r->error().empty());
    }
}

TEST_F(WebRequestTest, RefusedAddressesAndPlacesAreNetworkErrors) {
    const std::string port = std::to_string(sctest::UnusedPort());
    struct Case {
        std::string url;
        std::string file;
    } cases[] = {
        {"http://127.0.0.1:" + port + "/x", ""},  // connection refused
        {"file:///etc/hostname", ""},             // only http and https
        {"not an address", ""},
        {"http://user:secret@127.0.0.1:" + std::to_string(http.port()) + "/hello",
         ""},                                                    // no credentials
        {http.Url("/hello"), tmp / "no-such-folder/movie.tmp"},  // file not writable
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url + " " + c.file);
        auto r = c.file.empty() ? WebRequest::Get(c.url) : WebRequest::GetToFile(c.url, c.file);
        r->Send();
        ASSERT_TRUE(sctest::WaitDone(*r));
        EXPECT_TRUE(r->isNetworkError());
        EXPECT_FALSE(r->isHttpError());
        EXPECT_FALSE(r->error().empty());
        EXPECT_EQ(r->text(), "");
        EXPECT_EQ(r->downloadProgress(), 0.0f);
    }
}

TEST_F(WebRequestTest, ManyConcurrentRequestsAllComplete) {
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (int i = 0; i < 60; ++i) {
        requests.push_back(
            i % 3 == 0 ? WebRequest::GetToFile(http.Url("/bytes"), tmp / ("f" + std::to_string(i)))
                       : WebRequest::Get(http.Url("/echo/" + std::to_string(i))));
        requests.back()->Send();
    }
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(sctest::WaitDone(*requests[i], 30));
        ASSERT_FALSE(requests[i]->isNetworkError()) << requests[i]->error();
        if (i % 3 == 0) {
            EXPECT_TRUE(ReadFile(tmp / ("f" + std::to_string(i))) == bytes);
        } else {
            EXPECT_EQ(requests[i]->text(), "n=" + std::to_string(i));
        }
    }
}

TEST_F(WebRequestTest, AbortBeforeSendEndsAtOnce) {
    auto r = WebRequest::Get(http.Url("/hello"));
    r->Abort();
    EXPECT_TRUE(r->isDone());
    EXPECT_TRUE(r->isNetworkError());
    r->Send();
    EXPECT_EQ(r->text(), "");
}

class Fetcher : public engine::Component {
  public:
    engine::Routine Fetch(std::string url, std::string* out) {
        auto r = WebRequest::Get(std::move(url));
        r->Send();
        co_await *r;
        *out = r->text();
    }
};

struct WebRequestRoutineTest : sctest::WorldTest {};

TEST_F(WebRequestRoutineTest, RoutinesAwaitARequest) {
    sctest::HttpServer http;
    http.server().Get("/hi", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hi", "text/plain");
    });
    http.Start();
    auto* f = world->CreateObject("fetcher")->AddComponent<Fetcher>();
    std::string out;
    f->StartRoutine(f->Fetch(http.Url("/hi"), &out));
    ASSERT_TRUE(sctest::WaitFor([&] {
        world->Step();
        return !out.empty();
    }));
    EXPECT_EQ(out, "hi");
}

}  // namespace
