/*
 * Checks a content folder in two passes and collects one report. The first pass reads the
 * catalogues one after another, tests their entries for names that clash, and gathers each named
 * file once. The second pass opens those files in parallel, one task per file, and each task
 * writes its finding into a row reserved for it. The rows are appended in the order the files were
 * first named, so the report does not depend on which thread finishes first. FormatTable turns the
 * report into text.
 */
#include "tools/publish/content_check.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

#include "app/records/file_naming.h"
#include "app/records/movie_list.h"
#include "engine/render/texture2d.h"
#include "tools/parallel_tasks.h"
#include "tools/publish/archive_check.h"
#include "tools/publish/movie_probe.h"
#include "tools/publish/source_files.h"

namespace publish {
namespace {

namespace fs = std::filesystem;

// A path a catalogue names, as a file inside the content folder; empty when it cannot be one.
std::string Inside(const fs::path& content, const std::string& rel) {
    // Works on the text of the path alone: "movie/a.mp4" is joined to the content folder, while
    // "/a.mp4", "movie\a.mp4" and "movie/../a.mp4" give an empty result.
    if (rel.empty() || rel.front() == '/' || rel.find('\\') != std::string::npos) return {};
    for (const fs::path& part : fs::path(rel)) {
        // The test for a leading dot also turns away "." and hidden names, such as the scratch
        // folders' style of name.
        if (part == ".." || part.string().starts_with(".")) return {};
    }
    return (content / rel).string();
}

// One file for the second pass. The kind comes from the entry that named it first and decides how
// the file is opened.
struct Named {
    enum class Kind { Thumb, Movie, Archive } kind;
    std::string rel;
};

}  // namespace

bool CheckReport::ok() const {
    return faults() == 0;
}

// Counts rows, not single problems: a catalogue with several bad entries has one row and counts
// once.
int CheckReport::faults() const {
    return static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [](const CheckRow& r) { return !r.ok; }));
}

