#pragma once
// The size of the view in pixels. The window sets it on every resize; headless runs keep the
// default window size, so layout and the look pointer behave the same with and without a window.
namespace engine {

class Screen {
  public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    static int width();
    static int height();
    // Sizes below 1 pixel are raised to 1.
    static void SetSize(int width, int height);
};

}  // namespace engine
