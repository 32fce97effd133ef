/*
 * Prepares, runs and checks a menu run whose downloads meet a faulty server or a full disk.
 * SetUp() unpacks the branching archives as references; a test then stores an earlier movie,
 * starts the server and starts the app on a script built from the functions here. A small movie
 * folder has to be mounted before StoreBefore(), because a mount hides what the folder already
 * holds. Once the app has exited, the store, the movie folder and the cached thumbnails are
 * compared with the served content. TearDown() stops the app before it removes the server and the
 * mount.
 */
#include "e2e/download_fault_run.h"

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "app/records/movie_file_list.h"
#include "engine/core/files.h"
#include "platform/unzip/zipper.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

bool IsTemporaryName(const std::string& name) {
    auto ends = [&](const std::string& suffix) {
        return name.size() >= suffix.size() &&
               name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    // The first two must end the name, while ".unpacking-" may stand anywhere because more text
    // can follow it. So "a.mp4.tmp" matches and "a.tmp.mp4" does not.
    return ends(".tmp") || ends(".part") || name.find(".unpacking-") != std::string::npos;
}

// Every regular file below root, as paths relative to it.
std::vector<std::string> FilesBelow(const std::string& root) {
    std::vector<std::string> files;
    std::error_code ec;
    // A missing root gives an empty list and an error during the walk ends it early, neither
    // throwing, so callers must compare the result with what they expect.
    if (!fs::is_directory(root, ec)) return files;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), root, ec).string());
    }
    return files;
}

}  // namespace

const std::vector<FirstPageMovie>& FirstPage() {
    // The table is static, so references into it, such as those from FirstPageByName(), stay valid
    // for the whole run. For a branching movie, name is the unpacked folder and served is the
    // archive, so the two differ by more than the path.
    static const std::vector<FirstPageMovie> page = {
        {0, "City Lights", "city_lights.mp4", "/movie/city_lights.mp4", false},
        {1, "Mountain Pass", "mountain_pass.mp4", "/movie/mountain_pass.mp4", false},
        {2, "Crossroads", "crossroads", "/archive/crossroads.zip", true},
        {3, "Coastal Highway", "coastal_highway.mp4", "/movie/coastal_highway.mp4", false},
        {4, "Night Race", "night_race.mp4", "/movie/night_race.mp4", false},
        {5, "Roller Coaster", "roller_coaster.mp4", "/movie/roller_coaster.mp4", false},
    };
    return page;
}

const FirstPageMovie& FirstPageByName(const std::string& name) {
    for (const auto& movie : FirstPage()) {
        if (name == movie.name) return movie;
    }
    // The failure is recorded without stopping the test, and the first movie is returned so that
    // the caller still holds a valid reference.
    ADD_FAILURE() << "no movie " << name << " on the first page";
    return FirstPage().front();
}

std::string ThumbnailPath(int index) {
    // Index 2 gives a path ending in "/menu_panels/VRMoviePanel[2]/Thumbnail".
    return std::string(MOVIE_LIST) + "/menu_panels/VRMoviePanel[" + std::to_string(index) +
           "]/Thumbnail";
}

std::string ToTheMenuScript() {
    return "wait-scene MovieMenu 60\n"
           "wait-log \"movie list shown\" 60\n"
           "list-buttons\n";
}

std::string FailedPressScript(const FirstPageMovie& movie) {
    // The lines follow the order of events: the press, the failure, the message box, the menu
    // again. list-buttons runs both while the box is up and after the menu is back, because the
    // tests look in the log for the OK button and then for the thumbnail.
    return "gaze-at " + ThumbnailPath(movie.index) + "\n" + "wait-log \"PressMovie " + movie.title +
           "\" 10\n" +
           "wait-log \"failed download\" 60\n"
           // The message box fades in over 0.25 s of the frame clock.
           "wait 0.5\n"
           "list-buttons\n"
           "touch-button AppMain/Canvas/Dialog/OK\n"
           "wait-log \"movie list shown\" 60\n"
           "expect-scene MovieMenu\n"
           "list-buttons\n";
}

