#pragma once
// spherecast-publish check CONTENT: what the application would meet in a content folder, file by
// file, whoever made the folder.
#include <filesystem>
#include <string>
#include <vector>

namespace publish {

struct CheckRow {
    std::string file;   // relative to the content folder
    std::string check;  // what was looked at
    bool ok = true;
    std::string detail;  // the fault, or what was found
};

struct CheckReport {
    std::vector<CheckRow> rows;
    bool ok() const;
    int faults() const;
};

CheckReport CheckContent(const std::filesystem::path& content, unsigned threads = 0);

// The rows as a table for a terminal, faults marked.
std::string FormatTable(const CheckReport& report);

}  // namespace publish
