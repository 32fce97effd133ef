#pragma once
// The phone's unzip plug-in: extracts a zip archive into a folder, keeping the archive's relative
// paths. Runs on the calling thread (the application calls it from a background task). Hostile
// archives are refused as a whole: nothing is written outside the target, and no target folder
// appears unless every entry was extracted and checked.
//
// Contract IZipper; the desktop implementation (zipper_desktop.h) uses libzip, the null one
// (zipper_null.h) unpacks nothing and says so. The static facade reads the current world's
// implementation on the main thread; work on a worker takes Zipper::Current() along.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/result.h"

namespace platform {

struct ZipLimits {
    uint64_t maxTotalBytes = uint64_t{8} << 30;  // sum of the entries' uncompressed sizes
    uint64_t maxEntries = 10000;
};

class IZipper {
  public:
    virtual ~IZipper() = default;
    // Extracts into a temporary folder beside dirPath, then renames it to dirPath (replacing an
    // existing dirPath only at that point). Refused: absolute paths, ".." components (also with
    // backslashes), links and other special entries, encrypted entries, archives over the
    // limits, entries that fail their CRC or are otherwise unreadable. Safe on any thread.
    virtual engine::Status Unzip(const std::string& zipPath, const std::string& dirPath,
                                 const ZipLimits& limits) const = 0;

    // The edition's implementation (defined by zipper_desktop.cpp).
    static std::unique_ptr<IZipper> MakeDefault();
};

class Zipper {
  public:
    // The current world's implementation, to hand to a worker thread. Main thread.
    static std::shared_ptr<const IZipper> Current();
    // Main thread.
    static engine::Status Unzip(const std::string& zipPath, const std::string& dirPath);
    static engine::Status Unzip(const std::string& zipPath, const std::string& dirPath,
                                const ZipLimits& limits);
};

}  // namespace platform
