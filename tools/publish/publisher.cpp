/*
 * Builds a content folder in stages, so that its files stay as they are until the new ones exist.
 * Run::Go() drives the steps: planning turns each movie into a MoviePlan and its jobs, jobs that
 * match the last record are kept, and movies with other jobs are probed and their files built in
 * parallel in a work folder. Catalogues follow, since they are given the sizes of the built
 * movies; Commit() then moves files into place and writes the new record. The steps share _plans
 * and _jobs, tied together by index.
 */
#include "tools/publish/publisher.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

#include "app/records/file_naming.h"
#include "app/records/movie_list.h"
#include "engine/render/texture2d.h"
#include "tools/demo_catalogue.h"
#include "tools/file_output.h"
#include "tools/font_files.h"
#include "tools/parallel_tasks.h"
#include "tools/png_writer.h"
#include "tools/publish/archive_check.h"
#include "tools/publish/catalogue_writer.h"
#include "tools/publish/movie_probe.h"
#include "tools/publish/progress.h"
#include "tools/publish/publish_record.h"
#include "tools/publish/source_files.h"
#include "tools/publish/view_render.h"
#include "tools/text_renderer.h"
#include "tools/thumbnail_painter.h"
#include "tools/zip_writer.h"

namespace publish {
namespace {

namespace fs = std::filesystem;

// One file of the content folder.
struct Job {
    // The kind decides how Make() builds the file, which names it claims in NameProblem() and
    // where it comes in the order of work.
    enum class Kind { CopyMovie, CopyThumb, RenderThumb, Archive, Catalogue };
    Kind kind = Kind::CopyMovie;
    // The path below the content folder. The same path is used below the work folder, and it is
    // the file's key in the record.
    std::string rel;
    // Stands for what the file is made from; a different recipe means making it again. Catalogues
    // leave it empty, as they are compared by their bytes.
    std::string recipe;
    std::size_t movie = 0;  // index into the plan's movies
    // Set for thumbnails. A picture shared by several languages has one job, which carries the
    // first of them.
    std::string language;
    SourceFile source;    // CopyMovie, CopyThumb
    std::string text;     // Catalogue
    bool keep = false;    // the content folder holds it already
    bool staged = false;  // made in the work folder, to be moved into place
};

struct MoviePlan {
    // Points into Run's _description, whose list of movies must not change once planning has
    // begun.
    const MovieDescription* movie = nullptr;
    std::vector<SourceFile> files;  // the plain movie, or the sections in order
    // Set when at least one of the movie's jobs cannot be kept; all the movie's files are probed
    // then.
    bool probe = false;
    // The view its thumbnails show, before their texts; the movie's picture itself is not kept
    // (a 4K picture is 12 MB, times a hundred movies).
    std::optional<demo::Image> view;
    engine::video::VideoInfo info;
    std::string manifest;                       // a branching movie's manifest.json
    std::map<std::string, std::string> thumbs;  // the thumbnail of each language
};

// names[i] belongs to section i, so both lists need the same length. The text's digest is part of
// the archive's recipe: a change to its layout here makes every branching movie's archive be built
// again.
std::string ManifestText(const MovieDescription& movie, const std::vector<std::string>& names) {
    nlohmann::ordered_json manifest;
    manifest["type"] = demo::kBranchingType;
    manifest["sections"] = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < movie.sections.size(); ++i) {
        const SectionDescription& s = movie.sections[i];
        nlohmann::ordered_json entry;
        entry["seconds"] = s.choiceAt;
        entry["movie"] = names[i];
        // An ending gets no nextIndex key at all, instead of an empty list.
        if (!s.next.empty()) entry["nextIndex"] = s.next;
        manifest["sections"].push_back(std::move(entry));
    }
    return manifest.dump(2) + "\n";
}

// The names in the section movies' archive: the id and the section's number, so two sections
// with the same file name in different folders never meet.
std::vector<std::string> SectionNames(const MovieDescription& movie) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < movie.sections.size(); ++i) {
        // The second section of a movie "cave" is named "cave_1" plus its file's extension.
        names.push_back(movie.id + "_" + std::to_string(i) +
                        LowerExtension(movie.sections[i].file));
    }
    return names;
}

