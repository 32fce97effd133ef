/*
 * Builds the content that the catalogue and download tests use, serves it over loopback HTTP and
 * drives the loader through it. A test usually puts files on a ReferenceServer or writes
 * TrickServer handlers, passes base() to MakeLoader, then calls Load or Download. Those two start
 * the work and step the world through Pump until the callback has arrived, so MakeLoader or
 * another Init must have set loader first. Server threads write the request lines and hit counts
 * that the test reads, so both sides take the server object's mutex.
 */
#include "content_fixture.h"

#include <httplib.h>
#include <sys/stat.h>
#include <zip.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/content/movie_file_manager.h"
#include "engine/core/tasks.h"
#include "engine/net/web_request.h"
#include "server/content_server.h"
#include "server/nginx_server.h"
#include "support/media_fixtures.h"

namespace contenttest {

// The entries are pasted in as raw JSON text, and nothing is escaped. Of the version fields only
// android_version varies, which is how tests produce a catalogue of a newer format.
std::string CatalogueJson(const std::string& language, const std::string& region,
                          const std::vector<std::string>& entries, int androidVersion,
                          const std::vector<std::string>& customEntries) {
    std::ostringstream out;
    out << "{\"version\": 1, \"android_version\": " << androidVersion << ", \"ios_version\": 1, "
        << "\"date\": 1700000000, \"language\": \"" << language << "\", \"region\": \"" << region
        << "\",\n \"movie_list\": [";
    for (size_t i = 0; i < entries.size(); ++i) out << (i ? ",\n  " : "\n  ") << entries[i];
    out << "]";
    // Without branching movies the whole add_json object is left out, so the plain case also
    // covers a catalogue that lacks the key.
    if (!customEntries.empty()) {
        out << ",\n \"add_json\": {\"custom_movie_list\": [";
        for (size_t i = 0; i < customEntries.size(); ++i)
            out << (i ? ", " : "") << customEntries[i];
        out << "]}";
    }
    out << "}\n";
    return out.str();
}

// The id is the same for each entry, so correct ids in a loaded list must come from the loader.
// The name "alpha" gives thumb/alpha.png and movie/alpha.mp4; a quote in the name would break the
// JSON.
std::string PlainEntry(const std::string& name, int category) {
    return "{\"id\": 7, \"date\": 1690000000, \"title\": \"" + name + "\", \"thumb\": \"thumb/" +
           name + ".png\", \"movie\": \"movie/" + name +
           ".mp4\", \"category_id\": " + std::to_string(category) + ", \"content_type\": \"\"}";
}

// Has an archive path and a content type where PlainEntry has a movie path and an empty type.
std::string CustomEntry(const std::string& name, int category) {
    return "{\"id\": 9, \"date\": 1690000000, \"title\": \"" + name + "\", \"thumb\": \"thumb/" +
           name + ".png\", \"archive\": \"archive/" + name +
           ".zip\", \"category_id\": " + std::to_string(category) +
           ", \"content_type\": \"tallowby2018\"}";
}

namespace {

// A xorshift generator: the same size and seed give the same bytes on each run, and a shorter size
// gives a prefix of a longer one. Seed 1 starts at 2463534242 + 7919 = 2463542161. A state of zero
// would stay zero forever, hence the large starting constant.
std::string SeededBytes(size_t size, int seed) {
    std::string bytes(size, '\0');
    uint32_t x = 2463534242u + static_cast<uint32_t>(seed) * 7919u;
    for (auto& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<char>(x & 0xff);
    }
    return bytes;
}

// A clip of two small pictures, made once per run by the ffmpeg command.
const std::string& ShortClip() {
    // A static local is initialised once, even with several threads. A failed run is remembered
    // too, as an empty string.
    static const std::string clip = [] {
        sctest::TempDir dir;
        const std::string path = dir / "clip.mp4";
        std::string error;
        if (!sctest::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x32:rate=20", "-frames:v", "2",
                                "-c:v", "mpeg4", "-movflags", "+faststart", path},
                               error)) {
            // ADD_FAILURE marks the running test as failed but does not stop it; the empty clip
            // then makes MovieBytes fall back to seeded bytes.
            ADD_FAILURE() << error;
            return std::string();
        }
        return ReadFile(path);
    }();
    return clip;
}

}  // namespace

std::string MovieBytes(size_t size, int seed) {
    const std::string& clip = ShortClip();
    constexpr size_t kBoxHeader = 8;
    // The filler box needs 8 bytes for its own header, so a size below the clip plus 8 cannot hold
    // both parts.
    if (clip.empty() || size < clip.size() + kBoxHeader) return SeededBytes(size, seed);
    // The clip, then one "free" box (which players skip) filled with the seeded bytes.
    const size_t box = size - clip.size();
    std::string bytes = clip;
    // An MP4 box starts with its length as four big-endian bytes, and that length includes the
    // 8-byte header. If the clip had 1500 bytes and size were 20000, box would be 18500, written
    // as 00 00 48 44, with 18492 seeded bytes after the header. The result is then exactly size
    // bytes long.
    for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<char>((box >> shift) & 0xff));
    bytes += "free";
    bytes += SeededBytes(box - kBoxHeader, seed);
    return bytes;
}

