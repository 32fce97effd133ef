// The content server's readers of what a client sends: the request head (FindHeadEnd,
// ParseRequestHead), the Range header (AnswerRange) and a chunked body (ChunkedDecoder). The
// first byte picks the reader; the rest is its input.
//   head:    a refusal is one of the statuses the server answers with; an accepted head has a
//            method, a target under "/", lower-case header names, no body framed two ways, and
//            written out again it reads back the same.
//   range:   8 bytes of file size, then the header: a partial answer lies inside the file and is
//            not empty; a whole one is the file; an unsatisfiable one sends nothing.
//   chunked: 2 bytes of body limit, 1 byte that cuts the input into pieces, then the bytes: fed
//            whole or in pieces, the decoder comes to the same end with the same body, never
//            past the limit, and never says it used more bytes than it had.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "server/byte_range.h"
#include "server/chunked_body.h"
#include "server/http_message.h"
#include "server/request_head.h"

namespace {

constexpr std::size_t kMaxTarget = 8192;

void CheckHead(std::string_view input) {
    const std::optional<std::size_t> end = server::FindHeadEnd(input);
    if (!end) return;
    FUZZ_CHECK(*end <= input.size(), "the head ends inside what was received");
    const std::string_view head = input.substr(0, *end);
    server::HttpRequest request;
    server::BodyFraming framing;
    const int status = server::ParseRequestHead(head, kMaxTarget, request, framing);
    FUZZ_CHECK(status == 0 || status == 400 || status == 414 || status == 431 || status == 501 ||
                   status == 505,
               "a refusal is one of the server's statuses");
    if (status != 0) return;
    FUZZ_CHECK(!request.method.empty(), "an accepted head has a method");
    FUZZ_CHECK(!request.target.empty() && request.target.front() == '/', "the target is under /");
    FUZZ_CHECK(request.target.size() <= kMaxTarget, "the target is within its bound");
    FUZZ_CHECK(request.headers.size() <= 100, "at most 100 header fields");
    bool length = false;
    std::string again = request.method + " " + request.target + " HTTP/1.1\r\n";
    for (const auto& [name, value] : request.headers) {
        for (char c : name) FUZZ_CHECK(!(c >= 'A' && c <= 'Z'), "header names are lower case");
        FUZZ_CHECK(value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos,
                   "a header value holds no line break or NUL");
        length = length || name == "content-length";
        again += name + ": " + value + "\r\n";
    }
    FUZZ_CHECK(!(framing.chunked && length), "a body is never framed two ways");
    again += "\r\n";

    server::HttpRequest second;
    server::BodyFraming secondFraming;
    FUZZ_CHECK(server::FindHeadEnd(again) == again.size(), "the written head ends where it ends");
    FUZZ_CHECK(server::ParseRequestHead(again, kMaxTarget, second, secondFraming) == 0,
               "an accepted head written out again is accepted");
    FUZZ_CHECK(second.method == request.method && second.target == request.target &&
                   second.path == request.path && second.query == request.query &&
                   second.headers == request.headers,
               "it reads back the same");
    FUZZ_CHECK(secondFraming.chunked == framing.chunked &&
                   secondFraming.contentLength == framing.contentLength &&
                   secondFraming.expectContinue == framing.expectContinue,
               "with the same body framing");
}

void CheckRange(std::string_view input) {
    if (input.size() < 8) return;
    std::uint64_t size = 0;
    std::memcpy(&size, input.data(), 8);
    // Small sizes too, where the edges are.
    if (input[0] & 1) size %= 4096;
    const server::RangeAnswer answer = server::AnswerRange(input.substr(8), size);
    switch (answer.kind) {
        case server::RangeAnswer::Kind::Whole:
            FUZZ_CHECK(answer.first == 0 && answer.length == size, "the whole file");
            break;
        case server::RangeAnswer::Kind::Partial:
            FUZZ_CHECK(answer.length > 0, "a partial answer sends something");
            FUZZ_CHECK(answer.first < size && answer.length <= size - answer.first,
                       "a partial answer lies inside the file");
            break;
        case server::RangeAnswer::Kind::Unsatisfiable:
            FUZZ_CHECK(answer.first == 0 && answer.length == 0, "nothing is sent");
            break;
    }
}

struct Decoded {
    server::ChunkedDecoder::Status status = server::ChunkedDecoder::Status::NeedMore;
    std::string body;
    std::size_t used = 0;  // input bytes the decoder took up to its end
};

// Feeds input in pieces of at most piece bytes (0: all at once), as a connection would: what a
// call did not use comes again in front of the next piece.
Decoded Decode(std::string_view input, std::size_t limit, std::size_t piece) {
    server::ChunkedDecoder decoder(limit);
    Decoded out;
    std::string pending;
    std::size_t offered = 0;
    while (true) {
        const std::size_t take =
            piece == 0 ? input.size() - offered : std::min(piece, input.size() - offered);
        pending.append(input.substr(offered, take));
        offered += take;
        std::size_t consumed = 0;
        out.status = decoder.Feed(pending, out.body, consumed);
        FUZZ_CHECK(consumed <= pending.size(), "never more bytes used than there were");
        FUZZ_CHECK(out.body.size() <= limit, "never past the limit");
        out.used += consumed;
        pending.erase(0, consumed);
        if (out.status != server::ChunkedDecoder::Status::NeedMore || offered == input.size())
            return out;
    }
}

void CheckChunked(std::string_view input) {
    if (input.size() < 3) return;
    const std::size_t limit = static_cast<unsigned char>(input[0]) |
                              (static_cast<std::size_t>(static_cast<unsigned char>(input[1])) << 8);
    const std::size_t piece = 1 + static_cast<unsigned char>(input[2]) % 17;
    const std::string_view body = input.substr(3);
    const Decoded whole = Decode(body, limit, 0);
    const Decoded pieces = Decode(body, limit, piece);
    FUZZ_CHECK(whole.status == pieces.status, "the same end whole or in pieces");
    if (whole.status == server::ChunkedDecoder::Status::Done) {
        FUZZ_CHECK(whole.body == pieces.body, "the same body whole or in pieces");
        FUZZ_CHECK(whole.used == pieces.used, "the same bytes used whole or in pieces");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view input = scfuzz::Text(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            CheckHead(input);
            break;
        case 1:
            CheckRange(input);
            break;
        default:
            CheckChunked(input);
            break;
    }
    return 0;
}