// Names that would meet in the application's folders, or that the application would take for its
// own temporary files. Empty when every name is usable.
std::string NameProblem(const std::vector<Job>& jobs) {
    std::map<std::string, std::string> paths;
    std::map<std::string, std::string> stored;  // the application's movie folder
    std::map<std::string, std::string> thumbs;  // its thumbnail folder
    auto claim = [](std::map<std::string, std::string>& names, const std::string& name,
                    const std::string& rel) -> std::string {
        // The first file to claim a name holds it, and a later claim fails unless it comes from
        // the same path. Comparison is on the Folded() form, while the message shows the name as
        // it is.
        auto [it, added] = names.emplace(Folded(name), rel);
        if (!added && it->second != rel)
            return rel + " and " + it->second + " would both be stored as \"" + name + "\"";
        return {};
    };
    for (const Job& job : jobs) {
        const std::string name = fs::path(job.rel).filename().string();
        if (!Models::IsSafeFileName(name) || Models::IsTemporaryName(name)) {
            return job.rel + ": the application cannot store a file of this name";
        }
        // Two jobs with one path would write the same file in the work folder, possibly at the
        // same time from two threads.
        if (auto [it, added] = paths.emplace(Folded(job.rel), job.rel); !added) {
            return job.rel + " is made twice (also as " + it->second + ")";
        }
        std::string why;
        switch (job.kind) {
            case Job::Kind::CopyMovie:
                why = claim(stored, name, job.rel);
                break;
            case Job::Kind::Archive:
                why = claim(stored, name, job.rel);
                // An archive takes two names in the movie folder: archive/cave.zip claims
                // "cave.zip" and also "cave".
                if (why.empty()) why = claim(stored, fs::path(name).stem().string(), job.rel);
                break;
            case Job::Kind::CopyThumb:
            case Job::Kind::RenderThumb:
                why = claim(thumbs, name, job.rel);
                break;
            // Nothing to claim: the catalogues' jobs are added after this check has run.
            case Job::Kind::Catalogue:
                break;
        }
        if (!why.empty()) return why;
    }
    return {};
}

// Holds the state of one publish and is meant for a single Go(). A step that returns false has
// already put its reason into the report through Fail(), so Go() just hands the report back. The
// lock and the work folder belong to the object and are given up in its destructor, after success
// and failure alike.
class Run {
  public:
    explicit Run(const PublishOptions& options) : _options(options) {
        // hardware_concurrency() may return 0 when the number of cores is not known, hence the
        // minimum of one thread.
        _threads =
            options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    }

    PublishReport Go() {
        // Comes before anything is read, since the record and the files it is compared with could
        // otherwise change under this run.
        if (!Lock()) return _report;
        auto described = ReadDescription(_options.source, _options.now);
        if (!described.description) return Fail(described.error);
        _description = std::move(*described.description);
        // Copied before the steps that can fail, so that a failed run still reports what the
        // description gave rise to.
        _report.warnings = _description.warnings;
        if (!Plan()) return _report;
        // Done before probing and building, so a clash of names costs no decoding or copying.
        if (std::string why = NameProblem(_jobs); !why.empty()) return Fail(why);
        MarkKept();
        if (!Probe()) return _report;
        if (!Produce()) return _report;
        if (!Catalogues()) return _report;
        if (!Commit()) return _report;
        _report.ok = true;
        _report.movies = static_cast<int>(_plans.size());
        return _report;
    }

