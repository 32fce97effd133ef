/*
 * Ties the content folder, the registration database and the connection loop into one server and
 * decides which of them answers a request. Open builds the shared state, Run gives the loop two
 * callbacks into it, and Stop ends the loop. Answers are built on worker threads and logged on
 * loop threads, so whatever State holds is used by several threads at once. Only the log sink has
 * a lock here; root is set up before Run and only read afterwards.
 */
#include "server/content_server.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "server/catalogue_file.h"
#include "server/connection_loop.h"
#include "server/content_root.h"
#include "server/file_response.h"
#include "server/registration_store.h"
#include "server/request_head.h"
#include "server/request_log.h"

namespace server {
namespace {

std::int64_t NowUnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The media type of a Content-Type value, lower case, without parameters.
std::string MediaType(const std::string* header) {
    // A request without the header yields an empty type, which AnswerRegistration then turns into
    // 415.
    if (!header) return {};
    // Without a ";" find gives npos and substr keeps the whole value. "Text/Plain ; charset=utf-8"
    // is cut to "Text/Plain ", loses its trailing space and ends as "text/plain".
    std::string type = header->substr(0, header->find(';'));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.pop_back();
    for (char& c : type) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return type;
}

}  // namespace

// Members are destroyed in reverse order, so the loop goes before the store and root that its
// handler uses. The background thread goes first of all and must have been joined by then, which
// ~ContentServer does.
struct ContentServer::State {
    ServerOptions options;
    RequestLogSink log;
    std::mutex logMutex;
    ContentRoot root;
    // Open sets store and loop before it hands the state out, so the methods below use them
    // without a null check.
    std::unique_ptr<RegistrationStore> store;
    std::unique_ptr<ConnectionLoop> loop;
    std::atomic<bool> stopRequested{false};
    std::thread background;

    State(ServerOptions serverOptions, RequestLogSink sink, ContentRoot contentRoot)
        : options(std::move(serverOptions)), log(std::move(sink)), root(std::move(contentRoot)) {}

    void Log(const HttpRequest& request, int status, std::uint64_t bodyBytes) {
        if (!log) return;
        std::string line = FormatRequestLine(
            NowUnixSeconds(), request.remoteAddress, request.method.empty() ? "-" : request.method,
            request.target.empty() ? "-" : request.target, status, bodyBytes);
        // Several event loops log; one line at a time.
        std::lock_guard lock(logMutex);
        // Only the sink call is under the lock. The line is formatted before that, so a loop
        // thread waits for another's output but not for its formatting.
        log(line);
    }

    void AnswerCatalogue(const HttpRequest& request, HttpResponse& response) {
        // Tests presence, not content: a parameter that is there but empty passes and is left to
        // CataloguePathFor.
        if (!request.HasParam("language") || !request.HasParam("region")) {
            response.Text(400, "language and region are required");
            return;
        }
        std::optional<std::string> path =
            CataloguePathFor(request.Param("language"), request.Param("region"));
        std::optional<std::filesystem::path> file;
        // The path built from the parameters goes through the same Resolve checks as a requested
        // file. A pair without a path and a path without a servable file both end in the 404
        // below.
        if (path) file = root.Resolve(*path);
        if (!file) {
            response.Text(404, "no catalogue for this language and region");
            return;
        }
        AnswerWithFile(request, response, *file, true);
    }

    void AnswerRegistration(const HttpRequest& request, HttpResponse& response) {
        // Checked before the body is parsed, so a body of another type is refused with 415 and
        // never reaches the form reader.
        if (MediaType(request.Header("content-type")) != "application/x-www-form-urlencoded") {
            response.Text(415, "expected a form-encoded body");
            return;
        }
        std::string error;
        std::optional<RegistrationReport> report =
            ReadRegistrationForm(ParseFormFields(request.body), error);
        // A form that cannot be read is the client's error (400), while a report that cannot be
        // stored is the server's (500). Nothing is recorded in the first case.
        if (!report) {
            response.Text(400, error);
            return;
        }
        if (!store->Record(*report, NowUnixSeconds(), error)) {
            response.Text(500, "registration not stored: " + error);
            return;
        }
        response.Text(200, "registered");
    }

