/*
 * Encodes small test movies, records the state of the files in a folder and runs the publishing
 * program on a source and a content folder inside one temporary directory. A test fills the source
 * folder with movies and a description, then publishes; the run's status and output come back
 * unchecked, for the test to judge. Only the source folder is made in advance, so the content
 * folder's existence tells whether a run made it.
 */
#include "publish/publish_fixture.h"

#include <sys/stat.h>

extern "C" {
#include <libavutil/log.h>
}

#include <filesystem>

#include "engine/core/files.h"
#include "tools/movie_encoder.h"

namespace pubtest {

namespace fs = std::filesystem;

void MakeMovie(const std::string& path, const MovieShape& shape) {
    demo::MovieSettings settings;
    settings.width = shape.width;
    // Both eyes are stacked in one frame, so the height doubles: 256x128 becomes a 256x256 file.
    // The painter below looks only at x and so gives both eyes the same picture.
    settings.height = shape.topBottom ? shape.height * 2 : shape.height;
    settings.frameCount = shape.frames;
    settings.sphericalMetadata = shape.topBottom;
    settings.stereo = shape.topBottom ? demo::StereoMode::TopBottom : demo::StereoMode::Mono;
    av_log_set_level(AV_LOG_ERROR);  // the encoder's statistics are noise here
    std::string error;
    const bool ok = demo::EncodeMovie(
        path, settings,
        [&](int, demo::Image& frame) {
            for (int y = 0; y < frame.height(); ++y) {
                for (int x = 0; x < frame.width(); ++x) {
                    // Taken at the pixel's centre: in a frame 256 wide, column 0 is at about
                    // -179.3 degrees and column 128 at about 0.7.
                    const double longitude = (x + 0.5) / frame.width() * 360.0 - 180.0;
                    demo::Rgb c{220, 40, 40};  // behind
                    if (longitude > -45 && longitude < 45)
                        c = {30, 60, 230};  // ahead
                    else if (longitude >= 45 && longitude < 135)
                        c = {30, 200, 60};  // right
                    else if (longitude <= -45 && longitude > -135)
                        c = {240, 180, 30};  // left
                    frame.Set(x, y, c);
                }
            }
        },
        error);
    ASSERT_TRUE(ok) << error;
}

std::map<std::string, FileState> Snapshot(const std::string& folder) {
    std::map<std::string, FileState> files;
    std::error_code ec;
    // With ec a missing folder gives an empty map instead of an exception.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         it != fs::recursive_directory_iterator(); ++it) {
        struct stat st {};
        // lstat does not follow links, so a link is left out rather than counted as its target.
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        files[fs::relative(it->path(), folder).generic_string()] = {
            st.st_size,
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            static_cast<std::uint64_t>(st.st_ino)};
    }
    return files;
}

std::string PublishBinary() {
    return sctest::BinaryDir() + "/tools/publish/spherecast-publish";
}

void PublishTest::SetUp() {
    ASSERT_TRUE(engine::files::CreateDirectories(Source()).ok());
}

void PublishTest::Describe(const std::string& toml) {
    ASSERT_TRUE(engine::files::WriteText(Source() + "/publish.toml", toml).ok());
}

e2e::RunResult PublishTest::Publish(const std::vector<std::string>& extra) {
    std::vector<std::string> args{Source(), "--out", Content()};
    args.insert(args.end(), extra.begin(), extra.end());
    return e2e::Run(PublishBinary(), args, dir.path(), 300);
}

e2e::RunResult PublishTest::Check(const std::string& content) {
    return e2e::Run(PublishBinary(), {"check", content}, dir.path(), 300);
}

std::string PublishTest::Catalogue(const std::string& language, const std::string& region) const {
    return e2e::ReadFile(Content() + "/catalogue/movie_list_" + language + "_" + region + ".json");
}

}  // namespace pubtest
