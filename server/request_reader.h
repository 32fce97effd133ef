#pragma once
// One connection's received bytes turned into requests, within the connection's limits.

#include <memory>
#include <string>
#include <string_view>

#include "server/chunked_body.h"
#include "server/connection_loop.h"
#include "server/http_message.h"
#include "server/request_head.h"

namespace server {

// Turns the bytes one connection receives into its requests, one at a time, and refuses a
// request as soon as it passes a limit: a target, head or body too large, or a malformed head
// or chunked body. Bytes after a complete request stay for the next one (pipelining).
class RequestReader {
  public:
    enum class Step {
        NeedMore,  // nothing to do until more bytes arrive
        HeadDone,  // the head is read and a body follows; Advance again
        Complete,  // request() is whole
        Refused,   // refusal() is the status to answer with
    };

    explicit RequestReader(const ConnectionLimits& limits) : _limits(limits) {}

    void Append(std::string_view bytes) { _in.append(bytes); }
    Step Advance();

    HttpRequest& request() { return _request; }
    int refusal() const { return _refusal; }
    // The client sent "Expect: 100-continue" and waits for it before sending the body.
    bool WantsContinue() const { return _inBody && _framing.expectContinue && _in.empty(); }
    bool HasInput() const { return !_in.empty(); }

    // Starts on the next request; bytes already received stay.
    void Next();
    void DropInput() { _in.clear(); }

  private:
    Step ReadHead();
    Step ReadBody();
    Step Refuse(int status) {
        _refusal = status;
        return Step::Refused;
    }

    const ConnectionLimits& _limits;
    std::string _in;
    HttpRequest _request;
    BodyFraming _framing;
    std::unique_ptr<ChunkedDecoder> _chunked;
    bool _inBody = false;
    int _refusal = 0;
};

}  // namespace server
