#pragma once
// A content server on loopback for the movie list: no catalogue (the list's tests use the offline
// copy), and for every "/thumbs/NAME.png" a 64 x 32 PNG of a colour of NAME's own. It counts the
// requests per NAME. Kept apart from the list's headers: the HTTP library's TLS headers declare
// a type named like the interface namespace.
#include <map>
#include <memory>
#include <string>

namespace uitest {

class ThumbServer {
  public:
    // folder: where the pictures are drawn before they are sent.
    explicit ThumbServer(const std::string& folder);
    ~ThumbServer();
    std::string base() const;  // "http://127.0.0.1:PORT/"
    std::map<std::string, int> Hits();
    int Hits(const std::string& name);

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace uitest
