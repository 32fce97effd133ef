#pragma once
// State of one transfer, shared by its WebRequest (main thread) and the network worker.
// The worker writes the outcome fields, then publishes them with `done` (release); the main
// thread reads them only after seeing `done` (acquire). The counters are atomics so they can be
// polled while the transfer runs.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace engine::net {

struct Transfer {
    // Set up by the creating thread before the transfer is handed to the worker.
    std::string url;
    std::string filePath;  // empty: the body stays in memory
    bool post = false;
    long timeoutMs = 0;  // whole request; 0 for none
    std::string postBody;

    // Polled while running.
    std::atomic<bool> done{false};
    std::atomic<bool> abortRequested{false};
    std::atomic<int64_t> downloaded{0};
    std::atomic<int64_t> contentLength{-1};

    // Outcome, valid once done.
    long responseCode = 0;
    bool networkError = false;
    std::string error;
    std::string body;

    // Worker-only bookkeeping.
    void* easy = nullptr;  // CURL*
    int fd = -1;
    bool sawFirstByte = false;
    bool discardToFile = false;           // an error reply is not written into the movie file
    std::string localError;               // why our own write callback stopped the transfer
    std::array<char, 256> errorBuffer{};  // libcurl's detailed error text (CURL_ERROR_SIZE)
};

}  // namespace engine::net
