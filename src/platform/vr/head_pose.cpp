/*
 * Keeps the head's rotation, yaw and pitch in one record per world; both setters write all three
 * fields, so the readers agree whichever setter ran last.
 */
#include "platform/vr/head_pose.h"

#include <algorithm>

#include "engine/core/world_services.h"

namespace platform {
namespace {

struct HeadState {
    float yaw = 0;
    float pitch = 0;
    engine::Quat rotation{1, 0, 0, 0};
};

HeadState& Head() {
    return engine::CurrentService<HeadState>();
}

}  // namespace

engine::Quat HeadPose::rotation() {
    return Head().rotation;
}

void HeadPose::SetRotation(const engine::Quat& rotation) {
    HeadState& h = Head();
    h.rotation = glm::normalize(rotation);
    const engine::Vec3 e = engine::EulerAngles(h.rotation);
    // An angle above 180 drops a full turn: 340 is stored as -20, so both angles read back signed.
    h.yaw = e.y > 180 ? e.y - 360 : e.y;
    h.pitch = e.x > 180 ? e.x - 360 : e.x;
}

void HeadPose::SetYawPitch(float yawDegrees, float pitchDegrees) {
    HeadState& h = Head();
    h.yaw = yawDegrees;
    h.pitch = std::clamp(pitchDegrees, -90.0f, 90.0f);
    h.rotation = engine::Euler(h.pitch, h.yaw, 0);
}

float HeadPose::yaw() {
    return Head().yaw;
}

float HeadPose::pitch() {
    return Head().pitch;
}

}  // namespace platform
