#pragma once
// Replies of the content server that the reference server does not give, on the content tests'
// TrickServer: a catalogue that changes between calls, and a movie whose download stalls. Kept
// apart from the application's headers (the HTTP library's TLS headers name a type UI).
#include <atomic>
#include <functional>
#include <string>

#include "content_fixture.h"

namespace menutest {

struct Reply {
    int status = 200;
    std::string body;
};

// Serves /api/movie_list with reply(n) for the n-th request (from 0), and every other path of
// the reference content folder dir (thumbnails, movies) as files.
void ServeCatalogue(contenttest::TrickServer& trick, std::function<Reply(int call)> reply,
                    const std::string& dir);
// Serves path with the first half of size bytes, then holds the connection open without more.
void ServeStallingFile(contenttest::TrickServer& trick, const std::string& path, size_t size);

}  // namespace menutest

namespace menutest {

// Serves path with bytes (or the status alone when it is not 200), but only once open holds:
// until then the reply waits.
void ServeGatedFile(contenttest::TrickServer& trick, const std::string& path,
                    const std::string& bytes, const std::atomic<bool>& open, int status = 200);

}  // namespace menutest
