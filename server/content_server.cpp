#include "server/content_server.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "server/catalogue_file.h"
#include "server/content_root.h"
#include "server/file_response.h"
#include "server/registration_store.h"
#include "server/request_log.h"

namespace server {
namespace {

std::int64_t NowUnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void PlainText(httplib::Response& response, int status, const std::string& text) {
    response.status = status;
    response.set_content(text + "\n", "text/plain; charset=utf-8");
}

std::uint64_t BodyBytes(const httplib::Request& request, const httplib::Response& response) {
    if (request.method == "HEAD" || response.status == 304) return 0;
    if (response.has_header("Content-Length")) {
        return response.get_header_value<std::uint64_t>("Content-Length");
    }
    return response.body.size();
}

}  // namespace

struct ContentServer::State {
    ServerOptions options;
    RequestLogSink log;
    std::mutex logMutex;
    ContentRoot root;
    std::unique_ptr<RegistrationStore> store;
    httplib::Server http;
    int port = 0;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> runEntered{false};
    std::atomic<bool> runFinished{false};
    std::thread background;

    State(ServerOptions serverOptions, RequestLogSink sink, ContentRoot contentRoot)
        : options(std::move(serverOptions)), log(std::move(sink)), root(std::move(contentRoot)) {}

    void Log(const httplib::Request& request, const httplib::Response& response) {
        if (!log) return;
        std::string line =
            FormatRequestLine(NowUnixSeconds(), request.remote_addr, request.method, request.target,
                              response.status, BodyBytes(request, response));
        std::lock_guard lock(logMutex);
        log(line);
    }

    void AnswerCatalogue(const httplib::Request& request, httplib::Response& response) {
        if (!request.has_param("language") || !request.has_param("region")) {
            PlainText(response, 400, "language and region are required");
            return;
        }
        std::optional<std::string> path = CataloguePathFor(request.get_param_value("language"),
                                                           request.get_param_value("region"));
        std::optional<std::filesystem::path> file;
        if (path) file = root.Resolve(*path);
        if (!file) {
            PlainText(response, 404, "no catalogue for this language and region");
            return;
        }
        AnswerWithFile(request, response, *file, true);
    }

    void AnswerRegistration(const httplib::Request& request, httplib::Response& response) {
        if (request.get_header_value("Content-Type")
                .rfind("application/x-www-form-urlencoded", 0) != 0) {
            PlainText(response, 415, "expected a form-encoded body");
            return;
        }
        std::string error;
        std::optional<RegistrationReport> report = ReadRegistrationForm(request.params, error);
        if (!report) {
            PlainText(response, 400, error);
            return;
        }
        if (!store->Record(*report, NowUnixSeconds(), error)) {
            PlainText(response, 500, "registration not stored: " + error);
            return;
        }
        PlainText(response, 200, "registered");
    }

    void AnswerFile(const httplib::Request& request, httplib::Response& response) {
        std::optional<std::filesystem::path> file = root.Resolve(request.path);
        if (!file) {
            PlainText(response, 404, "not found");
            return;
        }
        AnswerWithFile(request, response, *file, false);
    }

    void Route() {
        http.set_payload_max_length(options.maxBodyBytes);
        http.set_keep_alive_max_count(100);
        // Idle kept-alive connections hold up shutdown for this long; the app needs no more.
        http.set_keep_alive_timeout(1);
        http.set_read_timeout(10);
        http.set_write_timeout(30);
        http.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
            Log(request, response);
        });
        http.set_pre_routing_handler(
            [this](const httplib::Request& request, httplib::Response& response) {
                // The library slices bodies by the ranges it parsed without checking them against
                // the length, so ranges are answered by AnswerWithFile alone. The request object
                // itself is not const, only this view of it.
                const_cast<httplib::Request&>(request).ranges.clear();
                if (request.target.size() > options.maxTargetBytes) {
                    PlainText(response, 414, "request target too long");
                    return httplib::Server::HandlerResponse::Handled;
                }
                return httplib::Server::HandlerResponse::Unhandled;
            });
        http.set_exception_handler(
            [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
                PlainText(response, 500, "internal error");
            });
        http.Get(std::string(kCatalogueRoute),
                 [this](const httplib::Request& request, httplib::Response& response) {
                     AnswerCatalogue(request, response);
                 });
        http.Post(std::string(kRegisterRoute),
                  [this](const httplib::Request& request, httplib::Response& response) {
                      AnswerRegistration(request, response);
                  });
        http.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            AnswerFile(request, response);
        });
    }
};

ContentServer::ContentServer(std::unique_ptr<State> state) : _state(std::move(state)) {}

ContentServer::~ContentServer() {
    Stop();
    if (_state->background.joinable()) _state->background.join();
}

std::unique_ptr<ContentServer> ContentServer::Open(const ServerOptions& options, RequestLogSink log,
                                                   std::string& error) {
    std::optional<ContentRoot> root = ContentRoot::Open(options.contentDir, error);
    if (!root) return nullptr;
    auto state = std::make_unique<State>(options, std::move(log), std::move(*root));

    std::filesystem::path database = options.databaseFile;
    if (database.empty()) database = state->root.dir() / std::string(kDefaultDatabase);
    state->store = RegistrationStore::Open(database, error);
    if (!state->store) return nullptr;
    state->root.Exclude(database);

    state->Route();
    if (options.port == 0) {
        state->port = state->http.bind_to_any_port(options.bindAddress);
    } else if (state->http.bind_to_port(options.bindAddress, options.port)) {
        state->port = options.port;
    } else {
        state->port = -1;
    }
    if (state->port <= 0) {
        error = "cannot listen on " + options.bindAddress + " port " + std::to_string(options.port);
        return nullptr;
    }
    return std::unique_ptr<ContentServer>(new ContentServer(std::move(state)));
}

int ContentServer::port() const {
    return _state->port;
}

std::string ContentServer::BaseAddress() const {
    const std::string& host = _state->options.bindAddress;
    bool ipv6 = host.find(':') != std::string::npos;
    return "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(_state->port) + "/";
}

std::filesystem::path ContentServer::databaseFile() const {
    return _state->store->file();
}

bool ContentServer::Run() {
    _state->runEntered = true;
    bool listened = true;
    if (!_state->stopRequested) listened = _state->http.listen_after_bind();
    _state->runFinished = true;
    return listened;
}

void ContentServer::RunInBackground() {
    _state->background = std::thread([this] { Run(); });
}

void ContentServer::Stop() {
    _state->stopRequested = true;
    // The library ignores a stop that comes before its accept loop is running, so wait for
    // the loop to start when a run has begun.
    while (_state->runEntered && !_state->runFinished && !_state->http.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    _state->http.stop();
}

}  // namespace server
