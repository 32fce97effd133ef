#pragma once
// Desktop stand-ins of the smartphone-VR SDK's native head tracker library and of its Java
// activity listener, reached the way the phone reaches them: plain function calls into the
// library, and a class looked up through the Java bridge.
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace platform {

// The native library's entry points.
class NativeHeadTracker {
  public:
    static void Start(int width, int height, float xdpi, float ydpi);
    // The head pose as a 4 x 4 matrix in row order, right-handed (x right, y up, z towards the
    // viewer), from the shared head pose. Fails while the tracker has not been started.
    static engine::Status GetHeadPose(float pose[16]);
    static bool started();
    // What Start was given.
    struct StartArgs {
        int width = 0;
        int height = 0;
        float xdpi = 0;
        float ydpi = 0;
    };
    static StartArgs startArgs();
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
    static constexpr const char* ACTIVITY_LISTENER = "com.spherecast.vrsdk.VrActivityListener";
    // Fails (the text of the Java exception) for any class but the activity listener.
    static engine::Result<JavaClass> FindClass(const std::string& name);
    // The screen the listener reports: two side lengths in pixels, then two densities.
    static void SetDisplayMetrics(float side0, float side1, float density0, float density1);
    static void Reset();
};

}  // namespace platform