    void Answer(const HttpRequest& request, HttpResponse& response) {
        const bool get = request.method == "GET" || request.method == "HEAD";
        if (!get && request.method != "POST") {
            // Methods are case-sensitive: "get" is as unknown here as "FOO".
            response.Text(501, "method not implemented");
            return;
        }
        // The catalogue route is tested before the file lookup; the other way round its path would
        // be looked up in the content folder. A GET of the registration route does fall through to
        // that lookup, and a POST to any other path gets 404.
        if (get && request.path == kCatalogueRoute) {
            AnswerCatalogue(request, response);
        } else if (request.method == "POST" && request.path == kRegisterRoute) {
            AnswerRegistration(request, response);
        } else if (get) {
            std::optional<std::filesystem::path> file = root.Resolve(request.path);
            if (file) {
                AnswerWithFile(request, response, *file, false);
            } else {
                response.Text(404, "not found");
            }
        } else {
            response.Text(404, "not found");
        }
    }
};

ContentServer::ContentServer(std::unique_ptr<State> state) : _state(std::move(state)) {}

ContentServer::~ContentServer() {
    // Stop has to come before the join, or the join would wait for a background Run that nobody
    // ends. A Run called directly on another thread is not waited for, so it must have returned
    // before destruction.
    Stop();
    if (_state->background.joinable()) _state->background.join();
}

// The port is bound last, so a bad folder or database fails before any client can connect. Each
// early return releases what was opened so far through the owning pointers.
std::unique_ptr<ContentServer> ContentServer::Open(const ServerOptions& options, RequestLogSink log,
                                                   std::string& error) {
    std::optional<ContentRoot> root = ContentRoot::Open(options.contentDir, error);
    if (!root) return nullptr;
    auto state = std::make_unique<State>(options, std::move(log), std::move(*root));

    // A database address wins over a database file when both are set; with neither, the default
    // file inside the content folder is used.
    if (!options.databaseAddress.empty()) {
        state->store = OpenPostgresStore(options.databaseAddress, error);
        if (!state->store) return nullptr;
    } else {
        std::filesystem::path database = options.databaseFile;
        if (database.empty()) database = state->root.dir() / std::string(kDefaultDatabase);
        state->store = OpenSqliteStore(database, error);
        if (!state->store) return nullptr;
        // A configured database file may lie in the content folder under an ordinary name, and
        // without this a GET for that name could download it.
        state->root.Exclude(database);
    }

    state->loop = ConnectionLoop::Listen(options.bindAddress, options.port, options.limits, error);
    if (!state->loop) return nullptr;
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<ContentServer>(new ContentServer(std::move(state)));
}

int ContentServer::port() const {
    return _state->loop->port();
}

std::string ContentServer::BaseAddress() const {
    const std::string& host = _state->options.bindAddress;
    bool ipv6 = host.find(':') != std::string::npos;
    return "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port()) + "/";
}

std::filesystem::path ContentServer::databaseFile() const {
    return _state->store->file();
}

std::string ContentServer::DescribeDatabase() const {
    return _state->store->Describe();
}

bool ContentServer::Run() {
    State& state = *_state;
    // Both callbacks hold a plain reference to the state, so this object must outlive the call.
    return state.loop->Run(
        [&state](const HttpRequest& request, HttpResponse& response) {
            state.Answer(request, response);
        },
        [&state](const HttpRequest& request, int status, std::uint64_t bodyBytes) {
            state.Log(request, status, bodyBytes);
        });
}

void ContentServer::RunInBackground() {
    // Call this at most once per server: assigning to a std::thread that is still joinable
    // terminates the process.
    _state->background = std::thread([this] { Run(); });
}

void ContentServer::Stop() {
    _state->loop->Stop();
}

}  // namespace server
