/*
 * Both facades, the native library and the Java bridge, talk to the same IHeadTracker service, so
 * they share its state. A class handle from FindClass carries only a name, which is passed back to
 * the service with each method call.
 */
#include "platform/head_tracker/head_tracker.h"

#include "platform/platform_service.h"

namespace platform {

void NativeHeadTracker::Start(int width, int height, float xdpi, float ydpi) {
    Service<IHeadTracker>().Start(StartArgs{width, height, xdpi, ydpi});
}

engine::Status NativeHeadTracker::GetHeadPose(float pose[16]) {
    return Service<IHeadTracker>().GetHeadPose(pose);
}

bool NativeHeadTracker::started() {
    return Service<IHeadTracker>().started();
}

NativeHeadTracker::StartArgs NativeHeadTracker::startArgs() {
    return Service<IHeadTracker>().startArgs();
}

void NativeHeadTracker::Reset() {
    engine::CurrentService<ServiceSlot<IHeadTracker>>().impl.reset();
}

engine::Result<std::vector<float>> JavaClass::CallStaticFloatArray(
    const std::string& method) const {
    // A default-constructed or released handle has an empty name and fails here, before the
    // service is asked.
    if (!valid())
        return engine::Result<std::vector<float>>::Fail(
            "java.lang.IllegalStateException: released class");
    return Service<IHeadTracker>().CallStaticFloatArray(_name, method);
}

engine::Result<JavaClass> JavaBridge::FindClass(const std::string& name) {
    if (engine::Status found = Service<IHeadTracker>().FindClass(name); !found)
        return engine::Result<JavaClass>::Fail(found.error());
    return JavaClass(name);
}

void JavaBridge::SetDisplayMetrics(float side0, float side1, float density0, float density1) {
    Service<IHeadTracker>().SetDisplayMetrics(side0, side1, density0, density1);
}

// Also forgets Start and its arguments, since one implementation holds the tracker and the screen
// metrics together.
void JavaBridge::Reset() {
    NativeHeadTracker::Reset();
}

}  // namespace platform
