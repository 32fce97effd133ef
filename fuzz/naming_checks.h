#pragma once
// The invariant of every name derived from a catalogue entry: a name the rules accept is one
// plain file name, so joining it to a folder can never reach outside that folder.
#include <optional>
#include <string>

#include "app/records/file_naming.h"
#include "fuzz_check.h"

namespace scfuzz {

inline void CheckPlainName(const std::string& name) {
    FUZZ_CHECK(!name.empty(), "an accepted name is not empty");
    FUZZ_CHECK(name != "." && name != "..", "an accepted name is not . or ..");
    FUZZ_CHECK(name.find('/') == std::string::npos, "an accepted name holds no '/'");
    FUZZ_CHECK(name.find('\\') == std::string::npos, "an accepted name holds no '\\'");
    FUZZ_CHECK(name.find('\0') == std::string::npos, "an accepted name holds no NUL");
    FUZZ_CHECK(Models::IsSafeFileName(name), "an accepted name passes the safety rule");
    auto joined = Models::SafeJoin("/cache/movie", name);
    FUZZ_CHECK(joined && *joined == "/cache/movie/" + name,
               "an accepted name joins below its folder");
}

inline void CheckDerived(const std::optional<std::string>& name) {
    if (name) CheckPlainName(*name);
}

inline void CheckEntryNames(const Models::MovieParams& entry) {
    CheckDerived(Models::ThumbFileName(entry));
    CheckDerived(Models::MovieFileName(entry));
    CheckDerived(Models::CustomMovieArchiveFileName(entry));
    CheckDerived(Models::CustomMovieDirectoryName(entry));
    auto stored = Models::StoredMovieName(entry);
    CheckDerived(stored);
    FUZZ_CHECK(stored == (entry.isCustomMovie() ? Models::CustomMovieDirectoryName(entry)
                                                : Models::MovieFileName(entry)),
               "the stored name is the movie's or the archive folder's name");
}

}  // namespace scfuzz
