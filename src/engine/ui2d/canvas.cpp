/*
 * Works out where 2D elements lie on the screen and which canvases and groups govern them. Each
 * world keeps a list of its enabled canvases, from which RootCanvases picks and sorts the roots.
 * Rectangles are computed from the hierarchy on every call, with nothing cached: Place climbs to
 * the root canvas and applies anchors, pivot and scale on the way back down. That result is in
 * canvas units, and ScreenRect multiplies it by the canvas's scale factor to get pixels. The
 * CanvasGroup queries walk the same parent chain.
 */
#include "engine/ui2d/canvas.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/stable_insertion_sort.h"
#include "engine/core/world.h"
#include "engine/ui2d/rect_transform.h"
#include "engine/ui2d/screen.h"

namespace engine {
namespace {

// Canvases of a world, in enabling order; a slot of the world, so they go with it.
struct CanvasList {
    std::vector<Canvas*> canvases;
};
std::vector<Canvas*>& ListFor(World& world) {
    return world.services().Get<CanvasList>().canvases;
}

}  // namespace

float CanvasScaler::ScaleFor(float screenWidth, float screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    float rw = screenWidth / referenceResolution.x;
    float rh = screenHeight / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(rw, rh);
        case ScreenMatchMode::Shrink:
            return std::max(rw, rh);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            // Blending the logarithms makes doubling and halving cancel out. A 1600x600 screen
            // with an 800x600 reference has ratios 2 and 1; at 0.5 the logs 1 and 0 blend to 0.5,
            // giving a scale of about 1.41.
            float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            float lw = std::log2(rw), lh = std::log2(rh);
            return std::pow(2.0f, lw + (lh - lw) * m);
        }
    }
}

float Canvas::scaleFactor() const {
    const CanvasScaler* scaler = gameObject().GetComponent<CanvasScaler>();
    float s = (scaler && scaler->enabled()) ? scaler->ScaleFor(static_cast<float>(Screen::width()),
                                                               static_cast<float>(Screen::height()))
                                            : 1.0f;
    // A screen with a zero side can make ScaleFor return zero or NaN. Falling back to 1 keeps
    // size() from dividing by it.
    return (std::isfinite(s) && s > 0) ? s : 1.0f;
}

Vec2 Canvas::size() const {
    float s = scaleFactor();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

bool Canvas::isRootCanvas() const {
    // The search starts at the parent, and a canvas found above counts whether or not it is
    // enabled.
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>()) return false;
    }
    return true;
}

std::vector<Canvas*> Canvas::RootCanvases(World& world) {
    std::vector<Canvas*> out;
    RootCanvases(world, out);
    return out;
}

void Canvas::RootCanvases(World& world, std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : ListFor(world)) {
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    }
    // Stability matters: canvases with equal sortingOrder stay in list order, so their layering
    // does not change between calls.
    StableInsertionSort(out.begin(), out.end(),
                        [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
}

void Canvas::OnEnable() {
    auto& list = ListFor(world());
    // The check keeps each canvas in the list once. One that is disabled and enabled again goes to
    // the end, behind its equals in sortingOrder.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Canvas::OnDisable() {
    auto& list = ListFor(world());
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

namespace {
// The live groups on one object, without the list GetComponents would allocate: asked for every
// 2D element a frame draws or casts a ray at.
template <class Fn>
void ForGroupsOn(const GameObject& obj, Fn&& fn) {
    for (const auto& c : obj.components()) {
        if (c->dead()) continue;
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get())) fn(*g);
    }
}
}  // namespace

float CanvasGroup::AlphaOf(const GameObject& obj) {
    float a = 1;
    // The walk includes obj itself. Two nested groups at 0.5 give 0.25, and a disabled group
    // leaves the product as it is.
    for (const Transform* t = &obj.transform(); t; t = t->parent()) {
        ForGroupsOn(t->gameObject(), [&](CanvasGroup& g) {
            if (g.enabled()) a *= std::clamp(g.alpha, 0.0f, 1.0f);
        });
    }
    return a;
}

bool CanvasGroup::BlocksRaycasts(const GameObject& obj) {
    for (const Transform* t = &obj.transform(); t; t = t->parent()) {
        bool blocks = true;
        ForGroupsOn(t->gameObject(), [&](CanvasGroup& g) {
            if (g.enabled() && !g.blocksRaycasts) blocks = false;
        });
        // One enabled group that lets rays through decides for everything below it; a group nearer
        // to obj cannot turn blocking back on.
        if (!blocks) return false;
    }
    return true;
}

