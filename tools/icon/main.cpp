// spherecast-icon: writes the application's icon, painted in code, as a PNG (the build makes the
// installed icons with it; none is kept in the source tree).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "tools/app_icon.h"
#include "tools/png_writer.h"

int main(int argc, char** argv) {
    CLI::App app{"spherecast-icon: writes the application's icon as a PNG"};
    std::string out;
    int size = 256;
    app.add_option("--out", out, "PNG file to write")->required()->option_text("FILE");
    app.add_option("--size", size, "Width and height in pixels")
        ->check(CLI::Range(16, 1024))
        ->option_text("N");
    CLI11_PARSE(app, argc, argv);
    demo::Image icon(size, size);
    demo::PaintAppIcon(icon);
    std::string error;
    if (!demo::WritePng(out, icon, error)) {
        std::fprintf(stderr, "spherecast-icon: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
