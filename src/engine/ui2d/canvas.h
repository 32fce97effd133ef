#pragma once
// A screen-space 2D interface: everything below a Canvas object is drawn over the 3D view, in
// hierarchy order (later siblings on top). Only root canvases (no canvas above them) draw and
// take pointer hits; a Canvas further down is an ordinary container.
//
// CanvasScaler, on the canvas object, turns screen pixels into canvas units:
//   ConstantPixelSize   one unit is scaleFactor pixels;
//   ScaleWithScreenSize the reference resolution is fitted to the screen by screenMatchMode:
//     MatchWidthOrHeight  logarithmic blend of the width and height ratios by matchWidthOrHeight
//                         (0 follows the width, 1 the height);
//     Expand              the smaller ratio: the whole reference layout fits on the screen;
//     Shrink              the larger ratio: the layout covers the screen.
// CanvasGroup fades and switches off a whole subtree: alpha multiplies down the tree,
// blocksRaycasts false lets pointers pass through, interactable false keeps buttons from acting.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class World;

enum class RenderMode { ScreenSpaceOverlay };

class Canvas : public Component {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Between root canvases: higher draws later (on top) and is hit first.
    int sortingOrder = 0;

    // Pixels per canvas unit (from the CanvasScaler on this object, else 1).
    float scaleFactor() const;
    // The canvas size in canvas units (the screen divided by the scale factor).
    Vec2 size() const;
    bool isRootCanvas() const;

    // Enabled root canvases of the world, lowest sortingOrder first (stable by enabling order).
    static std::vector<Canvas*> RootCanvases(World& world);
    // The same into out (cleared first), for per-frame callers that keep the vector.
    static void RootCanvases(World& world, std::vector<Canvas*>& out);

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler : public Component {
  public:
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;  // ConstantPixelSize
    Vec2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;

    // The pixels per canvas unit for a screen of this size.
    float ScaleFor(float screenWidth, float screenHeight) const;
};

class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // Product of the alphas of the enabled groups on obj and above it.
    static float AlphaOf(const GameObject& obj);
    // False when an enabled group on obj or above blocks neither (blocksRaycasts false), or
    // for interactable, when one says not interactable.
    static bool BlocksRaycasts(const GameObject& obj);
    static bool Interactable(const GameObject& obj);
};

}  // namespace engine
