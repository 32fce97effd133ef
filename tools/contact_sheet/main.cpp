// spherecast-contact-sheet: puts the pictures of a tour on one captioned sheet.
#include <CLI/CLI.hpp>
#include <iostream>

#include "tools/contact_sheet.h"
#include "tools/png_writer.h"

// Returns 0 once the sheet is written and 1 when a picture cannot be read or the PNG cannot be
// written.
int main(int argc, char** argv) {
    demo::ContactSheetOptions options;
    std::filesystem::path out;
    CLI::App app{
        "spherecast-contact-sheet: scales the pictures down into a grid on one PNG, each "
        "captioned with its step number (its place on the command line) and its name."};
    app.add_option("--out", out, "The sheet to write (PNG)")->required();
    // The default shown in the help is taken from the options struct, so it follows any change
    // there.
    app.add_option("--columns", options.columns, "Pictures per row")
        ->capture_default_str()
        ->check(CLI::Range(1, 16));
    app.add_option("--cell-width", options.cellWidth, "Width of each picture on the sheet")
        ->capture_default_str()
        ->check(CLI::Range(16, 4096));
    app.add_option("pictures", options.pictures, "The pictures, in step order")->required();
    // This macro returns from main itself on a bad command line or a request for help, so nothing
    // below runs then.
    CLI11_PARSE(app, argc, argv);

    demo::Image sheet(1, 1);
    std::string error;
    // The PNG is written only if the sheet was made, and whichever step fails leaves its reason in
    // error.
    if (!demo::MakeContactSheet(options, sheet, error) || !demo::WritePng(out, sheet, error)) {
        std::cerr << "spherecast-contact-sheet: " << error << "\n";
        return 1;
    }
    std::cout << "contact sheet of " << options.pictures.size() << " pictures: " << out.string()
              << " (" << sheet.width() << "x" << sheet.height() << ")\n";
    return 0;
}
