#pragma once
// An unzip plug-in that is not there: every archive fails with a clear error and nothing is
// written.
#include "platform/unzip/zipper.h"

namespace platform {

class NullZipper : public IZipper {
  public:
    engine::Status Unzip(const std::string& zipPath, const std::string&,
                         const ZipLimits&) const override {
        return engine::Status::Fail("Cannot unpack '" + zipPath + "': no unzip on this device");
    }
};

}  // namespace platform
