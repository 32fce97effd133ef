#pragma once
// The smartphone-VR SDK's native head tracker library and its Java activity listener, reached
// the way the phone reaches them: plain function calls into the library, and a class looked up
// through the Java bridge.
//
// Contract IHeadTracker (both at once); the desktop stand-in (head_tracker_desktop.h) reports the
// shared head pose and a landscape phone screen, the null one (head_tracker_null.h) is a device
// without the library: no pose, no listener class. The static facades read the current world's
// implementation.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace platform {

// What the native library's Start was given.
struct HeadTrackerStartArgs {
    int width = 0;
    int height = 0;
    float xdpi = 0;
    float ydpi = 0;
};

class IHeadTracker {
  public:
    virtual ~IHeadTracker() = default;
    // --- the native library ---
    virtual void Start(const HeadTrackerStartArgs& args) = 0;
    // The head pose as a 4 x 4 matrix in row order, right-handed (x right, y up, z towards the
    // viewer). Fails while the tracker has not been started.
    virtual engine::Status GetHeadPose(float pose[16]) = 0;
    virtual bool started() const = 0;
    virtual HeadTrackerStartArgs startArgs() const = 0;
    // --- the Java bridge ---
    // Fails with the text of the Java exception when there is no such class.
    virtual engine::Status FindClass(const std::string& name) = 0;
    virtual engine::Result<std::vector<float>> CallStaticFloatArray(const std::string& className,
                                                                    const std::string& method) = 0;
    // The screen the listener reports: two side lengths in pixels, then two densities.
    virtual void SetDisplayMetrics(float side0, float side1, float density0, float density1) = 0;

    // The edition's implementation (defined by head_tracker_desktop.cpp).
    static std::unique_ptr<IHeadTracker> MakeDefault();
};

// The native library's entry points.
class NativeHeadTracker {
  public:
    using StartArgs = HeadTrackerStartArgs;
    static void Start(int width, int height, float xdpi, float ydpi);
    static engine::Status GetHeadPose(float pose[16]);
    static bool started();
    static StartArgs startArgs();
    // Back to the edition's implementation, not started.
    static void Reset();
};

// The Java bridge, as far as the head tracker needs it: a class handle with a static method
// that returns a float array.
class JavaClass {
  public:
    JavaClass() = default;
    explicit JavaClass(std::string name) : _name(std::move(name)) {}
    const std::string& name() const { return _name; }
    engine::Result<std::vector<float>> CallStaticFloatArray(const std::string& method) const;
    void Release() { _name.clear(); }
    bool valid() const { return !_name.empty(); }

  private:
    std::string _name;
};

class JavaBridge {
  public:
    // The SDK's activity-listener class.
    static constexpr const char* kActivityListener = "com.spherecast.vrsdk.VrActivityListener";
    static engine::Result<JavaClass> FindClass(const std::string& name);
    static void SetDisplayMetrics(float side0, float side1, float density0, float density1);
    // Back to the edition's implementation and its screen.
    static void Reset();
};

}  // namespace platform
