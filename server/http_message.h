#pragma once
// A request as parsed and an answer as built, shared by the reader, the routes and the loop.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

// A file descriptor opened for reading, closed when the last response that sends from it is
// gone.
class OpenFile {
  public:
    explicit OpenFile(int fd) : _fd(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();
    int fd() const { return _fd; }

  private:
    int _fd;
};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request as the connection loop read it: head parsed, body complete.
struct HttpRequest {
    std::string method;
    std::string target;  // as sent, for the log
    std::string path;    // percent-decoded, without the query
    std::multimap<std::string, std::string> query;
    HeaderList headers;  // names in lower case, in the order sent
    std::string body;
    std::string remoteAddress;
    bool keepAlive = true;

    // The first header of that (lower-case) name, or nothing.
    const std::string* Header(std::string_view lowerCaseName) const;
    bool HasParam(const std::string& name) const { return query.count(name) > 0; }
    std::string Param(const std::string& name) const;
};

// The answer to one request: a short body held in memory, or a slice of an open file.
struct HttpResponse {
    int status = 200;
    HeaderList headers;
    std::string body;
    std::shared_ptr<const OpenFile> file;  // sent instead of body when set
    std::uint64_t fileOffset = 0;
    std::uint64_t fileLength = 0;
    bool close = false;  // end the connection after this answer

    void SetHeader(std::string name, std::string value);
    bool HasHeader(std::string_view name) const;
    // status with a one-line text/plain body.
    void Text(int answerStatus, std::string_view text);
    std::uint64_t BodyLength() const { return file ? fileLength : body.size(); }
};

// The reason phrase of a status code ("Not Found").
std::string_view ReasonPhrase(int status);

}  // namespace server
