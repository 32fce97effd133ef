#pragma once
// The files a run reads and compares: the source folder's movies and pictures, checked to lie
// inside it, and byte comparisons with what the content folder holds.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace publish {

// A file of the source folder that a movie uses, checked and fingerprinted.
struct SourceFile {
    std::filesystem::path path;
    std::string name;         // as the description gives it
    std::string fingerprint;  // its name, size and modification time
    std::int64_t size = 0;
};

// A file the description names: inside the source folder (also after following links), and a
// regular file. what says what it is for in the message ("the movie of harbour").
bool ResolveSource(const std::filesystem::path& source,
                   const std::filesystem::path& canonicalSource, const std::string& name,
                   const std::string& what, SourceFile& out, std::string& error);

std::string ErrorText(const std::error_code& ec);
// The whole file; ok false when it cannot be read.
std::string ReadAll(const std::filesystem::path& file, bool& ok);
bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b);
std::string Folded(std::string text);
// A folder's path without a trailing separator ("content/" -> "content"), as given otherwise.
std::filesystem::path FolderPath(const std::filesystem::path& folder);
// The extension in lower case, with its dot.
std::string LowerExtension(const std::string& name);

}  // namespace publish