// A missing file reads as an empty string, so tests that care about the difference check for
// existence separately.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// --- reference server ---

ReferenceServer::ReferenceServer() {
    const char* kind = std::getenv("SPHERECAST_REFERENCE_SERVER");
    if (kind && std::string(kind) == "nginx") {
        // Exactly one of _nginx and _server is set after construction; base() and CountRequests
        // choose by testing _nginx.
        _nginx = std::make_unique<servertest::NginxServer>(_content.path());
        return;
    }
    server::ServerOptions options;
    options.contentDir = _content.path();
    // Port 0 lets the system pick a free port, so parallel runs do not clash; BaseAddress reports
    // the chosen one.
    options.port = 0;
    std::string error;
    _server = server::ContentServer::Open(
        options,
        [this](const std::string& line) {
            std::lock_guard lock(_mutex);
            _lines.push_back(line);
        },
        error);
    if (!_server) throw std::runtime_error("reference server did not start: " + error);
    _server->RunInBackground();
}

// Defined here because the header only declares the server classes, and unique_ptr needs the
// complete types to delete them. Members are destroyed in reverse order, so the servers go before
// the log lines, the mutex and the content folder they use.
ReferenceServer::~ReferenceServer() = default;

std::string ReferenceServer::base() const {
    return _nginx ? _nginx->base() : _server->BaseAddress();
}

