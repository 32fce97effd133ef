/*
 * Builds a Transfer for each request, hands it to the network worker and reads the result back by
 * polling. The factories fill in the address, file path or form body, Send shares the Transfer
 * with the worker, and from then on this side only sets the abort flag and reads. Outcome getters
 * give neutral values until the done flag is seen, because the worker may still be writing those
 * fields. Set-up such as the time-out has to come before Send.
 */
#include "engine/net/web_request.h"

#include <algorithm>

#include "engine/net/address.h"
#include "engine/net/net_worker.h"
#include "engine/net/transfer.h"

namespace engine {
namespace {

// Static, so the references that error() and text() return before completion stay valid.
const std::string EMPTY;

}  // namespace

WebRequest::WebRequest(std::shared_ptr<net::Transfer> transfer) : _transfer(std::move(transfer)) {}

WebRequest::~WebRequest() {
    // Nobody can read the outcome any more: stop the transfer instead of letting it run on.
    if (_sent && !isDone()) {
        // Set before the wake so the woken worker finds it. The worker holds its own reference, so
        // the Transfer outlives this object.
        _transfer->abortRequested.store(true);
        net::NetWorker::Wake();
    }
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    auto t = std::make_shared<net::Transfer>();
    t->url = net::EncodeAddress(url);
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(t)));
}

std::shared_ptr<WebRequest> WebRequest::GetToFile(std::string url, std::string path) {
    auto t = std::make_shared<net::Transfer>();
    t->url = net::EncodeAddress(url);
    t->filePath = std::move(path);
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(t)));
}

std::shared_ptr<WebRequest> WebRequest::PostForm(std::string url, const FormFields& fields) {
    auto t = std::make_shared<net::Transfer>();
    t->url = net::EncodeAddress(url);
    t->post = true;
    for (const auto& [name, value] : fields) {
        // The fields {a, "1&2"} and {b, ""} give "a=1%262&b=".
        if (!t->postBody.empty()) t->postBody += '&';
        t->postBody += net::EncodeComponent(name);
        t->postBody += '=';
        t->postBody += net::EncodeComponent(value);
    }
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(t)));
}

int WebRequest::InFlightCount() {
    return net::NetWorker::InFlight();
}

void WebRequest::HoldNetworkStart() {
    net::NetWorker::HoldStart(true);
}

void WebRequest::ReleaseNetworkStart() {
    net::NetWorker::HoldStart(false);
}

void WebRequest::StopNetwork() {
    net::NetWorker::Stop();
}

void WebRequest::setTimeout(double seconds) {
    if (_sent) return;
    // Rounded to the nearest millisecond: 2.5 gives 2500. Zero or less gives 0, no limit.
    _transfer->timeoutMs = seconds > 0 ? static_cast<long>(seconds * 1000.0 + 0.5) : 0;
}

void WebRequest::Send() {
    if (_sent) return;
    _sent = true;
    net::NetWorker::Submit(_transfer);
}

void WebRequest::Abort() {
    if (isDone()) return;
    if (!_sent) {
        // The worker never saw it, so the outcome can be written here.
        _sent = true;
        _transfer->networkError = true;
        _transfer->error = "Request aborted";
        // Stored last, so a reader that sees done also sees the error. The in-flight count is left
        // alone because only Submit raises it.
        _transfer->done.store(true, std::memory_order_release);
        return;
    }
    _transfer->abortRequested.store(true);
    net::NetWorker::Wake();
}

bool WebRequest::isDone() const {
    return _transfer->done.load(std::memory_order_acquire);
}

bool WebRequest::isNetworkError() const {
    return isDone() && _transfer->networkError;
}

bool WebRequest::isHttpError() const {
    // Can be true together with isNetworkError(), as when a 404 reply breaks off mid-body.
    return isDone() && _transfer->responseCode >= 400;
}

long WebRequest::responseCode() const {
    return isDone() ? _transfer->responseCode : 0;
}

const std::string& WebRequest::error() const {
    return isDone() ? _transfer->error : EMPTY;
}

const std::string& WebRequest::text() const {
    return isDone() ? _transfer->body : EMPTY;
}

std::span<const uint8_t> WebRequest::data() const {
    const std::string& body = text();
    // A view into the Transfer's body, not a copy: it must not outlive the request.
    return {reinterpret_cast<const uint8_t*>(body.data()), body.size()};
}

int64_t WebRequest::downloadedBytes() const {
    return _transfer->downloaded.load(std::memory_order_relaxed);
}

int64_t WebRequest::contentLength() const {
    return _transfer->contentLength.load(std::memory_order_relaxed);
}

float WebRequest::downloadProgress() const {
    if (isDone() && !_transfer->networkError && _transfer->responseCode < 400) return 1.0f;
    const int64_t total = contentLength();
    // Unknown (-1) and zero lengths stop here, before the division. Otherwise 300 of 1200 bytes
    // gives 0.25, and a failed request keeps its last fraction.
    if (total <= 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(static_cast<double>(downloadedBytes()) /
                                             static_cast<double>(total)));
}

const std::string& WebRequest::url() const {
    return _transfer->url;
}

}  // namespace engine
