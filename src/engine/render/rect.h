/*
 * Stores a corner and a size, and works out the far edges and centre on each call, so changing a
 * field leaves nothing stale.
 */
#pragma once
// An axis-aligned rectangle: position of its lower-left corner and its size.
#include <glm/glm.hpp>

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float px, float py, float w, float h) : x(px), y(py), width(w), height(h) {}

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    glm::vec2 position() const { return {x, y}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // The right and top edges are excluded, so rectangles side by side do not both claim a point
    // on their shared edge. Rect(0, 0, 1, 1) contains (0, 0) but not (1, 1), and a zero width or
    // height contains nothing.
    bool Contains(const glm::vec2& p) const {
        return p.x >= x && p.y >= y && p.x < xMax() && p.y < yMax();
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
