# Every library comes from Debian 12 packages (scripts/setup installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(spdlog REQUIRED)
find_package(CLI11 REQUIRED)
find_package(glm REQUIRED)
# The engine uses only libcurl's headers (the library is loaded at run time); tests that talk
# to curl directly link it.
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
include(GoogleTest)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale libswresample)
# Binaural sound for ambisonic tracks (the movie module only); libmysofa reads the HRTFs.
pkg_check_modules(SPATIALAUDIO REQUIRED IMPORTED_TARGET spatialaudio libmysofa)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(LIBASS REQUIRED IMPORTED_TARGET libass)
pkg_check_modules(TEXTSHAPING REQUIRED IMPORTED_TARGET harfbuzz fribidi freetype2)
# The desktop push client speaks MQTT to a Mosquitto broker.
pkg_check_modules(MOSQUITTO REQUIRED IMPORTED_TARGET libmosquitto)

find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(sc_stb INTERFACE)
target_include_directories(sc_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})

# Debian's cpp-httplib is a compiled library whose header must see the feature macros it was built
# with; its pkg-config file carries both.
pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
add_library(sc_httplib INTERFACE)
target_link_libraries(sc_httplib INTERFACE PkgConfig::CPPHTTPLIB Threads::Threads)
