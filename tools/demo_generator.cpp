/*
 * Writes the demo folder in steps that depend on each other: a valid stamp ends the run early
 * unless force is set; otherwise the stamp is removed, movies, thumbnails and catalogues are made
 * as parallel tasks, the branching movie's sections are zipped, and the new stamp is written last.
 * A run that stops half-way is therefore not taken for complete by the next one. Tasks report
 * failure through the error text they return, and borrow the font renderer and the backdrop, which
 * GenerateDemoContent keeps alive until they have run. Summary turns the report into text for the
 * user.
 */
#include "tools/demo_generator.h"

extern "C" {
#include <libavutil/log.h>
}

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <thread>

#include "tools/demo_catalogue.h"
#include "tools/equirect_painter.h"
#include "tools/file_output.h"
#include "tools/font_files.h"
#include "tools/movie_encoder.h"
#include "tools/parallel_tasks.h"
#include "tools/png_writer.h"
#include "tools/text_renderer.h"
#include "tools/thumbnail_painter.h"
#include "tools/zip_writer.h"

namespace demo {
namespace {

namespace fs = std::filesystem;

constexpr MovieSettings kMovie{1024, 512, 24, 96};  // 4 seconds
// The branching movie's first section runs long enough for its choice to be taken by gaze: the
// choice comes at kChoiceSeconds, slides in for 0.5 s, takes a dwell of about a second and
// switches 2 s after the press, all before the section ends.
constexpr int kChoiceSectionFrames = 24 * 10;
// Holds the section movies until they are in the archive. It lies inside the output folder but
// outside the four counted folders, and is removed after a successful zip.
constexpr std::string_view kWorkFolder = ".spherecast-demo-work";
// Plain movies cycle through these by table position (index 7 takes 7 % 5 = 2); sections index
// them directly, so there must be at least kSectionCount.
constexpr std::array<Rgb, 5> kAccents{
    {{255, 235, 60}, {255, 120, 200}, {120, 255, 240}, {255, 160, 40}, {200, 140, 255}}};

// The time of the complete folder's generation, when its stamp is of this generator.
std::optional<std::int64_t> CompleteSince(const fs::path& stamp) {
    std::ifstream in(stamp);
    if (!in) return std::nullopt;
    // The false turns off exceptions: malformed text gives a discarded value, which is not an
    // object, and so counts as no stamp.
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object() || json.value("generator_version", 0) != kGeneratorVersion ||
        !json.value("complete", false)) {
        return std::nullopt;
    }
    return json.value("generated_at", std::int64_t{0});
}

// The keys and their types must match what CompleteSince reads; changing kGeneratorVersion makes
// existing folders count as out of date.
std::string StampText(std::int64_t generatedAt) {
    nlohmann::ordered_json json;
    json["generator_version"] = kGeneratorVersion;
    json["generated_at"] = generatedAt;
    json["complete"] = true;
    return json.dump(2) + "\n";
}

Task MovieTask(const Image& backdrop, const TextRenderer& text, fs::path file, MovieLook look,
               bool stereo = false, int frameCount = kMovie.frameCount) {
    // The renderer and backdrop are captured by reference and must outlive the task; file and look
    // are moved in, as the caller's copies are gone by the time it runs.
    return [&backdrop, &text, file = std::move(file), look = std::move(look), stereo, frameCount] {
        // Built inside the task, so that tasks running side by side each have a painter of their
        // own.
        EquirectPainter painter(backdrop, text, look);
        MovieSettings settings = kMovie;
        settings.frameCount = frameCount;
        // Taken from the movie's own frame count: 240 frames at 24 per second give 10 seconds, 96
        // give 4.
        const double total = static_cast<double>(frameCount) / kMovie.framesPerSecond;
        std::string error;
        if (!stereo) {
            EncodeMovie(
                file, settings,
                [&](int index, Image& frame) {
                    painter.Paint(frame, static_cast<double>(index) / kMovie.framesPerSecond,
                                  total);
                },
                error);
            return error;
        }
        // Top-bottom stereo: the left eye's panorama above the right eye's, as 360 cameras
        // write it, with the metadata that says so.
        settings.height = kMovie.height * 2;
        settings.sphericalMetadata = true;
        settings.stereo = StereoMode::TopBottom;
        Image eye(kMovie.width, kMovie.height);
        EncodeMovie(
            file, settings,
            [&](int index, Image& frame) {
                painter.Paint(eye, static_cast<double>(index) / kMovie.framesPerSecond, total);
                // The length of one eye's picture, whole rows by stride. The halves line up
                // because the frame has the same width and twice the height. Both eyes get the
                // same picture, so the movie shows no depth.
                const size_t half =
                    static_cast<size_t>(eye.stride()) * static_cast<size_t>(eye.height());
                std::copy_n(eye.data(), half, frame.data());
                std::copy_n(eye.data(), half, frame.data() + half);
            },
            error);
        return error;
    };
}

Task ThumbnailTask(const TextRenderer& text, fs::path file, const DemoMovie& movie,
                   std::string_view language, int seed) {
    // movie and language refer to the constant tables, so capturing a reference and a view is
    // enough; a temporary passed for either would not last until the task runs.
    return [&text, file = std::move(file), &movie, language, seed] {
        ThumbnailContent content{TitleFor(movie, language), CategoryColour(movie.categoryId), seed,
                                 movie.branching};
        std::string error;
        WritePng(file, PaintThumbnail(text, content), error);
        return error;
    };
}

Task CatalogueTask(fs::path file, std::string_view language, std::string_view region,
                   std::int64_t generatedAt) {
    return [file = std::move(file), language, region, generatedAt] {
        std::string error;
        WriteFileAtomically(file, CatalogueJson(language, region, generatedAt), error);
        return error;
    };
}

std::string SectionLabel(int section) {
    if (section == 0) return "Crossroads: choose at " + std::to_string(kChoiceSeconds) + " s";
    return section == 1 ? "Route A (section 1)" : "Route B (section 2)";
}

// Works through error codes: a folder that cannot be opened counts as 0, and a failed step of the
// walk ends it with the sum so far.
std::uint64_t FolderBytes(const fs::path& folder) {
    std::uint64_t bytes = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) bytes += it->file_size(ec);
    }
    return bytes;
}

