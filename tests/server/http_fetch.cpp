/*
 * Runs single HTTP requests through libcurl and gathers each answer in an HttpReply. Get and Post
 * create a handle, set what is special to them and pass it to Perform, which owns it from then on
 * and frees it. The two callbacks fill body and headers during the transfer; the status or the
 * error text is set once it has ended.
 */
#include "http_fetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace servertest {
namespace {

// The body can come in several pieces, hence the append. libcurl aborts the transfer if the
// returned count differs from what it handed over.
size_t AppendBody(char* data, size_t size, size_t count, void* reply) {
    static_cast<HttpReply*>(reply)->body.append(data, size * count);
    return size * count;
}

size_t AppendHeader(char* data, size_t size, size_t count, void* reply) {
    std::string line(data, size * count);
    std::size_t colon = line.find(':');
    // The status line and the blank line that ends the head normally have no colon and are
    // skipped. A repeated name keeps its last value.
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        // Cuts the line end as well: " 5000\r\n" becomes "5000". For a value of blanks alone the
        // search gives npos, npos + 1 is 0, and the value ends up empty.
        value.erase(value.find_last_not_of(" \t\r\n") + 1);
        static_cast<HttpReply*>(reply)->headers[name] = value;
    }
    return size * count;
}

HttpReply Perform(CURL* curl, const std::vector<std::string>& headers) {
    HttpReply reply;
    curl_slist* list = nullptr;
    for (const std::string& header : headers) list = curl_slist_append(list, header.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, AppendHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply);
    CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    } else {
        reply.error = curl_easy_strerror(result);
    }
    // libcurl does not copy the header list, so it can be freed only after the transfer.
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return reply;
}

}  // namespace

std::string HttpReply::Header(const std::string& lowerCaseName) const {
    auto found = headers.find(lowerCaseName);
    return found == headers.end() ? std::string() : found->second;
}

HttpReply Get(const std::string& url, const std::vector<std::string>& headers) {
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    return Perform(curl, headers);
}

HttpReply Post(const std::string& url, const std::string& body, const std::string& contentType) {
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // libcurl keeps just this pointer; body outlives the transfer because Perform finishes before
    // Post returns. The explicit size lets a body contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    // "Expect:" without a value removes that header, so libcurl does not hold back a larger body
    // to wait for "100 Continue".
    return Perform(curl, {"Content-Type: " + contentType, "Expect:"});
}

}  // namespace servertest
