#include "server/file_response.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "server/byte_range.h"
#include "server/content_type.h"
#include "server/entity_tag.h"

namespace server {
namespace {

constexpr std::size_t kReadChunk = 256 * 1024;

// Closes the descriptor when the last response that streams from it is gone.
class OpenFile {
  public:
    explicit OpenFile(int fd) : _fd(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (_fd >= 0) ::close(_fd);
    }
    int fd() const { return _fd; }

  private:
    int _fd;
};

std::int64_t ModifiedNanoseconds(const struct stat& info) {
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

void StreamFrom(httplib::Response& response, std::shared_ptr<OpenFile> file, std::uint64_t first,
                std::uint64_t length, const std::string& type) {
    if (length == 0) {
        response.set_content("", type);
        return;
    }
    response.set_content_provider(
        static_cast<std::size_t>(length), type,
        [file = std::move(file), first](std::size_t offset, std::size_t wanted,
                                        httplib::DataSink& sink) {
            std::vector<char> buffer(std::min(wanted, kReadChunk));
            ssize_t got = ::pread(file->fd(), buffer.data(), buffer.size(),
                                  static_cast<off_t>(first + offset));
            // A file that shrank while being sent ends the connection rather than padding it.
            if (got <= 0) return false;
            return sink.write(buffer.data(), static_cast<std::size_t>(got));
        });
}

}  // namespace

void AnswerWithFile(const httplib::Request& request, httplib::Response& response,
                    const std::filesystem::path& path, bool revalidate) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        response.status = 404;
        return;
    }
    auto file = std::make_shared<OpenFile>(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        response.status = 404;
        return;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const std::string tag = EntityTagFor(size, ModifiedNanoseconds(info));
    response.set_header("ETag", tag);
    response.set_header("Accept-Ranges", "bytes");
    if (revalidate) response.set_header("Cache-Control", "no-cache");

    if (request.has_header("If-None-Match") &&
        IfNoneMatchHits(request.get_header_value("If-None-Match"), tag)) {
        response.status = 304;
        return;
    }

    RangeAnswer range{RangeAnswer::Kind::Whole, 0, size};
    if (request.has_header("Range")) {
        bool rangeApplies = !request.has_header("If-Range") ||
                            IfRangeHolds(request.get_header_value("If-Range"), tag);
        if (rangeApplies) range = AnswerRange(request.get_header_value("Range"), size);
    }

    const std::string type = ContentTypeFor(path);
    switch (range.kind) {
        case RangeAnswer::Kind::Unsatisfiable:
            response.status = 416;
            response.set_header("Content-Range", "bytes */" + std::to_string(size));
            return;
        case RangeAnswer::Kind::Partial:
            response.status = 206;
            response.set_header("Content-Range",
                                "bytes " + std::to_string(range.first) + "-" +
                                    std::to_string(range.first + range.length - 1) + "/" +
                                    std::to_string(size));
            StreamFrom(response, std::move(file), range.first, range.length, type);
            return;
        case RangeAnswer::Kind::Whole:
            response.status = 200;
            StreamFrom(response, std::move(file), 0, size, type);
            return;
    }
}

}  // namespace server
