/*
 * Static entry points to the world's IZipper: Unzip calls it directly, while Current returns a
 * shared pointer that keeps it alive for a worker.
 */
#include "platform/unzip/zipper.h"

#include "platform/platform_service.h"

namespace platform {

std::shared_ptr<const IZipper> Zipper::Current() {
    return SharedService<IZipper>();
}

engine::Status Zipper::Unzip(const std::string& zipPath, const std::string& dirPath) {
    return Unzip(zipPath, dirPath, ZipLimits{});
}

engine::Status Zipper::Unzip(const std::string& zipPath, const std::string& dirPath,
                             const ZipLimits& limits) {
    return Service<IZipper>().Unzip(zipPath, dirPath, limits);
}

}  // namespace platform