    ~Run() {
        std::error_code ec;
        // Removed while the lock is still held; closing the descriptor is what releases it. After
        // a failed run this also throws away the files built so far.
        if (!_work.empty()) fs::remove_all(_work, ec);
        if (_lock >= 0) close(_lock);
    }

  private:
    // One run at a time per content folder: the lock is on the folder that holds it (and its
    // work folder), released when the run ends, however it ends.
    bool Lock() {
        // Made absolute first, because a relative "content" has an empty parent path, which could
        // not be opened.
        const fs::path parent = fs::absolute(_options.out).parent_path();
        std::error_code ec;
        fs::create_directories(parent, ec);
        _lock = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (_lock < 0) {
            Fail(parent.string() + ": " + std::strerror(errno));
            return false;
        }
        // LOCK_NB makes a second run fail at once instead of waiting for the first to finish.
        if (flock(_lock, LOCK_EX | LOCK_NB) != 0) {
            Fail(_options.out.string() +
                 ": another spherecast-publish is writing it (or a folder beside it)");
            return false;
        }
        return true;
    }

    // Returns the report so that Go() can fail in one statement; the steps that return bool ignore
    // the value.
    PublishReport Fail(std::string error) {
        _report.ok = false;
        _report.error = std::move(error);
        return _report;
    }

    bool Plan() {
        std::error_code ec;
        const fs::path canonicalSource = fs::canonical(_options.source, ec);
        if (ec) {
            Fail(_options.source.string() + ": " + ErrorText(ec));
            return false;
        }
        // Compares the folders themselves, not their spelling, so a link to the source folder is
        // caught too.
        if (fs::equivalent(_options.source, _options.out, ec)) {
            Fail(_options.out.string() + ": the content folder cannot be the source folder itself");
            return false;
        }
        // A content folder that does not exist yet can set the error above, which is normal on a
        // first run.
        ec.clear();
        std::string fonts;
        // Part of the recipe of each drawn thumbnail: a font added, removed or found in another
        // order changes the string, and the thumbnails are drawn again.
        for (const demo::FontFile& f : demo::FindFontFiles())
            fonts += f.path.string() + "#" + std::to_string(f.faceIndex) + ";";
        _plans.reserve(_description.movies.size());
        for (const MovieDescription& movie : _description.movies) {
            MoviePlan plan;
            plan.movie = &movie;
            // The place the plan will have in _plans, known before it is pushed because it is
            // pushed after its jobs are made. Jobs hold this index, so the order of _plans must
            // stay as it is.
            const std::size_t index = _plans.size();
            std::string error;
            for (const std::string& file : movie.MovieFiles()) {
                SourceFile source;
                if (!ResolveSource(_options.source, canonicalSource, file,
                                   "the movie of " + movie.id, source, error)) {
                    Fail(error);
                    return false;
                }
                plan.files.push_back(std::move(source));
            }
            if (!movie.branching()) {
                Job job;
                job.kind = Job::Kind::CopyMovie;
                job.rel = "movie/" + movie.id + LowerExtension(movie.file);
                job.source = plan.files[0];
                // Where the file goes need not be in the recipe, since the record is keyed by that
                // path.
                job.recipe = "copy|" + job.source.fingerprint;
                job.movie = index;
                _jobs.push_back(std::move(job));
            } else {
                plan.manifest = ManifestText(movie, SectionNames(movie));
                // The manifest's digest covers the choices, their times and the section names; the
                // fingerprints, in section order, cover the movies themselves.
                std::string recipe = "zip|" + Digest(plan.manifest);
                for (const SourceFile& f : plan.files) recipe += "|" + f.fingerprint;
                Job job;
                job.kind = Job::Kind::Archive;
                job.rel = "archive/" + movie.id + ".zip";
                job.recipe = recipe;
                job.movie = index;
                _jobs.push_back(std::move(job));
            }
            for (const std::string& language : movie.languages) {
                Job job;
                job.movie = index;
                job.language = language;
                const auto own = movie.thumbs.find(language);
                const auto shared = movie.thumbs.find("");
                if (own != movie.thumbs.end() || shared != movie.thumbs.end()) {
                    // A picture given for the language wins over the shared one. For a movie
                    // "cave" an English picture is published as thumb/cave_en plus its extension,
                    // the shared one as thumb/cave plus its extension.
                    const bool perLanguage = own != movie.thumbs.end();
                    const std::string& name = perLanguage ? own->second : shared->second;
                    if (!ResolveSource(_options.source, canonicalSource, name,
                                       "the thumbnail of " + movie.id, job.source, error)) {
                        Fail(error);
                        return false;
                    }
                    job.kind = Job::Kind::CopyThumb;
                    job.rel = "thumb/" + movie.id + (perLanguage ? "_" + language : "") +
                              LowerExtension(name);
                    job.recipe = "copy|" + job.source.fingerprint;
                    // One picture for every language is one file.
                    const bool made =
                        std::any_of(plan.thumbs.begin(), plan.thumbs.end(),
                                    [&](const auto& t) { return t.second == job.rel; });
                    // Entered before the skip below: the catalogue looks up a thumbnail for each
                    // language, even where an earlier language's job already makes the file.
                    plan.thumbs[language] = job.rel;
                    if (made) continue;
                } else {
                    job.kind = Job::Kind::RenderThumb;
                    job.rel = "thumb/" + movie.id + "_" + language + ".png";
                    std::ostringstream recipe;
                    // Lists what the drawn picture depends on, so a change to any of it draws the
                    // thumbnail again. Just the first file's fingerprint is needed, as the view is
                    // taken from there. A new input to the drawing has to be added here, or old
                    // thumbnails would be kept.
                    recipe << "view|" << kRecipeVersion << "|" << plan.files[0].fingerprint << "|"
                           << movie.thumbTime << "|" << movie.heading << "|"
                           << movie.TitleFor(language) << "|"
                           << demo::CategoryNameFor(movie.categoryId, language) << "|"
                           << movie.categoryId << "|" << movie.branching() << "|" << fonts;
                    job.recipe = Digest(recipe.str());
                    plan.thumbs[language] = job.rel;
                }
                _jobs.push_back(std::move(job));
            }
            _plans.push_back(std::move(plan));
        }
        return true;
    }

