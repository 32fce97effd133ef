// The request head parser and the chunked body decoder on their own: the cases that the
// connection tests reach only one at a time, and every way a body can be split into reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/chunked_body.h"
#include "server/request_head.h"
#include "server/request_reader.h"

namespace servertest {
namespace {

using server::ChunkedDecoder;

// The consumed count is the number of input bytes the decoder took over all calls, framing
// included, so it differs from the length of the body.
struct Decoded {
    ChunkedDecoder::Status status;
    std::string body;
    std::size_t consumed = 0;
};

// Feeds the bytes in pieces of the given size, as reads from a socket would.
Decoded DecodeInPieces(const std::string& bytes, std::size_t piece, std::size_t limit = 100) {
    ChunkedDecoder decoder(limit);
    Decoded result{ChunkedDecoder::Status::NeedMore, {}, 0};
    std::size_t at = 0;
    // Stops at the first status other than NeedMore, or when the input runs out, in which case
    // NeedMore is the result. The last piece may be shorter than the others, since substr stops at
    // the end of the bytes.
    while (at < bytes.size() && result.status == ChunkedDecoder::Status::NeedMore) {
        std::string_view next = std::string_view(bytes).substr(at, piece);
        std::size_t consumed = 0;
        // The same body string goes into every call and the decoder adds to it, so data from a
        // chunk that spans several pieces joins up in order.
        result.status = decoder.Feed(next, result.body, consumed);
        at += consumed;
        // A decoder that asks for more while leaving bytes unread could be offered the same bytes
        // forever. Leaving the loop turns that into a failed expectation in place of a hanging
        // test.
        if (consumed < next.size() && result.status == ChunkedDecoder::Status::NeedMore) break;
    }
    result.consumed = at;
    return result;
}

TEST(ChunkedDecoder, DecodesTheSameWhateverTheReadsAre) {
    struct Case {
        std::string bytes;
        ChunkedDecoder::Status status;
        std::string body;
    };
    using S = ChunkedDecoder::Status;
    // Sizes are hexadecimal: A is 10 bytes, and 65 is 101, one past the limit of 100. In the last
    // case 32 and 33 stand for 50 and 51 bytes, so each chunk fits alone but the sum of 101 does
    // not, and the first chunk's data has already been delivered when the second size is refused.
    const std::vector<Case> cases = {
        {"5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", S::Done, "hello world"},
        {"A;name=value\r\n0123456789\r\n0\r\n\r\n", S::Done, "0123456789"},
        {"3\r\nabc\r\n0\r\nX-Trailer: 1\r\n\r\n", S::Done, "abc"},
        {"3\nabc\n0\n\n", S::Done, "abc"},
        {"0\r\n\r\n", S::Done, ""},
        {"5\r\nhel", S::NeedMore, "hel"},
        {"zz\r\n", S::Malformed, ""},
        {"\r\n", S::Malformed, ""},
        {"3\r\nabcX\r\n", S::Malformed, "abc"},
        // Refused before the data is read: the size alone passes the limit of 100.
        {"65\r\n", S::TooLarge, ""},
        {"ffffffffffffffffffff\r\n", S::TooLarge, ""},
        // Several chunks that add up to more than the limit.
        {"32\r\n" + std::string(50, 'a') + "\r\n33\r\n", S::TooLarge, std::string(50, 'a')},
    };
    for (const Case& c : cases) {
        // Pieces of one byte split every CRLF and every size of several digits, while the full
        // length delivers everything in a single call. Status and body must not depend on the
        // split, even for the refused inputs.
        for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, c.bytes.size()}) {
            SCOPED_TRACE(c.bytes + " in pieces of " + std::to_string(piece));
            Decoded decoded = DecodeInPieces(c.bytes, piece);
            EXPECT_EQ(decoded.status, c.status);
            EXPECT_EQ(decoded.body, c.body);
        }
    }
}

// The piece of 1000 is larger than the whole input, so the decoder sees the following request in
// the same call. It must stop after the 12 bytes of the chunked body, or a pipelined request would
// lose its beginning.
TEST(ChunkedDecoder, LeavesTheNextRequestUnread) {
    const std::string body = "2\r\nok\r\n0\r\n\r\n";
    Decoded decoded = DecodeInPieces(body + "GET / HTTP/1.1\r\n\r\n", 1000);
    EXPECT_EQ(decoded.status, ChunkedDecoder::Status::Done);
    EXPECT_EQ(decoded.consumed, body.size());
}

