// The rules that turn a catalogue entry's paths into file and folder names on the device.
// Input: the entry's thumb, movie and archive paths separated by 0xFF bytes (never part of valid
// UTF-8, so any path text can be expressed); a leading 'C' marks a branching movie.
#include <vector>

#include "fuzz_check.h"
#include "naming_checks.h"

namespace {

std::vector<std::string> Split(std::string_view text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\xff', start);
        if (end == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

void CheckPathRules(const std::string& path) {
    const std::string name = Models::PathFileName(path);
    FUZZ_CHECK(name.find('/') == std::string::npos, "a file name holds no '/'");
    FUZZ_CHECK(path.size() >= name.size() &&
                   path.compare(path.size() - name.size(), name.size(), name) == 0,
               "a file name ends its path");
    const std::string stem = Models::PathFileNameWithoutExtension(path);
    FUZZ_CHECK(name.compare(0, stem.size(), stem) == 0, "dropping the extension keeps the start");
    if (Models::IsSafeFileName(name)) scfuzz::CheckPlainName(name);
    if (Models::IsSafeFileName(stem)) scfuzz::CheckPlainName(stem);
    auto joined = Models::SafeJoin("/data", path);
    if (joined) scfuzz::CheckPlainName(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scfuzz::QuietLog();
    std::string_view text = scfuzz::Text(data, size);
    const bool custom = !text.empty() && text.front() == 'C';
    if (custom) text.remove_prefix(1);

    std::vector<std::string> parts = Split(text);
    parts.resize(3);
    Models::MovieParams entry;
    entry.thumb = parts[0];
    entry.movie = parts[1];
    entry.archive = parts[2];
    entry.content_type = custom ? "tallowby2018" : "";
    scfuzz::CheckEntryNames(entry);

    // The whole input as every path at once.
    Models::MovieParams whole;
    whole.thumb = whole.movie = whole.archive = std::string(text);
    whole.content_type = entry.content_type;
    scfuzz::CheckEntryNames(whole);

    for (const std::string& p : parts) CheckPathRules(p);
    CheckPathRules(std::string(text));
    return 0;
}
