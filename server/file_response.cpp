/*
 * Turns a resolved path into an answer by opening the file, deriving its entity tag, and then
 * settling the conditional and range headers in that order. The size, tag and bytes all come from
 * the one open descriptor, so they belong to the same file even if the path is replaced meanwhile.
 * The response takes over the descriptor only when it has file bytes to send.
 */
#include "server/file_response.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "server/byte_range.h"
#include "server/content_type.h"
#include "server/entity_tag.h"

namespace server {
namespace {

std::int64_t ModifiedNanoseconds(const struct stat& info) {
    // The seconds are widened to 64 bits before the multiplication. 2 s and 5 ns give 2000000005,
    // so two writes within one second can still get different tags.
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

void SendSlice(HttpResponse& response, std::shared_ptr<const OpenFile> file, std::uint64_t first,
               std::uint64_t length) {
    // A set file takes precedence over body, and the shared pointer keeps the descriptor open
    // while the response still has to send from it.
    response.body.clear();
    response.file = std::move(file);
    response.fileOffset = first;
    response.fileLength = length;
}

}  // namespace

void AnswerWithFile(const HttpRequest& request, HttpResponse& response,
                    const std::filesystem::path& path, bool revalidate) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        response.Text(404, "not found");
        return;
    }
    // From here on the descriptor has an owner, so every return below closes it unless SendSlice
    // has passed it to the response.
    auto file = std::make_shared<const OpenFile>(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        response.Text(404, "not found");
        return;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const std::string tag = EntityTagFor(size, ModifiedNanoseconds(info));
    // Set before the outcome is known, so the 304 and 416 answers carry these headers too.
    response.SetHeader("ETag", tag);
    response.SetHeader("Accept-Ranges", "bytes");
    if (revalidate) response.SetHeader("Cache-Control", "no-cache");

    const std::string* ifNoneMatch = request.Header("if-none-match");
    // Comes before the range headers: a client whose copy is current gets 304 even if it also
    // asked for a range.
    if (ifNoneMatch && IfNoneMatchHits(*ifNoneMatch, tag)) {
        response.status = 304;
        return;
    }

    RangeAnswer range{RangeAnswer::Kind::Whole, 0, size};
    if (const std::string* rangeHeader = request.Header("range")) {
        const std::string* ifRange = request.Header("if-range");
        // When If-Range names another tag, the range stays Whole. A client resuming an outdated
        // copy thus gets the entire new file instead of a piece that does not fit.
        if (!ifRange || IfRangeHolds(*ifRange, tag)) range = AnswerRange(*rangeHeader, size);
    }

    const std::string type = ContentTypeFor(path);
    switch (range.kind) {
        case RangeAnswer::Kind::Unsatisfiable:
            response.status = 416;
            response.SetHeader("Content-Range", "bytes */" + std::to_string(size));
            return;
        case RangeAnswer::Kind::Partial:
            response.status = 206;
            response.SetHeader("Content-Type", type);
            // Content-Range names the last byte inclusively, hence the minus one: first 200 and
            // length 100 of 1000 bytes give "bytes 200-299/1000".
            response.SetHeader("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                    std::to_string(range.first + range.length - 1) +
                                                    "/" + std::to_string(size));
            SendSlice(response, std::move(file), range.first, range.length);
            return;
        case RangeAnswer::Kind::Whole:
            response.status = 200;
            response.SetHeader("Content-Type", type);
            SendSlice(response, std::move(file), 0, size);
            return;
    }
}

}  // namespace server
