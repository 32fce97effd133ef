#pragma once
// Starts the smartphone-VR SDK's native head tracker directly, polls its head pose at the fixed
// physics rate and publishes the head orientation as gyroRotation. Nothing else reads it; the
// rigs take the head rotation from the VR layer.
#include <array>

#include "engine/core/component.h"
#include "engine/core/result.h"
#include "engine/core/transform.h"

namespace CameraSet {

// The SDK's mutable pose.
struct MutablePose3D {
    engine::Vec3 position{0};
    engine::Quat orientation{1, 0, 0, 0};
    // Takes a right-handed 4 x 4 matrix (element [row][column]) into left-handed scene coordinates.
    void SetRightHanded(const std::array<std::array<float, 4>, 4>& matrix);
};

class AndroidGyro : public engine::Component {
  public:
    struct DisplayMetrics {
        int width = 0;
        int height = 0;
        float xdpi = 0;
        float ydpi = 0;
    };

    const engine::Quat& gyroRotation() const { return _gyroRotation; }
    // Landscape always: the larger side is the width.
    static engine::Result<DisplayMetrics> GetDisplayMetrics();

    const MutablePose3D& pose() const { return headPose; }

  protected:
    void Start() override;
    void FixedUpdate() override;

  private:
    MutablePose3D headPose;
    float headData[16] = {};
    std::array<std::array<float, 4>, 4> headView{};
    engine::Quat _gyroRotation{1, 0, 0, 0};
    bool _started = false;
};

}  // namespace CameraSet
