#pragma once
// Small builders for 2D interface templates: an element with its rectangle, an image, a label.
// Positions and sizes are in layout units of the 1920 x 1080 reference layout.
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/ui2d/graphic.h"
#include "engine/ui2d/rect_transform.h"

namespace Art {

// An element centred on its parent's middle at `at`, of `size`.
engine::GameObject* Element(engine::World& world, const std::string& name,
                            engine::GameObject* parent, engine::Vec2 size,
                            engine::Vec2 at = {0, 0});
// An element stretched over its whole parent.
engine::GameObject* Stretched(engine::World& world, const std::string& name,
                              engine::GameObject* parent);
engine::Image* AddImage(engine::GameObject* obj, std::shared_ptr<engine::Texture2D> texture,
                        const engine::Color& colour = engine::Color::white);
engine::Text* AddLabel(engine::GameObject* obj, const std::string& text, int fontSize,
                       const engine::Color& colour,
                       engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);

}  // namespace Art