bool CanvasGroup::Interactable(const GameObject& obj) {
    for (const Transform* t = &obj.transform(); t; t = t->parent()) {
        bool interactable = true;
        ForGroupsOn(t->gameObject(), [&](CanvasGroup& g) {
            if (g.enabled() && !g.interactable) interactable = false;
        });
        if (!interactable) return false;
    }
    return true;
}

// ---------------------------------------------------------------- RectTransform

void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        // Each canvas found replaces the one before, so the topmost wins; the result is null when
        // there is none.
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) found = c;
    }
    return found;
}

namespace {

// The rectangle already includes the scale. The scale is the signed product down the tree, which
// children need for their own sizes and offsets.
struct Placed {
    Rect rect;
    Vec2 scale{1, 1};
};

// The placed rectangle of obj in canvas units. Objects without a RectTransform between a canvas
// and an element pass their parent's rectangle through.
Placed Place(const GameObject& obj) {
    const Transform* parentT = obj.transform().parent();
    const Canvas* canvas = obj.GetComponent<Canvas>();
    // A root canvas fills the screen and ends the recursion; its own RectTransform is not
    // consulted.
    if (canvas && canvas->isRootCanvas()) {
        Vec2 s = canvas->size();
        return {Rect(0, 0, s.x, s.y), {1, 1}};
    }
    Placed parent;
    if (parentT) {
        parent = Place(parentT->gameObject());
    } else {
        // With no canvas above, the screen in pixels serves as the parent, matching the factor of
        // 1 that ScreenRect then uses.
        Vec2 s{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
        parent = {Rect(0, 0, s.x, s.y), {1, 1}};
    }
    const RectTransform* rt = obj.GetComponent<RectTransform>();
    if (!rt) return parent;

    const Rect& p = parent.rect;
    Vec2 aMin = p.position() + p.size() * rt->anchorMin;
    Vec2 aMax = p.position() + p.size() * rt->anchorMax;
    Vec2 ps = parent.scale;
    // A zero scale would divide by zero below. The size still collapses to zero, because it is
    // multiplied by the real scale afterwards.
    Vec2 safePs{ps.x != 0 ? ps.x : 1.0f, ps.y != 0 ? ps.y : 1.0f};
    // The parent's rectangle is already scaled, so its scale is divided out before sizeDelta is
    // added and comes back through s. Stretched over a parent 200 wide at scale 2, an element is
    // 100 here and 200 again once scaled.
    Vec2 size = (aMax - aMin) / safePs + rt->sizeDelta;
    Vec3 lp = obj.transform().localPosition();
    Vec3 ls = obj.transform().localScale();
    // The pivot's place between the anchors, moved by both anchoredPosition and the transform's
    // local position, in the parent's scaled units. In an 800x600 parent, centred anchors and
    // pivot with a 100x50 size put the pivot at (400, 300) and the corner at (350, 275).
    Vec2 pivotPos =
        aMin + (aMax - aMin) * rt->pivot + (rt->anchoredPosition + Vec2(lp.x, lp.y)) * ps;
    Vec2 s = ps * Vec2(ls.x, ls.y);
    Vec2 scaled = size * s;
    // With a negative scale this is the far edge: pivot 0 at x 400 and a scaled width of -100 span
    // 300 to 400.
    Vec2 min = pivotPos - rt->pivot * scaled;
    // A negative scale mirrors; keep the rectangle's size positive.
    Rect r(std::min(min.x, min.x + scaled.x), std::min(min.y, min.y + scaled.y), std::abs(scaled.x),
           std::abs(scaled.y));
    // The scale goes back with its sign, so children are mirrored too.
    return {r, s};
}

}  // namespace

Rect RectTransform::CanvasRect() const {
    return Place(gameObject()).rect;
}

Rect RectTransform::ScreenRect() const {
    Rect r = CanvasRect();
    Canvas* c = rootCanvas();
    float s = c ? c->scaleFactor() : 1.0f;
    // At a scale factor of 2, a rectangle at (10, 20) sized 100x50 becomes (20, 40) sized 200x100.
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

}  // namespace engine
