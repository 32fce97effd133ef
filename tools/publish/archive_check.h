#pragma once
// A branching movie's archive checked as the application takes it: unpacked by its own unzip
// code into a scratch folder and its manifest read and checked by its own manifest check.
#include <filesystem>
#include <optional>
#include <string>

#include "app/records/custom_movie_manifest.h"

namespace publish {

struct ArchiveVerdict {
    std::optional<Models::CustomMovieManifest> manifest;
    std::string error;  // why the application would refuse it
};

// scratch is a folder to unpack into (created and removed again).
ArchiveVerdict CheckArchive(const std::filesystem::path& archive,
                            const std::filesystem::path& scratch);

// The rules the player adds to the manifest check: a kind it knows, and each section's
// successors either none or two existing sections. Empty when the manifest passes.
std::string ManifestPlayProblem(const Models::CustomMovieManifest& manifest);

}  // namespace publish
