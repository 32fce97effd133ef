/*
 * Unpacks an archive, runs the manifest check on the result and then the play rules, stopping at
 * the first of the three that refuses. The verdict ends up with either a manifest or an error
 * text. The reason for a refused manifest arrives as a log line, so it is picked up from the log
 * of the calling thread while that check runs.
 */
#include "tools/publish/archive_check.h"

#include <system_error>
#include <thread>

#include "app/content/movie_list_loader.h"
#include "engine/core/log.h"
#include "platform/unzip/zipper.h"

namespace publish {
namespace {

// Collects the error lines this thread logs while it lives: the app's checks give their reasons
// as log lines.
class ThreadErrors {
  public:
    // The sink captures this, so the object must not move or be copied. _sink is declared after
    // _thread and _text, so both are constructed before the first line can arrive.
    ThreadErrors()
        : _thread(std::this_thread::get_id()),
          _sink(engine::Log::AddSink([this](const engine::LogLine& line) {
              // Other threads may be checking archives at the same time, as CheckContent's tasks
              // do; without the thread test their errors would end up in this verdict.
              if (line.level == engine::LogLevel::Error && std::this_thread::get_id() == _thread) {
                  _text = line.text;  // the last one is the verdict
              }
          })) {}
    ~ThreadErrors() { engine::Log::RemoveSink(_sink); }
    ThreadErrors(const ThreadErrors&) = delete;
    ThreadErrors& operator=(const ThreadErrors&) = delete;
    const std::string& last() const { return _text; }

  private:
    std::thread::id _thread;
    std::string _text;
    int _sink;
};

}  // namespace

// Returns the first problem found. With three sections the valid successors are 0 to 2, so a
// section that names 3 is refused.
std::string ManifestPlayProblem(const Models::CustomMovieManifest& manifest) {
    if (manifest.type != Models::CustomMovieManifest::kTypeTallowby2018) {
        return "the manifest's type \"" + manifest.type + "\" is not one the player knows (\"" +
               Models::CustomMovieManifest::kTypeTallowby2018 + "\")";
    }
    const int count = static_cast<int>(manifest.sections.size());
    for (int i = 0; i < count; ++i) {
        const auto& next = manifest.sections[i].nextIndex;
        // A section without successors is an ending, not a fault.
        if (next.empty()) continue;
        if (next.size() != 2)
            return "section " + std::to_string(i) + " names " + std::to_string(next.size()) +
                   " next sections, not two";
        for (int n : next) {
            if (n < 0 || n >= count)
                return "section " + std::to_string(i) + " leads to section " + std::to_string(n) +
                       ", which does not exist";
        }
    }
    return {};
}

ArchiveVerdict CheckArchive(const std::filesystem::path& archive,
                            const std::filesystem::path& scratch) {
    ArchiveVerdict verdict;
    std::error_code ec;
    // Anything left in scratch by an interrupted run goes first, or its files would mix with the
    // unpacked ones.
    std::filesystem::remove_all(scratch, ec);
    const std::filesystem::path dir = scratch / archive.stem();
    std::filesystem::create_directories(scratch, ec);
    engine::Status status = platform::IZipper::MakeDefault()->Unzip(archive.string(), dir.string(),
                                                                    platform::ZipLimits{});
    if (!status) {
        verdict.error = "the application's unzip refuses it: " + status.error();
    } else {
        // Created after the unzip step, so last() can hold only what was logged during the
        // manifest check.
        ThreadErrors errors;
        verdict.manifest = Services::MovieListLoader::CheckManifest(dir.string());
        if (!verdict.manifest) {
            verdict.error = "the application's manifest check refuses it" +
                            (errors.last().empty() ? std::string() : ": " + errors.last());
        } else if (std::string why = ManifestPlayProblem(*verdict.manifest); !why.empty()) {
            verdict.error = why;
            // Callers such as CheckContent take a present manifest as the sign of success, so it
            // must go once a play rule fails.
            verdict.manifest.reset();
        }
    }
    // Reached after a refusal as well as after a pass, so neither leaves the scratch folder
    // behind.
    std::filesystem::remove_all(scratch, ec);
    return verdict;
}

}  // namespace publish
