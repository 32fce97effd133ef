/*
 * Packs texts and disk files into one zip archive through libzip. Entries are only registered in
 * the loop; their bytes are read and written when the archive is closed, so unreadable data may
 * surface only there.
 */
#include "tools/zip_writer.h"

#include <zip.h>

namespace demo {

bool WriteZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries,
              std::string& error) {
    int code = 0;
    // Truncating drops the entries of an archive already at this path.
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, code);
        error = "cannot create " + file.string() + ": " + zip_error_strerror(&reason);
        zip_error_fini(&reason);
        return false;
    }
    // The message is built first because zip_discard frees the archive that owns the error string.
    auto fail = [&](const std::string& what) {
        error = what + ": " + zip_strerror(archive);
        zip_discard(archive);
        return false;
    };
    for (const ZipEntry& entry : entries) {
        // The text stays alive in entries until zip_close has read it.
        zip_source_t* source =
            entry.source.empty()
                ? zip_source_buffer(archive, entry.text.data(), entry.text.size(), 0)
                : zip_source_file(archive, entry.source.c_str(), 0, -1);
        if (!source) return fail("cannot read " + entry.name);
        zip_int64_t index =
            zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        // The archive owns the source only after a successful add, so it is freed by hand here.
        if (index < 0) {
            zip_source_free(source);
            return fail("cannot add " + entry.name);
        }
        zip_int32_t method = entry.source.empty() ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
        if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0) != 0) {
            return fail("cannot set compression of " + entry.name);
        }
    }
    // A failed zip_close leaves the archive open, so fail can still query and discard it.
    if (zip_close(archive) != 0) return fail("cannot write " + file.string());
    return true;
}

}  // namespace demo
