// Archive unpacking again, but the input describes the entries and a well-formed archive is built
// from them, so the fuzzer spends its time on names, types and sizes instead of on checksums.
// Input: records of [flags][name length][name][content length, 2 bytes LE][content].
// flags: 1 folder entry, 2 symbolic link, 4 stored (else deflated), 8 special file (FIFO),
// 16 no Unix attributes (DOS), 32 name ends in a backslash.
#include <cstring>

#include "unzip_harness.h"

namespace {

std::string g_buildDir;

std::string BuildPath() {
    static const std::string path = [] {
        char dir[] = "/tmp/spherecast-fuzz-zipbuild-XXXXXX";
        FUZZ_CHECK(::mkdtemp(dir) != nullptr, "a temporary folder can be made");
        g_buildDir = dir;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(g_buildDir, ec);
        });
        return g_buildDir + "/built.zip";
    }();
    return path;
}

// Builds the archive; false when libzip cannot (for example a name it refuses).
bool Build(const uint8_t* data, size_t size, const std::string& path) {
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) return false;
    size_t pos = 0;
    int added = 0;
    while (pos + 2 <= size && added < 64) {
        const uint8_t flags = data[pos];
        const size_t nameLen = data[pos + 1];
        pos += 2;
        if (pos + nameLen + 2 > size) break;
        std::string name(reinterpret_cast<const char*>(data + pos), nameLen);
        pos += nameLen;
        const size_t contentLen =
            std::min<size_t>(data[pos] | (data[pos + 1] << 8), size - pos - 2);
        pos += 2;
        const uint8_t* content = data + pos;
        pos += contentLen;

        name = name.substr(0, std::strlen(name.c_str()));  // libzip names end at a NUL
        if (flags & 32) name += '\\';
        if (name.empty()) continue;
        zip_int64_t index = -1;
        if (flags & 1) {
            index = zip_dir_add(za, name.c_str(), ZIP_FL_ENC_RAW);
        } else {
            zip_source_t* src = zip_source_buffer(za, content, contentLen, 0);
            if (!src) continue;
            index = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
            if (index < 0) {
                zip_source_free(src);
                continue;
            }
            zip_set_file_compression(za, static_cast<zip_uint64_t>(index),
                                     (flags & 4) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        }
        if (index < 0) continue;
        ++added;
        if (flags & 16) {
            zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_DOS,
                                             0);
        } else {
            uint32_t mode = (flags & 1) ? 040755u : 0100644u;
            if (flags & 2) mode = 0120777u;
            if (flags & 8) mode = 010644u;
            zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0,
                                             ZIP_OPSYS_UNIX, mode << 16);
        }
    }
    if (zip_close(za) != 0) {
        zip_discard(za);
        return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scfuzz::QuietLog();
    const std::string path = BuildPath();
    if (Build(data, size, path)) {
        const std::string archive = scfuzz::ReadFile(path);
        scfuzz::CheckUnzip(reinterpret_cast<const uint8_t*>(archive.data()), archive.size());
    }
    std::remove(path.c_str());
    return 0;
}
