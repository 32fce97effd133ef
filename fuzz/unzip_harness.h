#pragma once
// Archive unpacking under watch, shared by the unzip targets. Each archive is unpacked into a
// fresh target folder several levels below the run's temporary folder. Afterwards nothing may
// exist beside the target (no leftover unpacking folder, nothing that climbed out with "..",
// nothing at an absolute path inside the temporary folder), the target exists exactly when the
// unpack succeeded, holds only plain files and folders, and every file holds the bytes of the
// archive entry of that name. Everything is removed after each input.
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/unzip/zipper.h"

namespace scfuzz {

namespace fs = std::filesystem;

struct Paths {
    fs::path base;    // the run's temporary folder: holds only in.zip and d1/
    fs::path zip;     // base/in.zip
    fs::path parent;  // base/d1/d2/d3: holds only the target
    fs::path target;  // parent/movie
};

inline Paths g_paths;

inline const Paths& Setup() {
    static const bool once = [] {
        char dir[] = "/tmp/spherecast-fuzz-unzip-XXXXXX";
        FUZZ_CHECK(::mkdtemp(dir) != nullptr, "a temporary folder can be made");
        g_paths.base = dir;
        g_paths.zip = g_paths.base / "in.zip";
        g_paths.parent = g_paths.base / "d1" / "d2" / "d3";
        g_paths.target = g_paths.parent / "movie";
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(g_paths.base, ec);
        });
        return true;
    }();
    (void)once;
    return g_paths;
}

inline std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string());
    return names;
}

// The contents of each file entry by the path it unpacks to, read straight with libzip; entries
// that are not plain readable files are left out (the unpack refuses those archives anyway).
struct ArchiveListing {
    std::map<std::string, std::string> files;
    size_t fileEntries = 0;  // every entry not named as a folder
};

inline ArchiveListing ArchiveFiles(const std::string& zipPath) {
    ArchiveListing listing;
    auto& files = listing.files;
    int error = 0;
    zip_t* za = zip_open(zipPath.c_str(), ZIP_RDONLY, &error);
    if (!za) return listing;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count && i < 10000; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME))
            continue;
        std::string name = st.name;
        if (name.empty() || name.back() == '/' || name.back() == '\\') continue;
        ++listing.fileEntries;
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > (uint64_t{64} << 20)) continue;
        zip_file_t* zf = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        if (!zf) continue;
        std::string bytes(static_cast<size_t>(st.size), '\0');
        const zip_int64_t n = bytes.empty() ? 0 : zip_fread(zf, bytes.data(), bytes.size());
        zip_fclose(zf);
        if (n != static_cast<zip_int64_t>(bytes.size())) continue;
        // The unpack drops "." and empty components, as this does.
        std::string path;
        size_t start = 0;
        while (start <= name.size()) {
            size_t end = name.find_first_of("/\\", start);
            if (end == std::string::npos) end = name.size();
            std::string part = name.substr(start, end - start);
            if (!part.empty() && part != ".") path += (path.empty() ? "" : "/") + part;
            start = end + 1;
        }
        files[path] = std::move(bytes);  // a later entry of the same name overwrites the earlier
    }
    zip_discard(za);
    return listing;
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the bytes as the archive, unpacks it and checks the folders (see the top of the file).
inline void CheckUnzip(const uint8_t* data, size_t size) {
    scfuzz::QuietLog();
    const Paths& p = Setup();
    std::error_code ec;
    fs::create_directories(p.parent, ec);
    FUZZ_CHECK(!ec, "the target's parent can be made");
    {
        std::ofstream out(p.zip, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        FUZZ_CHECK(out.good(), "the archive is written");
    }

    const engine::Status status = platform::Zipper::Unzip(p.zip.string(), p.target.string());
    if (!status) FUZZ_CHECK(!status.error().empty(), "a refused archive says why");
    static const bool verbose = std::getenv("SPHERECAST_FUZZ_VERBOSE") != nullptr;
    if (verbose)
        std::fprintf(stderr, "  unzip: %s\n", status ? "unpacked" : status.error().c_str());

    // Nothing beside the target, at any level up to the run's folder.
    auto base = Names(p.base);
    FUZZ_CHECK(base.size() == 2, "nothing is written beside the archive");
    FUZZ_CHECK(Names(p.base / "d1") == std::vector<std::string>{"d2"},
               "nothing climbs out of the target");
    FUZZ_CHECK(Names(p.base / "d1" / "d2") == std::vector<std::string>{"d3"},
               "nothing climbs out of the target");
    const auto beside = Names(p.parent);
    if (status) {
        FUZZ_CHECK(beside == std::vector<std::string>{"movie"},
                   "only the target is left in its parent");
    } else {
        FUZZ_CHECK(beside.empty(), "a refused archive leaves no folder behind");
    }

    if (status) {
        FUZZ_CHECK(fs::is_directory(fs::symlink_status(p.target)), "the target is a real folder");
        const auto expected = ArchiveFiles(p.zip.string());
        size_t files = 0;
        for (auto it = fs::recursive_directory_iterator(p.target, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const fs::file_status st = it->symlink_status();
            FUZZ_CHECK(fs::is_regular_file(st) || fs::is_directory(st),
                       "only plain files and folders");
            if (!fs::is_regular_file(st)) continue;
            ++files;
            const std::string rel = fs::relative(it->path(), p.target).generic_string();
            auto want = expected.files.find(rel);
            if (want != expected.files.end()) {
                FUZZ_CHECK(ReadFile(it->path()) == want->second, "a file holds its entry's bytes");
            }
        }
        FUZZ_CHECK(!ec, "the unpacked folder can be listed");
        FUZZ_CHECK(files <= expected.fileEntries, "no file appears that the archive lacks");
    }

    // Clean up for the next input.
    fs::remove_all(p.base / "d1", ec);
    fs::remove(p.zip, ec);
}

}  // namespace scfuzz
