// spherecast-publish: turns a folder of 360 movies and its description into a content folder for
// spherecast-server; "init" writes a description to edit, "check" looks over a content folder.
#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/core/log.h"
#include "tools/file_output.h"
#include "tools/publish/content_check.h"
#include "tools/publish/description.h"
#include "tools/publish/progress.h"
#include "tools/publish/publisher.h"

namespace {

namespace fs = std::filesystem;

// Whole seconds since the Unix epoch, the fraction dropped. Init() and PublishFolder() pass it on
// as the "today" for movies without a date of their own.
std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int Init(int argc, char** argv) {
    CLI::App app{"Writes SOURCE/publish.toml describing the movies found in SOURCE, to edit.",
                 "spherecast-publish init"};
    std::string source;
    bool force = false;
    app.add_option("SOURCE", source, "the folder of movies")->required();
    app.add_flag("--force", force, "replace an existing description");
    // The macro returns from this function on --help or a bad command line, with CLI11's exit
    // code, so the code below can rely on SOURCE being set.
    CLI11_PARSE(app, argc, argv);
    const fs::path file = fs::path(source) / publish::kDescriptionFile;
    std::error_code ec;
    // With the error_code overload a path that does not exist gives false instead of throwing, so
    // a missing folder and a plain file end in the same message.
    if (!fs::is_directory(source, ec)) {
        std::cerr << "spherecast-publish: " << source << ": not a folder\n";
        return 1;
    }
    // Without --force an existing description stops the command, so tables edited by hand are not
    // overwritten by the defaults.
    if (fs::exists(file, ec) && !force) {
        std::cerr << "spherecast-publish: " << file.string()
                  << " exists already (--force replaces it)\n";
        return 1;
    }
    std::string error;
    if (!demo::WriteFileAtomically(file, publish::InitialDescription(source, Now()), error)) {
        std::cerr << "spherecast-publish: " << error << "\n";
        return 1;
    }
    std::cout << "wrote " << file.string() << "\n";
    return 0;
}

int Check(int argc, char** argv) {
    CLI::App app{"Checks a content folder as the application would meet it.",
                 "spherecast-publish check"};
    std::string content;
    app.add_option("CONTENT", content, "the content folder")->required();
    CLI11_PARSE(app, argc, argv);
    std::error_code ec;
    if (!fs::is_directory(content, ec)) {
        std::cerr << "spherecast-publish: " << content << ": not a folder\n";
        return 1;
    }
    publish::CheckReport report = publish::CheckContent(content);
    std::cout << publish::FormatTable(report);
    // The table is printed in both cases; the exit status alone tells a script whether the folder
    // passed.
    return report.ok() ? 0 : 1;
}

int PublishFolder(int argc, char** argv) {
    CLI::App app{
        "Publishes a folder of 360 movies (described by SOURCE/publish.toml) as a content folder\n"
        "for spherecast-server. Also: spherecast-publish init SOURCE, spherecast-publish check "
        "CONTENT.",
        "spherecast-publish"};
    publish::PublishOptions options;
    std::string source;
    std::string out;
    app.add_option("SOURCE", source, "the folder of movies")->required();
    app.add_option("--out", out, "the content folder to write")->required();
    app.add_option("--threads", options.threads,
                   "threads for probing and drawing (0: one per core)");
    CLI11_PARSE(app, argc, argv);
    options.source = source;
    options.out = out;
    options.now = Now();
    // Whether the bar is drawn is decided here, by standard error being a terminal; a run piped to
    // a log gets no carriage returns.
    options.progress = publish::Progress::Terminal();
    publish::PublishReport report = publish::Publish(options);
    // Warnings go out before the result is looked at, so a run that fails still shows those
    // gathered up to then. They and errors use standard error; the probes and the summary use
    // standard output.
    for (const std::string& w : report.warnings) std::cerr << "warning: " << w << "\n";
    if (!report.ok) {
        std::cerr << "spherecast-publish: " << report.error << "\n";
        return 1;
    }
    for (const std::string& p : report.probes) std::cout << p << "\n";
    std::cout << "published " << report.movies << " movies in " << report.catalogues
              << " catalogues to " << out << ": " << report.written << " files written, "
              << report.kept << " unchanged, " << report.removed << " removed (" << report.probed
              << " movie files probed, " << report.rendered << " thumbnails drawn)\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The application's checks give their reasons as log lines; the tool reports them itself.
    engine::Log::SetConsole(false);
    // Past a file size limit a write fails with an error, which is reported, not a signal.
    std::signal(SIGXFSZ, SIG_IGN);
    // A first argument other than the two commands is left to PublishFolder() as an ordinary
    // argument. A source folder that is itself called init or check can be given as ./init or
    // ./check.
    const std::string mode = argc > 1 ? argv[1] : "";
    // Moving argv on by one puts the command word where the program's name stands, which the
    // parser skips; otherwise "init" would be read as SOURCE.
    if (mode == "init") return Init(argc - 1, argv + 1);
    if (mode == "check") return Check(argc - 1, argv + 1);
    return PublishFolder(argc, argv);
}