// May be called while the server runs; a second Put to the same path replaces the file.
void ReferenceServer::Put(const std::string& relativePath, const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::path(_content.path()) / relativePath;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int ReferenceServer::CountRequests(const std::string& part) {
    std::lock_guard lock(_mutex);
    const std::vector<std::string> lines = _nginx ? _nginx->SettledAccessLines() : _lines;
    int n = 0;
    // Counts lines, not occurrences: a line that contains part twice still adds one.
    for (const auto& line : lines) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// --- trick server ---

TrickServer::TrickServer() : _http(std::make_unique<httplib::Server>()) {
    // One request per connection: an idle kept-alive connection would hold up the shutdown.
    _http->set_keep_alive_max_count(1);
}

TrickServer::~TrickServer() {
    // Set before stop and join, because a handler that holds a reply open leaves its loop only
    // when it sees this flag, and the join would otherwise wait for it.
    _stopping = true;
    _http->stop();
    if (_thread.joinable()) _thread.join();
}

void TrickServer::Get(const std::string& pattern, Handler handler) {
    // Wraps the handler to count the hit first. The lock ends before the handler runs, since a
    // handler may sleep for long and Hits needs the same lock. The path excludes the query string,
    // so requests for different languages count together.
    _http->Get(pattern, [this, handler = std::move(handler)](const httplib::Request& req,
                                                             httplib::Response& res) {
        {
            std::lock_guard lock(_mutex);
            ++_hits[req.path];
        }
        handler(req, res);
    });
}

void TrickServer::Start() {
    // Binding happens on the caller's thread, so the port is known and base() is usable as soon as
    // Start returns. Handlers are registered before this call.
    _port = _http->bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("test server did not bind");
    _thread = std::thread([this] { _http->listen_after_bind(); });
}

std::string TrickServer::base() const {
    return "http://127.0.0.1:" + std::to_string(_port) + "/";
}

int TrickServer::Hits(const std::string& path) {
    std::lock_guard lock(_mutex);
    auto it = _hits.find(path);
    return it == _hits.end() ? 0 : it->second;
}

// --- zip archives ---

bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    bool ok = true;
    for (const auto& entry : entries) {
        // libzip copies nothing until close, so the buffer must outlive it: let it own a copy.
        void* copy = malloc(entry.data.size() + 1);
        // The buffer has one byte more than the data, so an empty entry does not ask malloc for
        // zero bytes, which may return null.
        memcpy(copy, entry.data.data(), entry.data.size());
        // The last argument hands the buffer to libzip, which frees it with the source.
        zip_source_t* source = zip_source_buffer(archive, copy, entry.data.size(), 1);
        // Without a source the buffer was never handed over, so it is freed here.
        if (!source) {
            free(copy);
            ok = false;
            break;
        }
        zip_int64_t index =
            zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        // A source that could not be added still belongs to the caller; freeing it also releases
        // the buffer it owns. The break leads on to zip_close, so a false result can still leave
        // an archive with the earlier entries.
        if (index < 0) {
            zip_source_free(source);
            ok = false;
            break;
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 entry.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        if (entry.symlink) {
            // Unix zip entries keep the file mode in the upper 16 bits of the external attributes:
            // S_IFLNK | 0777 is 0xA1FF, stored as 0xA1FF0000.
            const zip_uint32_t mode = S_IFLNK | 0777;
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                             ZIP_OPSYS_UNIX, mode << 16);
        }
    }
    // A failed close leaves the archive open, so it must be discarded to release it.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return ok;
}

std::string ManifestJson(const std::vector<std::string>& sectionMovies) {
    std::string out = "{\"type\": \"tallowby2018\", \"sections\": [";
    for (size_t i = 0; i < sectionMovies.size(); ++i) {
        if (i) out += ", ";
        out += "{\"seconds\": 3.0, \"movie\": \"" + sectionMovies[i] + "\"";
        // Only the first section branches, and only when sections 1 and 2 both exist: with two
        // movies the indexes would point past the end.
        if (i == 0 && sectionMovies.size() > 2) out += ", \"nextIndex\": [1, 2]";
        out += "}";
    }
    return out + "]}";
}

// --- fixture ---

ContentTest::ContentTest() = default;

ContentTest::~ContentTest() {
    // Background tasks must finish before the world and its loader are destroyed. The data and
    // cache folders are members, so they outlive this body, and the empty world created last
    // leaves the base class a valid pointer.
    engine::Tasks::WaitIdle();
    world.reset();
    world = std::make_unique<engine::World>();
}

// The names here must agree with cacheFile(), movieDir() and thumbDir() in the header, which tests
// use to look at the results. The host needs its trailing slash. Language and region keep their
// defaults unless the caller sets them.
Services::MovieListLoader::Settings ContentTest::SettingsFor(const std::string& host) const {
    Services::MovieListLoader::Settings settings;
    settings.movieListPath = "movie_list.json";
    settings.thumbDir = "thumb";
    settings.movieDir = "movie";
    settings.cmsHost = host;
    settings.cmsHostMovieList = "api/movie_list";
    settings.dataPath = data.path();
    settings.cachePath = cache.path();
    return settings;
}

Services::MovieListLoader* ContentTest::MakeLoader(const std::string& host,
                                                   Types::LanguageType language,
                                                   Types::RegionType region) {
    auto settings = SettingsFor(host);
    settings.language = language;
    settings.region = region;
    // Init returns an existing loader unchanged, so a second call within one test has no effect on
    // the settings unless Reset came first.
    loader = Services::MovieListLoader::Init(settings);
    return loader;
}

bool ContentTest::Pump(const std::function<bool()>& pred, double wallSeconds, int sleepMs) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    auto lastFrame = std::chrono::steady_clock::now();
    // The condition is tested before the deadline, so one that already holds returns true without
    // stepping a frame.
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // 16667 microseconds is 1/60 s. A frame that already took longer is not delayed, because
        // sleep_until returns at once for a time in the past.
        if (sleepMs > 0 && engine::WebRequest::InFlightCount() > 0)
            std::this_thread::sleep_until(lastFrame + std::chrono::microseconds(16667));
        lastFrame = std::chrono::steady_clock::now();
        world->Step();
        if (sleepMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
    }
    return true;
}

Types::LoadState ContentTest::Load(bool loadThumbnail) {
    struct Seen {
        int calls = 0;
        Types::LoadState state = Types::LoadState::Success;
    };
    // Shared ownership, because after a timeout this function returns while the loader may still
    // hold the callback.
    auto seen = std::make_shared<Seen>();
    loader->LoadList(
        [seen](Types::LoadState s) {
            ++seen->calls;
            seen->state = s;
        },
        loadThumbnail);
    EXPECT_TRUE(Pump([&] { return seen->calls > 0; })) << "the load never ended";
    // Extra frames give a wrongly repeated callback the chance to arrive before the count is
    // checked.
    world->RunFrames(3);
    EXPECT_EQ(seen->calls, 1);
    return seen->state;
}

ContentTest::Outcome ContentTest::Download(const Models::MovieParams& entry, int sleepMs) {
    // Shared for the same reason as in Load: a late callback must not write to a stack frame that
    // is gone.
    auto outcome = std::make_shared<Outcome>();
    auto calls = std::make_shared<int>(0);
    loader->MovieDownload(entry, [outcome, calls](bool success, const std::string& path) {
        ++*calls;
        outcome->done = true;
        outcome->success = success;
        outcome->path = path;
    });
    // The limit is 30 s of real time. A sleepMs of 0 turns off both the pacing and the sleep in
    // Pump.
    EXPECT_TRUE(Pump([&] { return outcome->done; }, 30, sleepMs)) << "the download never ended";
    world->RunFrames(2);
    EXPECT_EQ(*calls, 1);
    return *outcome;
}

}  // namespace contenttest