std::int64_t NowUnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string Join(const std::vector<std::string>& errors) {
    std::string text;
    for (const std::string& error : errors) text += (text.empty() ? "" : "; ") + error;
    return text;
}

}  // namespace

// ok is set to true in two places, on the early return for a complete folder and after the stamp
// is written; the other returns carry the reason in error.
GeneratorReport GenerateDemoContent(const GeneratorOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    GeneratorReport report;
    const fs::path out = options.outDir;
    const fs::path stamp = out / std::string(kStampFile);
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        report.error = "cannot create " + out.string() + ": " + ec.message();
        return report;
    }
    // The report then holds just the old generation time, without counts, which is why Summary has
    // a separate line for it.
    if (std::optional<std::int64_t> since = CompleteSince(stamp); since && !options.force) {
        report.ok = true;
        report.skipped = true;
        report.generatedAt = *since;
        return report;
    }
    // Until the new stamp is written the folder does not count as complete.
    fs::remove(stamp, ec);
    const fs::path work = out / std::string(kWorkFolder);
    for (const char* folder : {"catalogue", "thumb", "movie", "archive"}) {
        fs::create_directories(out / folder, ec);
    }
    fs::create_directories(work, ec);
    if (ec) {
        report.error = "cannot create the folders in " + out.string() + ": " + ec.message();
        return report;
    }

    // This level applies to the whole process, so it quiets FFmpeg's messages below errors for the
    // encoders on all threads.
    av_log_set_level(AV_LOG_ERROR);
    report.encoder = VideoEncoderName();
    report.generatedAt = NowUnixSeconds();
    const TextRenderer text(FindFontFiles());
    report.fonts = text.Describe();
    const Image backdrop = PaintEquirectBackdrop(kMovie.width, kMovie.height, text);

    // Movies first: they take longest.
    std::vector<Task> tasks;
    const DemoMovie* branching = nullptr;
    int index = 0;
    for (const DemoMovie& movie : DemoMovies()) {
        MovieLook look{std::string(TitleFor(movie, "en")), kAccents[index % kAccents.size()]};
        if (movie.branching) {
            branching = &movie;
            for (int section = 0; section < kSectionCount; ++section) {
                tasks.push_back(MovieTask(backdrop, text, work / SectionMovieName(movie, section),
                                          {SectionLabel(section), kAccents[section]}, false,
                                          section == 0 ? kChoiceSectionFrames : kMovie.frameCount));
                ++report.sectionMovies;
            }
        } else {
            tasks.push_back(MovieTask(backdrop, text, out / MoviePath(movie), look, movie.stereo));
            ++report.movies;
            ++report.entries;
        }
        ++index;
    }
    // Starts again so that index is the movie's table position: its four thumbnails share a seed
    // whatever their language.
    index = 0;
    for (const DemoMovie& movie : DemoMovies()) {
        for (std::string_view language : kLanguages) {
            tasks.push_back(
                ThumbnailTask(text, out / ThumbPath(movie, language), movie, language, index));
            ++report.thumbnails;
        }
        ++index;
    }
    for (std::string_view language : kLanguages) {
        for (std::string_view region : kRegions) {
            // The tasks share one generatedAt, so the eight catalogues and the stamp carry the
            // same time however long the encoding takes.
            tasks.push_back(CatalogueTask(out / CataloguePath(language, region), language, region,
                                          report.generatedAt));
            ++report.catalogues;
        }
    }
    // hardware_concurrency may return 0 when it cannot tell; at least one thread is needed to run
    // the tasks.
    unsigned threads = std::max(1U, std::thread::hardware_concurrency());
    std::vector<std::string> errors = RunTasks(tasks, threads);
    if (!errors.empty()) {
        report.error = Join(errors);
        return report;
    }

    if (branching) {
        // Packed only after RunTasks has returned, since it reads the finished section files. The
        // manifest comes from memory instead; entry names have no folder, matching the names in
        // the manifest.
        std::vector<ZipEntry> entries{{"manifest.json", ManifestJson(*branching), {}}};
        for (int section = 0; section < kSectionCount; ++section) {
            std::string name = SectionMovieName(*branching, section);
            entries.push_back({name, {}, work / name});
        }
        if (!WriteZip(out / ArchivePath(*branching), entries, report.error)) return report;
        report.branchingEntries = 1;
        report.archives = 1;
    }
    fs::remove_all(work, ec);

    for (const char* folder : {"catalogue", "thumb", "movie", "archive"}) {
        report.totalBytes += FolderBytes(out / folder);
    }
    // Last of the writes: from here on CompleteSince accepts the folder, so content written after
    // it could be missed.
    if (!WriteFileAtomically(stamp, StampText(report.generatedAt), report.error)) return report;
    report.ok = true;
    report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
}

