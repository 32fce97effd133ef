#pragma once
// The answer to a GET or HEAD of a file: whole, a byte range, 304 or 416.

#include <filesystem>

#include "server/http_message.h"

namespace server {

// Answers a GET or HEAD with a file that ContentRoot resolved: 200 with the whole file, 206
// with one byte range, 416 for a range past the end, 304 when If-None-Match holds the file's
// entity tag. revalidate asks clients to check back every time (the catalogue).
void AnswerWithFile(const HttpRequest& request, HttpResponse& response,
                    const std::filesystem::path& file, bool revalidate);

}  // namespace server