void DownloadFaultRun::SetUp() {
    MenuRun::SetUp();
    // A fatal assertion returns only from the function it is in, so each step that can fail this
    // way is followed by a check before the next relies on it.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(engine::files::CreateDirectories(MovieDir()).ok());
    PrepareContent();
    if (HasFatalFailure()) return;
    for (const auto& movie : FirstPage()) {
        if (!movie.branching) continue;
        // The reference comes from the same archive the server hands out, so the app's unpacked
        // folder can be compared with it file by file.
        auto unpacked = platform::IZipper::MakeDefault()->Unzip(
            ContentDir() + movie.served, ReferenceFolder(movie.name), platform::ZipLimits{});
        ASSERT_TRUE(unpacked.ok()) << unpacked.error();
    }
}

void DownloadFaultRun::TearDown() {
    // A test that stopped at an assertion can leave the app running. It is killed first so that it
    // no longer uses the server or the mounted folder when they go.
    if (app.running()) {
        app.Signal(SIGKILL);
        app.Wait(30);
    }
    faults.reset();
    // _mounted is set only after a successful mount, so a skipped test detaches nothing.
    // MNT_DETACH works even while a file in the folder is open, where a plain unmount would fail
    // as busy.
    if (_mounted) {
        // The folder is made again so the temporary folder goes as usual.
        if (::umount2(MovieDir().c_str(), MNT_DETACH) != 0)
            ADD_FAILURE() << "umount " << MovieDir() << ": " << std::strerror(errno);
        _mounted = false;
    }
}

std::string DownloadFaultRun::ReferenceFolder(const std::string& name) const {
    return dir / ("reference/" + name);
}

void DownloadFaultRun::StartFaultServer() {
    faults = std::make_unique<FaultServer>(ContentDir());
    // The paths below are appended without a slash, so the base must end with one.
    const std::string base = faults->Base();
    ASSERT_TRUE(engine::files::WriteText(dir / "hosts.json",
                                         "{\"notif_register\": \"" + base +
                                             "api/register\", \"cms_host\": \"" + base +
                                             "\", \"movie_list\": \"api/movie_list\"}\n")
                    .ok());
}

// Puts the content in place, then appends an entry to the list already on disk, so calls for
// different movies add up. Give each movie once: a second call adds a second entry for a plain
// movie, and fails for a branching one because the recursive copy does not overwrite files.
void DownloadFaultRun::StoreBefore(const FirstPageMovie& movie) {
    const std::string target = MovieDir() + "/" + movie.name;
    std::error_code ec;
    if (movie.branching) {
        fs::copy(ReferenceFolder(movie.name), target, fs::copy_options::recursive, ec);
    } else {
        fs::copy_file(ContentDir() + movie.served, target, fs::copy_options::overwrite_existing,
                      ec);
    }
    ASSERT_FALSE(ec) << "storing " << movie.name << ": " << ec.message();
    Models::MovieFileList list;
    if (fs::exists(dir / "data/movie_files.json")) {
        auto read = Models::ReadMovieFileList(StoreText());
        ASSERT_TRUE(read.ok()) << read.error();
        list = read.value();
    }
    Models::MovieFile file;
    file.movie = movie.name;
    file.lang_type = Types::LanguageType::English;
    file.region_type = Types::RegionType::Other;
    file.is_custom_movie = movie.branching;
    list.movie_file.push_back(file);
    ASSERT_TRUE(
        engine::files::WriteText(dir / "data/movie_files.json", Models::WriteMovieFileList(list))
            .ok());
}

void DownloadFaultRun::StartApp(const std::string& script) {
    ASSERT_TRUE(engine::files::WriteText(dir / "script.txt", script).ok());
    auto args = Args(dir / "script.txt");
    args.insert(args.begin(), "--headless");
    ASSERT_TRUE(engine::files::CreateDirectories(dir / "app").ok());
    ASSERT_TRUE(app.Start(SpherecastBinary(), args, dir / "app"));
}

int DownloadFaultRun::WaitApp(double seconds) {
    auto status = app.Wait(seconds);
    if (status) return *status;
    app.Signal(SIGKILL);
    // Waiting again after the kill lets the process go before the caller looks at the files it was
    // writing.
    app.Wait(30);
    return -1;
}

std::vector<std::string> DownloadFaultRun::StoredNames() const {
    std::vector<std::string> names;
    if (!fs::exists(dir / "data/movie_files.json")) return names;
    auto read = Models::ReadMovieFileList(StoreText());
    if (!read.ok()) {
        // ADD_FAILURE is used because the fatal ASSERT macros need a function that returns void.
        // The caller gets an empty list along with the failure.
        ADD_FAILURE() << "movie_files.json is not whole: " << read.error() << "\n" << StoreText();
        return names;
    }
    for (const auto& file : read.value().movie_file) names.push_back(file.movie);
    return names;
}