std::string Summary(const GeneratorReport& report, const fs::path& outDir) {
    char line[256];
    std::string text;
    if (!report.ok) return "spherecast-demo-content: failed: " + report.error + "\n";
    if (report.skipped) {
        // snprintf cuts text that does not fit line instead of writing past it; the cast matches
        // %lld, as int64_t may be plain long.
        std::snprintf(line, sizeof line,
                      "spherecast-demo-content: %s is complete (generator %d, generated at %lld); "
                      "use --force to regenerate\n",
                      outDir.string().c_str(), kGeneratorVersion,
                      static_cast<long long>(report.generatedAt));
        text += line;
    } else {
        std::snprintf(line, sizeof line, "spherecast-demo-content: wrote %s in %.1f s\n",
                      outDir.string().c_str(), report.seconds);
        text += line;
        std::snprintf(line, sizeof line,
                      "  catalogues  %d (zh, en, es, sc x us, other), %d movies + %d branching "
                      "movie each\n",
                      report.catalogues, report.entries, report.branchingEntries);
        text += line;
        std::snprintf(line, sizeof line, "  thumbnails  %d PNG %dx%d, font: %s\n",
                      report.thumbnails, kThumbnailWidth, kThumbnailHeight, report.fonts.c_str());
        text += line;
        std::snprintf(
            line, sizeof line, "  movies      %d + %d sections, %dx%d %d fps %.0f s, encoder %s\n",
            report.movies, report.sectionMovies, kMovie.width, kMovie.height,
            kMovie.framesPerSecond, static_cast<double>(kMovie.frameCount) / kMovie.framesPerSecond,
            report.encoder.c_str());
        text += line;
        std::snprintf(line, sizeof line, "  archives    %d (manifest.json + %d sections)\n",
                      report.archives, kSectionCount);
        text += line;
        std::snprintf(line, sizeof line, "  total       %.1f MiB\n",
                      static_cast<double>(report.totalBytes) / (1024.0 * 1024.0));
        text += line;
    }
    text += "  serve with: spherecast-server --content " + outDir.string() + "\n";
    return text;
}

}  // namespace demo
