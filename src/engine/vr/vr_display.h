#pragma once
// What the renderer shows and how: mono or side-by-side stereo with the lens pass, the eye-texture
// scale, and the viewer's optics. The VR layer sets it; the GL front end reads it every frame.
// Plain data, no GL.
namespace engine {

// Optics of a cardboard-style viewer, lengths in metres. The lens pass maps a point on the screen
// at tangent-angle t from the lens axis to t * (1 + k1 r^2 + k2 r^4), r = |t|, as the eye sees it.
struct ViewerParams {
    float k1 = 0.34f;
    float k2 = 0.55f;
    float interLensDistance = 0.064f;
    float screenToLensDistance = 0.039f;
    // Half-angle (degrees) the lens lets the eye see, horizontally and vertically.
    float fieldOfView = 60.0f;
    // The desktop has no phone to measure: the window stands for a 5-inch phone held sideways.
    float screenWidth = 0.110f;
    float screenHeight = 0.062f;
    // Distance between the eyes in the scene (world units).
    float eyeSeparation = 0.064f;
};

struct RenderOutput {
    bool stereo = false;
    // Eye textures are (window width / 2, window height) times this.
    float eyeTextureScale = 1.0f;
    ViewerParams viewer;
};

class VrDisplay {
  public:
    static const RenderOutput& output();
    static void SetStereo(bool on);
    static bool stereo() { return output().stereo; }
    // Non-positive or non-finite scales are ignored; very large ones are capped at 4.
    static void SetEyeTextureScale(float scale);
    static float eyeTextureScale() { return output().eyeTextureScale; }
    static void SetViewer(const ViewerParams& viewer);
    static const ViewerParams& viewer() { return output().viewer; }
};

}  // namespace engine
