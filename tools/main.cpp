// spherecast-demo-content: writes a demo content folder for spherecast-server.
#include <CLI/CLI.hpp>
#include <iostream>

#include "tools/demo_catalogue.h"
#include "tools/demo_generator.h"
#include "tools/file_output.h"

// Parses the options, generates the folder, optionally writes the description, then prints one
// summary. CLI11_PARSE returns from main by itself on --help or bad arguments, so nothing is
// generated in those cases.
int main(int argc, char** argv) {
    demo::GeneratorOptions options;
    CLI::App app{
        "spherecast-demo-content: writes demo catalogues, thumbnails, 360 movies and a "
        "branching movie archive into a content folder for spherecast-server."};
    app.add_option("--out", options.outDir, "Content folder to write (created when missing)")
        ->required();
    app.add_flag("--force", options.force, "Regenerate even when the folder is already complete");
    std::string describe;
    app.add_option(
        "--describe", describe,
        "Also write a description of the folder's movies for spherecast-publish to this file");
    CLI11_PARSE(app, argc, argv);

    demo::GeneratorReport report = demo::GenerateDemoContent(options);
    // The description needs the report's generatedAt, so it waits for a successful report. A
    // failed write lands in the same report, which sends the summary to stderr and makes the exit
    // code 1.
    if (report.ok && !describe.empty() &&
        !demo::WriteFileAtomically(describe, demo::PublishDescription(report.generatedAt),
                                   report.error)) {
        report.ok = false;
    }
    std::string summary = demo::Summary(report, options.outDir);
    (report.ok ? std::cout : std::cerr) << summary;
    return report.ok ? 0 : 1;
}
