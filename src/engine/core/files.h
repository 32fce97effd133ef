#pragma once
// Whole-file reading and writing (UTF-8 text or bytes) and folder operations. Nothing throws;
// failures come back as Status/Result with the system's error text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

namespace engine::files {

// Only regular files are read; a folder, a named pipe or a device in place of the file is refused
// at once (never waited on), like a file that cannot be opened.
Result<std::string> ReadText(const std::string& path);
Result<std::vector<uint8_t>> ReadBytes(const std::string& path);

// Creates or replaces the file in place (no atomicity).
Status WriteText(const std::string& path, std::string_view text);

// Replaces the file as one piece: writes a temporary file in the same folder, flushes and syncs
// it, renames it over the old one and syncs the folder. A failed write leaves the old file intact
// and removes the temporary file. Files that hold identifiers are written with mode 0600.
Status WriteAtomic(const std::string& path, std::string_view data, unsigned mode = 0644);
// True for the names of WriteAtomic's temporary files ("<name>.<16 hex digits>.part"), which a
// process killed mid-write leaves behind.
bool IsAtomicTempName(std::string_view name);

bool FileExists(const std::string& path);       // a regular file (or a link to one)
bool DirectoryExists(const std::string& path);  // a folder
bool PathExists(const std::string& path);
Status CreateDirectories(const std::string& path);
// Creates the folder where missing and makes it readable by its owner only (0700).
Status MakePrivateDirectory(const std::string& path);
Status DeleteFile(const std::string& path);
// Deletes a folder with everything in it; a missing folder is fine.
Status DeleteDirectory(const std::string& path);
// Renames; across file systems falls back to copy and delete.
Status Move(const std::string& from, const std::string& to);
Status Copy(const std::string& from, const std::string& to);
int64_t FileSize(const std::string& path);  // -1 when missing

// Names (not paths) of the regular files / folders directly inside dir, sorted.
std::vector<std::string> ListFiles(const std::string& dir);
std::vector<std::string> ListDirectories(const std::string& dir);

// dir + "/" + name (no separator doubled).
std::string Join(std::string_view dir, std::string_view name);
// The last component after the last '/'.
std::string FileName(std::string_view path);
// FileName without its last dot and what follows.
std::string FileNameWithoutExtension(std::string_view path);
std::string DirectoryName(std::string_view path);

}  // namespace engine::files