CheckReport CheckContent(const fs::path& given, unsigned threads) {
    CheckReport report;
    const fs::path content = FolderPath(fs::absolute(given));
    std::error_code ec;
    const fs::path folder = content / "catalogue";
    std::vector<fs::path> catalogues;
    // With the error code, a missing catalogue folder gives an empty loop instead of an exception,
    // and the empty list is reported below.
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("movie_list_") && name.ends_with(".json"))
            catalogues.push_back(e.path());
    }
    // Directory order is unspecified; sorting gives the report the same order at each run.
    std::sort(catalogues.begin(), catalogues.end());
    if (catalogues.empty()) {
        report.rows.push_back({"catalogue/", "catalogues", false,
                               "no catalogue/movie_list_<language>_<region>.json"});
        return report;
    }

    std::vector<Named> named;
    // Shared by all the catalogues, so a file that several of them name is opened and reported
    // once.
    std::set<std::string> seen;
    // The application keeps downloads by file name alone: one name, one file, in every catalogue.
    std::map<std::string, std::string> stored;
    // The same rule as stored, for thumbnails: folded stored name to the path that claimed it
    // first.
    std::map<std::string, std::string> thumbs;
    for (const fs::path& path : catalogues) {
        const std::string rel = "catalogue/" + path.filename().string();
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        engine::Result<Models::MovieList> list = Models::ReadMovieList(text.str(), rel);
        // A catalogue that cannot be parsed gets its fault row, and the others are still checked.
        if (!list) {
            report.rows.push_back({rel, "catalogue", false, list.error()});
            continue;
        }
        // "movie_list_en_us.json" leaves "en_us", which must equal the language and region written
        // inside the file, joined by an underscore.
        const std::string stem = path.stem().string().substr(std::string("movie_list_").size());
        const std::string expected = list->language + "_" + list->region;
        std::string fault;
        // This fault does not stop the entries from being looked at, so their files still get
        // checked. The row has room for one text, and a fault found in an entry replaces this one.
        if (!list->formatSupported())
            fault = "android_version " + std::to_string(list->android_version) +
                    " is too new for the application";
        else if (stem != expected)
            fault =
                "language and region \"" + expected + "\" do not echo the file's \"" + stem + "\"";
        std::vector<const Models::MovieParams*> entries;
        for (const auto& e : list->movieList()) entries.push_back(&e);
        for (const auto& e : list->customMovieList()) entries.push_back(&e);
        // Holds the stored names of this catalogue only. Here a repeated name is a fault even when
        // both entries give the same path, while stored, which spans the catalogues, allows the
        // same path again.
        std::set<std::string> own;
        for (const Models::MovieParams* e : entries) {
            const std::string what = e->isCustomMovie() ? e->archive : e->movie;
            auto storedName = Models::StoredMovieName(*e);
            auto thumbName = Models::ThumbFileName(*e);
            if (!storedName || !thumbName) {
                fault = "\"" + e->title + "\" names a file the application cannot store (\"" +
                        what + "\", \"" + e->thumb + "\")";
                break;
            }
            if (!own.insert(Folded(*storedName)).second) {
                fault = "two entries are stored as \"" + *storedName + "\"";
                break;
            }
            // emplace leaves an existing element alone and returns it, so s->second is the path
            // that claimed the name first. A different path under that name would mean two files
            // sharing one place.
            auto [s, sAdded] = stored.emplace(Folded(*storedName), what);
            if (!sAdded && s->second != what) {
                fault =
                    what + " and " + s->second + " would both be stored as \"" + *storedName + "\"";
                break;
            }
            auto [t, tAdded] = thumbs.emplace(Folded(*thumbName), e->thumb);
            if (!tAdded && t->second != e->thumb) {
                fault = e->thumb + " and " + t->second + " would both be stored as \"" +
                        *thumbName + "\"";
                break;
            }
            // Reached only by entries that passed the tests above. After a break, the files of the
            // earlier entries are still in named.
            if (seen.insert(e->thumb).second) named.push_back({Named::Kind::Thumb, e->thumb});
            if (seen.insert(what).second)
                named.push_back(
                    {e->isCustomMovie() ? Named::Kind::Archive : Named::Kind::Movie, what});
        }
        report.rows.push_back(
            {rel, "catalogue", fault.empty(),
             fault.empty() ? std::to_string(entries.size()) + " entries" : fault});
    }

    // Sized before the tasks start and not resized while they run: each task keeps a reference to
    // its own element, so the tasks need no lock.
    std::vector<CheckRow> rows(named.size());
    std::vector<demo::Task> tasks;
    for (std::size_t i = 0; i < named.size(); ++i) {
        // i is captured by value because the loop moves on before the task runs; the rest is
        // captured by reference and lives until RunTasks returns. A finding goes into the row, so
        // the task returns the empty text that means success.
        tasks.push_back([&, i] {
            const Named& n = named[i];
            CheckRow& row = rows[i];
            row.file = n.rel;
            const std::string path = Inside(content, n.rel);
            std::error_code e;
            // Settles paths outside the folder and missing files for all three kinds, so the cases
            // below start from an existing regular file.
            if (path.empty() || !fs::is_regular_file(path, e)) {
                row.check = n.kind == Named::Kind::Thumb   ? "thumbnail"
                            : n.kind == Named::Kind::Movie ? "movie"
                                                           : "archive";
                row.ok = false;
                row.detail = path.empty() ? "not a path inside the content folder" : "missing";
                return std::string();
            }
            switch (n.kind) {
                case Named::Kind::Thumb: {
                    row.check = "thumbnail";
                    std::ifstream in(path, std::ios::binary);
                    std::string bytes((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
                    auto texture = engine::Texture2D::LoadImage(
                        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
                    row.ok = texture != nullptr;
                    row.detail = texture ? std::to_string(texture->width()) + "x" +
                                               std::to_string(texture->height())
                                         : "does not decode as a picture";
                    break;
                }
                case Named::Kind::Movie: {
                    row.check = "movie";
                    MovieProbe probe = ProbeMovie(path, 0);
                    row.ok = probe.ok();
                    row.detail = probe.ok() ? Describe(probe.info) : probe.error;
                    break;
                }
                case Named::Kind::Archive: {
                    row.check = "archive";
                    // Lies beside the content folder, not in it, and the index keeps parallel
                    // tasks apart: for content folder /data/site and i = 3 it is
                    // /data/.site.check-3. CheckArchive deletes whatever is there before and after
                    // its work.
                    const fs::path scratch = fs::path(content).parent_path() /
                                             ("." + fs::path(content).filename().string() +
                                              ".check-" + std::to_string(i));
                    ArchiveVerdict verdict = CheckArchive(path, scratch);
                    row.ok = verdict.manifest.has_value();
                    row.detail =
                        verdict.manifest
                            ? std::to_string(verdict.manifest->sections.size()) + " sections"
                            : verdict.error;
                    break;
                }
            }
            return std::string();
        });
    }
    // 0 threads means one per hardware thread. hardware_concurrency may itself return 0 when the
    // number is unknown, hence the lower bound of 1.
    demo::RunTasks(tasks, threads ? threads : std::max(1u, std::thread::hardware_concurrency()));
    for (CheckRow& row : rows) report.rows.push_back(std::move(row));
    return report;
}

std::string FormatTable(const CheckReport& report) {
    // 4 and 5 are the lengths of the headings "file" and "check", the least width of their
    // columns.
    std::size_t fileWidth = 4;
    std::size_t checkWidth = 5;
    for (const CheckRow& r : report.rows) {
        fileWidth = std::max(fileWidth, r.file.size());
        checkWidth = std::max(checkWidth, r.check.size());
    }
    // Pads but does not cut: a text longer than the width keeps its full length.
    auto pad = [](std::string text, std::size_t width) {
        text.resize(std::max(text.size(), width), ' ');
        return text;
    };
    std::string out = pad("file", fileWidth) + "  " + pad("check", checkWidth) + "  result\n";
    for (const CheckRow& r : report.rows) {
        // Both result words are filled up to seven characters, so the details line up.
        out += pad(r.file, fileWidth) + "  " + pad(r.check, checkWidth) + "  " +
               (r.ok ? "ok     " : "FAULT  ") + r.detail + "\n";
    }
    const int faults = report.faults();
    out += faults == 0 ? "no faults\n"
                       : std::to_string(faults) + (faults == 1 ? " fault\n" : " faults\n");
    return out;
}

}  // namespace publish