TEST(RequestHead, ReadsTargetQueryHeadersAndKeepAlive) {
    struct Case {
        std::string head;
        bool keepAlive;
    };
    // HTTP/1.1 keeps the connection unless told to close, and HTTP/1.0 closes it unless told to
    // keep it. The option is matched without regard to case and also inside a comma-separated
    // list, as in "Upgrade, Close".
    const std::vector<Case> cases = {
        {"GET /a HTTP/1.1\r\n\r\n", true},
        {"GET /a HTTP/1.1\r\nConnection: close\r\n\r\n", false},
        {"GET /a HTTP/1.1\r\nConnection: Upgrade, Close\r\n\r\n", false},
        {"GET /a HTTP/1.0\r\n\r\n", false},
        {"GET /a HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        // Both outputs are new for each case, so a keepAlive value left by the previous head
        // cannot make this one pass.
        server::HttpRequest request;
        server::BodyFraming framing;
        EXPECT_EQ(server::ParseRequestHead(c.head, 2048, request, framing), 0);
        EXPECT_EQ(request.keepAlive, c.keepAlive);
    }

    server::HttpRequest request;
    server::BodyFraming framing;
    ASSERT_EQ(
        server::ParseRequestHead("POST /thumb/a%20b.png?language=en&x=a+b%2Bc&flag HTTP/1.1\r\n"
                                 "Host: t\r\nCONTENT-length:  12 \r\nExpect: 100-continue\r\n\r\n",
                                 2048, request, framing),
        0);
    EXPECT_EQ(request.method, "POST");
    // The target stays exactly as sent, while the path loses the query and is decoded. In the
    // parameter x the plain + becomes a space and %2B becomes a plus, giving "a b+c".
    EXPECT_EQ(request.target, "/thumb/a%20b.png?language=en&x=a+b%2Bc&flag");
    EXPECT_EQ(request.path, "/thumb/a b.png");
    EXPECT_EQ(request.Param("language"), "en");
    EXPECT_EQ(request.Param("x"), "a b+c");
    EXPECT_TRUE(request.HasParam("flag"));
    ASSERT_NE(request.Header("content-length"), nullptr);
    // The header was sent as CONTENT-length with spaces around the value: lookup ignores case, and
    // the spaces are trimmed before the number is read.
    EXPECT_EQ(*request.Header("content-length"), "12");
    EXPECT_EQ(framing.contentLength, 12U);
    EXPECT_TRUE(framing.expectContinue);
    EXPECT_FALSE(framing.chunked);
}

// The result is the offset just past the blank line, where a body would begin: 14 + 2 + 7 + 2 + 2
// = 27 with CRLF, and 14 + 1 + 7 + 1 + 1 = 24 with bare line feeds. Without a blank line there is
// no end yet.
TEST(RequestHead, FindsTheEndOfAHead) {
    EXPECT_EQ(server::FindHeadEnd("GET / HTTP/1.1\r\nHost: a\r\n\r\nrest"), 27U);
    EXPECT_EQ(server::FindHeadEnd("GET / HTTP/1.1\nHost: a\n\nrest"), 24U);
    EXPECT_EQ(server::FindHeadEnd("GET / HTTP/1.1\r\nHost: a\r\n"), std::nullopt);
}

TEST(FormFields, DecodesPairsInOrder) {
    // A key may repeat, may have an empty value or may have no equals sign at all, and still
    // counts as a field. An escape that is not hexadecimal, such as %zz, is kept literally.
    auto fields = server::ParseFormFields("uid=a%2Fb&empty=&bare&uid=second&sp=x+y&bad=%zz");
    ASSERT_EQ(fields.count("uid"), 2U);
    EXPECT_EQ(fields.find("uid")->second, "a/b");  // the first one sent
    EXPECT_EQ(fields.find("empty")->second, "");
    EXPECT_EQ(fields.count("bare"), 1U);
    EXPECT_EQ(fields.find("sp")->second, "x y");
    EXPECT_EQ(fields.find("bad")->second, "%zz");
}

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

using Step = server::RequestReader::Step;

TEST(RequestReader, ReadsPipelinedRequestsOneAtATime) {
    server::ConnectionLimits limits;
    server::RequestReader reader(limits);
    // The input holds a stray CRLF that has to be skipped, one whole request, and a second one
    // with only two of its three body bytes.
    reader.Append("\r\nGET /a HTTP/1.1\r\n\r\nPOST /b HTTP/1.1\r\nContent-Length: 3\r\n\r\nab");
    EXPECT_EQ(reader.Advance(), Step::Complete);
    EXPECT_EQ(reader.request().path, "/a");
    reader.Next();
    // A request with a body stops once at HeadDone before its body is read, whereas the GET above,
    // having none, went straight to Complete.
    EXPECT_EQ(reader.Advance(), Step::HeadDone);
    EXPECT_EQ(reader.Advance(), Step::NeedMore);
    // Only the c belongs to the body. The rest starts a third request and must survive Next, which
    // is what HasInput confirms below.
    reader.Append("cGET");
    EXPECT_EQ(reader.Advance(), Step::Complete);
    EXPECT_EQ(reader.request().body, "abc");
    reader.Next();
    EXPECT_TRUE(reader.HasInput());
    EXPECT_EQ(reader.Advance(), Step::NeedMore);
}

TEST(RequestReader, RefusesAsSoonAsALimitIsPassed) {
    server::ConnectionLimits limits;
    struct Case {
        std::string bytes;
        int status;
    };
    // Hexadecimal 4001 is 16385, so the last two cases announce the same body size, once by
    // Content-Length and once by a chunk size. Neither sends any data: the announcement alone must
    // be enough for the refusal.
    const std::vector<Case> cases = {
        // No line end yet, but the target is already too long.
        {"GET /" + std::string(3000, 'x'), 414},
        // No blank line yet, but the head is already too large.
        {"GET / HTTP/1.1\r\n" + std::string(17000, 'h'), 431},
        {"POST / HTTP/1.1\r\nContent-Length: 16385\r\n\r\n", 413},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n4001\r\n", 413},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 60));
        server::RequestReader reader(limits);
        reader.Append(c.bytes);
        Step step = reader.Advance();
        // A body that is too large may be refused with the head or on the step after it, so a
        // HeadDone is followed by one more Advance.
        if (step == Step::HeadDone) step = reader.Advance();
        EXPECT_EQ(step, Step::Refused);
        EXPECT_EQ(reader.refusal(), c.status);
    }
}

}  // namespace
}  // namespace servertest