    void MarkKept() {
        _record = ReadRecord(_options.out);
        for (Job& job : _jobs) {
            auto it = _record.files.find(job.rel);
            std::int64_t size = 0;
            std::int64_t modified = 0;
            // Four things must hold: the file is recorded, its recipe is the same, it is still a
            // regular file, and its size and time are those noted after it was written. A
            // thumbnail edited in the content folder fails on its time and is made again.
            job.keep = it != _record.files.end() && it->second.recipe == job.recipe &&
                       Stat(_options.out / job.rel, size, modified) && size == it->second.size &&
                       modified == it->second.modified;
            // One job to make is enough to have the whole movie probed: drawing needs its view,
            // and a copied or packed movie must be known to play.
            if (!job.keep) _plans[job.movie].probe = true;
        }
    }

    bool Probe() {
        struct Item {
            std::size_t movie;
            std::size_t file;
        };
        // The work has two halves. Tasks decode in parallel and fill one slot of probes each; then
        // this thread goes through the slots in order, so that messages do not depend on which
        // thread was done first.
        std::vector<Item> items;
        for (std::size_t m = 0; m < _plans.size(); ++m) {
            if (!_plans[m].probe) continue;
            for (std::size_t f = 0; f < _plans[m].files.size(); ++f) items.push_back({m, f});
        }
        if (items.empty()) return true;
        std::vector<MovieProbe> probes(items.size());
        Progress progress("probing movies", static_cast<int>(items.size()), _options.progress);
        std::vector<demo::Task> tasks;
        for (std::size_t i = 0; i < items.size(); ++i) {
            tasks.push_back([this, &items, &probes, &progress, i] {
                const MoviePlan& plan = _plans[items[i].movie];
                // Just the first file supplies the thumbnail's view; for later sections the first
                // picture is enough to show that they decode.
                const double at = items[i].file == 0 ? plan.movie->thumbTime : 0;
                probes[i] = ProbeMovie(plan.files[items[i].file].path.string(), at);
                if (items[i].file == 0 && probes[i].ok()) {
                    ViewSettings view;
                    view.width = demo::kThumbnailWidth;
                    view.height = demo::kThumbnailHeight;
                    view.headingDegrees = plan.movie->heading;
                    view.spherical = ShownOnTheSphere(probes[i].info);
                    view.stereo = probes[i].info.stereo;
                    // Written without a lock: a movie has a single item with file 0, so no two
                    // tasks touch the same view.
                    _plans[items[i].movie].view = RenderView(*probes[i].picture, view);
                }
                // The view is drawn by now. Left in probes, the decoded pictures would pile up
                // until the last file is done.
                probes[i].picture.reset();
                progress.Step();
                // A refused movie is not a task error; its reason waits in probes[i] and is
                // reported below with the file's name.
                return std::string();
            });
        }
        demo::RunTasks(tasks, _threads);
        progress.Finish();
        _report.probed = static_cast<int>(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            MoviePlan& plan = _plans[items[i].movie];
            const SourceFile& file = plan.files[items[i].file];
            const std::string shown = (_options.source / file.name).string();
            MovieProbe& probe = probes[i];
            if (!probe.ok()) {
                // The first refused file in movie order ends the run, though the others have been
                // probed as well.
                Fail(shown + ": " + probe.error);
                return false;
            }
            _report.probes.push_back(shown + ": " + Describe(probe.info));
            if (!ShownOnTheSphere(probe.info)) {
                _report.warnings.push_back(shown + ": a flat picture (" +
                                           std::to_string(probe.info.width) + "x" +
                                           std::to_string(probe.info.height) +
                                           ", not 2:1, no spherical metadata): the player "
                                           "stretches it over the whole sphere");
            }
            if (plan.movie->branching()) {
                const SectionDescription& section = plan.movie->sections[items[i].file];
                const double seconds = static_cast<double>(probe.info.durationMs) / 1000.0;
                // An ending has no choice to check, and an unknown duration gives no warning. The
                // end itself counts as too late: a choice at 30 s in a movie of 30000 ms is warned
                // about.
                if (!section.next.empty() && probe.info.durationMs > 0 &&
                    section.choiceAt >= seconds) {
                    char text[64];
                    std::snprintf(text, sizeof text, "%.1f s comes at or after its end (%.1f s)",
                                  section.choiceAt, seconds);
                    _report.warnings.push_back(
                        shown + ": the choice at " + text +
                        ": the viewer's gaze picks the next section when it ends");
                }
            }
            if (items[i].file == 0) {
                // The same limit at which ProbeMovie() gives up on the asked time: 12 s in a movie
                // of 10000 ms is 12000 >= 10000, so the first picture was used.
                if (plan.movie->thumbTime > 0 && probe.info.durationMs > 0 &&
                    plan.movie->thumbTime * 1000 >= static_cast<double>(probe.info.durationMs)) {
                    _report.warnings.push_back(
                        shown +
                        ": thumb_time is past the end; the thumbnail shows the first picture");
                }
                plan.info = probe.info;
            }
        }
        return true;
    }

