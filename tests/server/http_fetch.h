#pragma once

#include <map>
#include <string>
#include <vector>

namespace servertest {

struct HttpReply {
    long status = 0;                             // 0 when the request failed at the network level
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string error;

    std::string Header(const std::string& lowerCaseName) const;
};

// A GET of url exactly as written (no "." or ".." folding), with extra request headers
// such as "Range: bytes=0-9".
HttpReply Get(const std::string& url, const std::vector<std::string>& headers = {});
// A POST of a form-encoded body (already encoded), or any body with its own Content-Type.
HttpReply Post(const std::string& url, const std::string& body,
               const std::string& contentType = "application/x-www-form-urlencoded");

}  // namespace servertest
