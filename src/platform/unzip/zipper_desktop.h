#pragma once
// Desktop unzip: libzip, streaming each entry to its file and checking its CRC and size.
#include "platform/unzip/zipper.h"

namespace platform {

class DesktopZipper : public IZipper {
  public:
    engine::Status Unzip(const std::string& zipPath, const std::string& dirPath,
                         const ZipLimits& limits) const override;
};

}  // namespace platform
