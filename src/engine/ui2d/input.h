#pragma once
// Desktop input as the engine's components read it: the pointer (mouse or touch, pixels with the
// origin at the lower left), named buttons ("Fire1", "Submit", "Cancel") and named axes
// ("Horizontal", "Vertical"). The front end feeds it: BeginFrame before it hands over the
// frame's events, then the setters. "Down" and "Up" hold for the frame in which they happened.
#include <string>
#include <string_view>

#include "engine/core/transform.h"

namespace engine {

class Input {
  public:
    static constexpr int kMouseButtons = 3;

    static Vec3 mousePosition();
    static bool mousePresent();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    // -1..1; 0 for an axis nobody feeds.
    static float GetAxis(std::string_view name);

    // --- feeding (front end, scripts, tests) ---
    // Clears this frame's down and up marks; held state stays.
    static void BeginFrame();
    static void SetMousePosition(float x, float y);
    static void SetMouseButton(int button, bool down);
    static void SetButton(std::string_view name, bool down);
    static void SetAxis(std::string_view name, float value);
};

}  // namespace engine
