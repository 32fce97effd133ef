#pragma once
// Shared pieces of the fuzz targets: the invariant check (aborts, so both libFuzzer and the
// standalone driver report the input) and the record round trip every JSON target runs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/json_record.h"
#include "engine/core/log.h"

namespace scfuzz {

[[noreturn]] inline void Broken(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

#define FUZZ_CHECK(cond, what)                                   \
    do {                                                         \
        if (!(cond)) ::scfuzz::Broken(what, __FILE__, __LINE__); \
    } while (0)

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The log echoes to standard error by default; thousands of lines a second would drown the
// fuzzer's own output and slow it down.
inline void QuietLog() {
    static const bool once = [] {
        engine::Log::SetConsole(false);
        return true;
    }();
    (void)once;
}

// A record that was read must write out and read back as the same record, and writing it
// again must give the same text (what the app saves is what it loads next time).
template <class T>
void CheckRoundTrip(const T& record) {
    const std::string once = engine::json::WriteRecord(record);
    auto again = engine::json::ReadRecord<T>(once);
    FUZZ_CHECK(again.ok(), "a written record reads back");
    FUZZ_CHECK(engine::json::WriteRecord(again.value()) == once, "a record survives a round trip");
    const std::string indented = engine::json::WriteRecord(record, 2);
    auto fromIndented = engine::json::ReadRecord<T>(indented);
    FUZZ_CHECK(fromIndented.ok(), "an indented record reads back");
    FUZZ_CHECK(engine::json::WriteRecord(fromIndented.value()) == once,
               "indenting does not change the record");
}

}  // namespace scfuzz
