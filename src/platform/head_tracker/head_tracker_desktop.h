#pragma once
// Desktop stand-in of the native head tracker and its Java listener: the pose is the shared head
// pose (platform/vr/head_pose.h), the listener reports a landscape phone screen (portrait first,
// as the phone's listener does) unless told another.
#include "platform/head_tracker/head_tracker.h"

namespace platform {

class DesktopHeadTracker : public IHeadTracker {
  public:
    void Start(const HeadTrackerStartArgs& args) override;
    engine::Status GetHeadPose(float pose[16]) override;
    bool started() const override { return _started; }
    HeadTrackerStartArgs startArgs() const override { return _args; }
    engine::Status FindClass(const std::string& name) override;
    engine::Result<std::vector<float>> CallStaticFloatArray(const std::string& className,
                                                            const std::string& method) override;
    void SetDisplayMetrics(float side0, float side1, float density0, float density1) override;

  private:
    bool _started = false;
    HeadTrackerStartArgs _args;
    float _metrics[4] = {1080, 1920, 420.0f, 421.0f};
};

}  // namespace platform