std::vector<std::string> DownloadFaultRun::TemporaryFiles() const {
    std::vector<std::string> found;
    for (const std::string& root : {dir / "data", dir / "cache"}) {
        std::error_code ec;
        if (!fs::is_directory(root, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(root, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            // The entry's type is not checked, so working folders are reported as well as files. A
            // file inside such a folder is listed only if its own name matches.
            if (IsTemporaryName(it->path().filename().string()))
                found.push_back(it->path().string());
        }
    }
    return found;
}

// Checks both ways: listed movies against the served content, then the folder against the listed
// names, so a missing file and an unlisted leftover both fail. Call it once the app has exited,
// since a download in progress would count as a leftover.
void DownloadFaultRun::ExpectStoreWholeAndReconciled() const {
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
    if (!fs::exists(dir / "data/movie_files.json")) {
        EXPECT_EQ(engine::files::ListFiles(MovieDir()), std::vector<std::string>{})
            << "files without a store";
        EXPECT_EQ(engine::files::ListDirectories(MovieDir()), std::vector<std::string>{})
            << "folders without a store";
        return;
    }
    auto read = Models::ReadMovieFileList(StoreText());
    ASSERT_TRUE(read.ok()) << "movie_files.json is not whole: " << read.error() << "\n"
                           << StoreText();
    std::vector<std::string> listedFiles, listedDirs;
    for (const auto& file : read.value().movie_file) {
        const FirstPageMovie* movie = nullptr;
        for (const auto& m : FirstPage()) {
            if (file.movie == m.name) movie = &m;
        }
        // This has to be fatal, because the pointer is dereferenced right after.
        ASSERT_NE(movie, nullptr) << "a movie nobody downloaded is listed: " << file.movie;
        EXPECT_EQ(file.is_custom_movie, movie->branching) << file.movie;
        const std::string stored = MovieDir() + "/" + file.movie;
        if (movie->branching) {
            listedDirs.push_back(file.movie);
            const std::string reference = ReferenceFolder(movie->name);
            const auto sections = FilesBelow(reference);
            // Equal counts together with the comparison below rule out extra files: if the archive
            // has 3 sections, all 3 match and 3 files are stored, there is no room for a fourth.
            EXPECT_EQ(FilesBelow(stored).size(), sections.size()) << file.movie;
            for (const auto& rel : sections) {
                // Comparing inside EXPECT_TRUE keeps a mismatch from printing whole movie files,
                // as EXPECT_EQ would.
                EXPECT_TRUE(ReadFile(stored + "/" + rel) == ReadFile(reference + "/" + rel))
                    << file.movie << "/" << rel << " differs from the archive's";
            }
        } else {
            listedFiles.push_back(file.movie);
            EXPECT_TRUE(fs::is_regular_file(stored) &&
                        ReadFile(stored) == ReadFile(ContentDir() + movie->served))
                << file.movie << " is listed but not whole";
        }
    }
    // The store and the folder listing may differ in order, so both are sorted. Duplicates are
    // kept, so a movie listed twice fails the comparison.
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(engine::files::ListFiles(MovieDir())), sorted(listedFiles))
        << "movie files the store does not list";
    EXPECT_EQ(sorted(engine::files::ListDirectories(MovieDir())), sorted(listedDirs))
        << "movie folders the store does not list";
    // Only thumbnails present in the cache are compared; one that was not downloaded is no
    // failure.
    for (const auto& name : engine::files::ListFiles(dir / "cache/thumb")) {
        EXPECT_TRUE(ReadFile(dir / ("cache/thumb/" + name)) ==
                    ReadFile(ContentDir() + "/thumb/" + name))
            << "thumbnail " << name << " is not whole";
    }
}

bool DownloadFaultRun::MountSmallMovieFolder(const std::string& size, std::string* reason) {
    // Root may still be refused the mount, in a container for example, so the call below reports
    // its own reason too. The caller can then skip the test instead of failing it.
    if (::geteuid() != 0) {
        *reason = "mounting a small tmpfs needs root";
        return false;
    }
    const std::string options = "size=" + size + ",mode=0755";
    if (::mount("tmpfs", MovieDir().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        *reason = std::string("mount -t tmpfs on the movie folder: ") + std::strerror(errno);
        return false;
    }
    _mounted = true;
    return true;
}

}  // namespace e2e