    bool MakeWorkFolder() {
        // Produce() and Catalogues() both call this, and the second call finds the folder already
        // made. Neither calls it from a task, so _work needs no lock.
        if (!_work.empty()) return true;
        const fs::path out = fs::absolute(_options.out);
        std::error_code ec;
        fs::create_directories(out.parent_path(), ec);
        // For /srv/content this is /srv/.content.publishing-XXXXXX. Being beside the content
        // folder normally puts it on the same file system, which the renames in Commit() need.
        std::string pattern =
            (out.parent_path() / ("." + out.filename().string() + ".publishing-XXXXXX")).string();
        // mkdtemp() replaces the X's in place, so it needs a writable buffer that ends in a null
        // character.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data())) {
            Fail(pattern + ": cannot make the work folder: " + std::strerror(errno));
            return false;
        }
        _work = buffer.data();
        return true;
    }

    // Makes the job's file in the work folder; an error names the content folder's file.
    std::string Make(Job& job, const demo::TextRenderer& text) {
        // Runs on several threads at once. Each call writes below its own job's path and only
        // reads the plans and the text renderer, which the tasks share.
        const fs::path target = _work / job.rel;
        const std::string shown = (_options.out / job.rel).string();
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        if (ec) return shown + ": " + ErrorText(ec);
        const MoviePlan& plan = _plans[job.movie];
        std::string error;
        switch (job.kind) {
            case Job::Kind::CopyMovie:
                fs::copy_file(job.source.path, target, fs::copy_options::overwrite_existing, ec);
                if (ec) return shown + ": cannot write: " + ErrorText(ec);
                break;
            case Job::Kind::CopyThumb: {
                bool ok = false;
                // Read once, then checked and written from the same bytes, so the picture
                // published is exactly the one that was decoded here.
                const std::string bytes = ReadAll(job.source.path, ok);
                const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
                if (!ok || !engine::Texture2D::LoadImage({data, bytes.size()})) {
                    return (_options.source / job.source.name).string() +
                           ": not a picture the application can show";
                }
                if (!demo::WriteFileAtomically(target, bytes, error))
                    return shown + ": cannot write: " + error;
                break;
            }
            case Job::Kind::RenderThumb: {
                // A copy, because the movie's other languages put their captions on the same view.
                // The view is there: a job that is not kept had its movie probed, and a first file
                // that does not decode ends the run before this.
                demo::Image image = *plan.view;
                const std::string title = plan.movie->TitleFor(job.language);
                demo::ThumbnailContent content{title, demo::CategoryColour(plan.movie->categoryId),
                                               0, plan.movie->branching()};
                demo::DrawThumbnailCaption(image, text, content);
                if (!demo::WritePng(target, image, error))
                    return shown + ": cannot write: " + error;
                break;
            }
            case Job::Kind::Archive: {
                const std::vector<std::string> names = SectionNames(*plan.movie);
                // The manifest is packed from its text, the sections from their source files.
                // names[i] and plan.files[i] both follow the section order the manifest refers to.
                std::vector<demo::ZipEntry> entries{{"manifest.json", plan.manifest, {}}};
                for (std::size_t i = 0; i < names.size(); ++i)
                    entries.push_back({names[i], {}, plan.files[i].path});
                if (!demo::WriteZip(target, entries, error))
                    return shown + ": cannot write: " + error;
                // The finished archive is checked before it can be staged. The check folder
                // carries the movie's id, so archives checked in parallel do not share one, and it
                // lies in the work folder, so it goes away with it.
                ArchiveVerdict verdict = CheckArchive(target, _work / (".check-" + plan.movie->id));
                if (!verdict.manifest) return shown + ": " + verdict.error;
                break;
            }
            case Job::Kind::Catalogue:  // written by Catalogues()
                break;
        }
        return {};
    }

    // A file made again with the bytes the content folder holds stays as it is there.
    void DropIfUnchanged(Job& job) {
        // Covers, for example, a source whose fingerprint changed but whose content did not. The
        // job then counts as kept, and Commit() records it with its new recipe, so the next run
        // need not make it again.
        if (SameBytes(_work / job.rel, _options.out / job.rel)) {
            std::error_code ec;
            fs::remove(_work / job.rel, ec);
            job.keep = true;
        } else {
            job.staged = true;
        }
    }

    bool Produce() {
        // These pointers stay good because _jobs does not grow until Catalogues(), after the tasks
        // have ended.
        std::vector<Job*> todo;
        for (Job& job : _jobs) {
            if (!job.keep) todo.push_back(&job);
        }
        if (todo.empty()) return true;
        // Made before the tasks start, since they all build their paths from _work.
        if (!MakeWorkFolder()) return false;
        const demo::TextRenderer text(demo::FindFontFiles());
        Progress progress("publishing", static_cast<int>(todo.size()), _options.progress);
        std::vector<demo::Task> tasks;
        // Archives and copies first: they are the long ones.
        std::stable_sort(todo.begin(), todo.end(), [](const Job* a, const Job* b) {
            // false sorts before true, so drawn thumbnails come last; the stable sort keeps the
            // planned order within both groups.
            return (a->kind == Job::Kind::RenderThumb) < (b->kind == Job::Kind::RenderThumb);
        });
        for (Job* job : todo) {
            tasks.push_back([this, job, &text, &progress] {
                std::string error = Make(*job, text);
                if (error.empty()) DropIfUnchanged(*job);
                if (job->kind == Job::Kind::RenderThumb) ++_rendered;
                progress.Step();
                return error;
            });
        }
        std::vector<std::string> errors = demo::RunTasks(tasks, _threads);
        progress.Finish();
        _report.rendered = _rendered;
        // Tasks return an empty string on success. One reason is reported even if several jobs
        // failed, and the content folder has not been changed yet.
        if (!errors.empty()) {
            Fail(errors.front());
            return false;
        }
        return true;
    }

    bool Catalogues() {
        // Entry i belongs to plan i. The thumbnails come from the plan; the path and size of the
        // movie or archive are filled in from its job, which is why this step follows Produce().
        std::vector<PublishedMovie> movies(_plans.size());
        for (std::size_t i = 0; i < _plans.size(); ++i) {
            movies[i].movie = _plans[i].movie;
            movies[i].thumbs = _plans[i].thumbs;
        }
        for (const Job& job : _jobs) {
            PublishedMovie& m = movies[job.movie];
            if (job.kind == Job::Kind::CopyMovie || job.kind == Job::Kind::Archive) {
                m.file = job.rel;
                std::int64_t modified = 0;
                // A file just built is still in the work folder, while a kept one is in the
                // content folder.
                Stat((job.staged ? _work : _options.out) / job.rel, m.size, modified);
            }
        }
        // One catalogue for each pair: 4 languages times 2 regions make 8 files, whether or not a
        // movie belongs to the pair.
        for (std::string_view language : kLanguages) {
            for (std::string_view region : kRegions) {
                Job job;
                job.kind = Job::Kind::Catalogue;
                job.rel = CataloguePath(language, region);
                job.text = CatalogueJson(language, region, movies);
                // What the application reads must be what was meant: its own reader, no warning.
                engine::Result<Models::MovieList> read = Models::ReadMovieList(job.text, job.rel);
                if (!read || !read->formatSupported() || read->language != language ||
                    read->region != region) {
                    Fail(job.rel + ": the application would not read the catalogue made for it" +
                         (read ? std::string() : ": " + read.error()));
                    return false;
                }
                bool ok = false;
                // ReadAll() runs before ok is tested, so a catalogue that is missing or cannot be
                // read is not taken for an unchanged one.
                job.keep = ReadAll(_options.out / job.rel, ok) == job.text && ok;
                if (!job.keep) {
                    // If every other job was kept, Produce() made no work folder, and this is the
                    // first need for one.
                    if (!MakeWorkFolder()) return false;
                    const fs::path target = _work / job.rel;
                    std::error_code made;
                    fs::create_directories(target.parent_path(), made);
                    std::string error;
                    if (!demo::WriteFileAtomically(target, job.text, error)) {
                        Fail((_options.out / job.rel).string() + ": cannot write: " + error);
                        return false;
                    }
                    job.staged = true;
                }
                // From here on the catalogue is a job like the rest, which Commit() moves, counts
                // and records.
                _jobs.push_back(std::move(job));
                ++_report.catalogues;
            }
        }
        return true;
    }

    bool Commit() {
        std::error_code ec;
        // The first change made to the content folder. If a later move fails, the files moved
        // before it stay and the old record is not replaced; the next run finds that they do not
        // match it and makes them again.
        fs::create_directories(_options.out, ec);
        if (ec) {
            Fail(_options.out.string() + ": " + ErrorText(ec));
            return false;
        }
        // Catalogues last: every file they name is in place before they name it.
        std::stable_sort(_jobs.begin(), _jobs.end(), [](const Job& a, const Job& b) {
            return (a.kind == Job::Kind::Catalogue) < (b.kind == Job::Kind::Catalogue);
        });
        PublishRecord record;
        for (Job& job : _jobs) {
            const fs::path target = _options.out / job.rel;
            if (job.staged) {
                fs::create_directories(target.parent_path(), ec);
                // A rename replaces an existing file in one step, so a reader gets the old or the
                // new one, not a part. It also sets ec afresh: a folder that could not be made
                // above shows up as this call's error.
                fs::rename(_work / job.rel, target, ec);
                if (ec) {
                    Fail(target.string() + ": cannot move into place: " + ErrorText(ec));
                    return false;
                }
                ++_report.written;
            } else {
                ++_report.kept;
            }
            RecordedFile recorded;
            recorded.recipe = job.recipe;
            // Taken after the move, from the file in its final place, as these are the values
            // MarkKept() compares on the next run.
            Stat(target, recorded.size, recorded.modified);
            record.files[job.rel] = std::move(recorded);
        }
        // Files an earlier run made that nothing names any more.
        for (const auto& [rel, old] : _record.files) {
            // Only paths in the old record are considered, so files put into the folder by other
            // means stay. By now the new catalogues are in place, and the old ones that named
            // these files are gone.
            if (record.files.count(rel)) continue;
            std::int64_t size = 0;
            std::int64_t modified = 0;
            if (Stat(_options.out / rel, size, modified) && fs::remove(_options.out / rel, ec))
                ++_report.removed;
        }
        // Written after the moves and removals, so it describes the folder as it now is. The
        // record keeps its files sorted by path, so a run that changed nothing gives the same text
        // and leaves the record file alone.
        const std::string text = RecordText(record);
        bool ok = false;
        if (ReadAll(_options.out / kRecordFile, ok) != text || !ok) {
            std::string error;
            if (!demo::WriteFileAtomically(_options.out / kRecordFile, text, error)) {
                Fail(error);
                return false;
            }
        }
        return true;
    }

    // A reference, so the options must outlive the run; Publish() declares its copy before the Run
    // for this reason.
    const PublishOptions& _options;
    unsigned _threads = 1;
    Description _description;
    std::vector<MoviePlan> _plans;
    std::vector<Job> _jobs;
    // What the last run left, read by MarkKept() and needed again by Commit() to find files to
    // remove. The new record is built separately there.
    PublishRecord _record;
    // Empty until a file has to be made; the destructor takes that to mean there is nothing to
    // delete.
    fs::path _work;
    int _lock = -1;
    // Atomic because the tasks count their drawn thumbnails from several threads; copied into the
    // report when they are done.
    std::atomic<int> _rendered{0};
    PublishReport _report;
};

}  // namespace

PublishReport Publish(const PublishOptions& given) {
    // "content/" and "content" are one folder, and the work folder goes beside it, not in it.
    PublishOptions options = given;
    options.out = FolderPath(given.out);
    options.source = FolderPath(given.source);
    Run run(options);
    return run.Go();
}

}  // namespace publish
