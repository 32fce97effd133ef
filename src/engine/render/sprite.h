#pragma once
// A part of a texture to draw as a picture: rect in pixels (lower-left origin), pivot normalised
// within the rect, and how many pixels make one world unit.
#include <memory>
#include <string>

#include "engine/core/transform.h"
#include "engine/render/rect.h"
#include "engine/render/texture2d.h"

namespace engine {

struct Sprite {
    std::shared_ptr<Texture2D> texture;
    Rect rect;
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    std::string name;

    // The whole texture when rect is left empty.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect = {},
                                          Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100) {
        auto s = std::make_shared<Sprite>();
        if (rect.width <= 0 || rect.height <= 0) {
            rect = texture ? Rect(0, 0, static_cast<float>(texture->width()),
                                  static_cast<float>(texture->height()))
                           : Rect();
        }
        s->name = texture ? texture->name() : std::string();
        s->texture = std::move(texture);
        s->rect = rect;
        s->pivot = pivot;
        s->pixelsPerUnit = pixelsPerUnit;
        return s;
    }

    // Size in world units.
    Vec2 worldSize() const {
        return pixelsPerUnit > 0 ? Vec2(rect.width, rect.height) / pixelsPerUnit : Vec2(0);
    }
    // Texture coordinates of the rect (0..1).
    Rect uvRect() const {
        if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0, 1, 1};
        float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
        return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
    }
};

}  // namespace engine
