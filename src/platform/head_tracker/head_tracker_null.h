#pragma once
// A phone without the SDK's head tracker: the library starts but never has a pose, and the
// listener class cannot be found.
#include "engine/core/format.h"
#include "platform/head_tracker/head_tracker.h"

namespace platform {

class NullHeadTracker : public IHeadTracker {
  public:
    void Start(const HeadTrackerStartArgs& args) override {
        _started = true;
        _args = args;
    }
    engine::Status GetHeadPose(float*) override {
        return engine::Status::Fail("no head tracker on this device");
    }
    bool started() const override { return _started; }
    HeadTrackerStartArgs startArgs() const override { return _args; }
    engine::Status FindClass(const std::string& name) override {
        return engine::Status::Fail(engine::Fmt("java.lang.ClassNotFoundException: {0}", name));
    }
    engine::Result<std::vector<float>> CallStaticFloatArray(const std::string& className,
                                                            const std::string&) override {
        return engine::Result<std::vector<float>>::Fail(
            engine::Fmt("java.lang.ClassNotFoundException: {0}", className));
    }
    void SetDisplayMetrics(float, float, float, float) override {}

  private:
    bool _started = false;
    HeadTrackerStartArgs _args;
};

}  // namespace platform
