/*
 * Creates interface objects with a rectangle and puts graphics on them. Element and Stretched make
 * the object; AddImage and AddLabel then add an image or a text to an object that exists already.
 */
#include "app/templates/ui2d_builders.h"

namespace Art {

engine::GameObject* Element(engine::World& world, const std::string& name,
                            engine::GameObject* parent, engine::Vec2 size, engine::Vec2 at) {
    engine::GameObject* obj = world.CreateObject(name, parent ? &parent->transform() : nullptr);
    auto* rt = obj->AddComponent<engine::RectTransform>();
    // With both anchors at the parent's middle, sizeDelta is the full size and anchoredPosition
    // the offset from that middle.
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = size;
    rt->anchoredPosition = at;
    return obj;
}

engine::GameObject* Stretched(engine::World& world, const std::string& name,
                              engine::GameObject* parent) {
    engine::GameObject* obj = world.CreateObject(name, parent ? &parent->transform() : nullptr);
    obj->AddComponent<engine::RectTransform>()->StretchToParent();
    return obj;
}

engine::Image* AddImage(engine::GameObject* obj, std::shared_ptr<engine::Texture2D> texture,
                        const engine::Color& colour) {
    auto* image = obj->AddComponent<engine::Image>();
    // A null texture leaves the sprite unset.
    if (texture) image->sprite = engine::Sprite::Create(std::move(texture));
    image->color = colour;
    return image;
}

engine::Text* AddLabel(engine::GameObject* obj, const std::string& text, int fontSize,
                       const engine::Color& colour, engine::TextAnchor alignment) {
    auto* label = obj->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = colour;
    label->alignment = alignment;
    // A label lying over a button must not take the touches meant for it.
    label->raycastTarget = false;
    return label;
}

}  // namespace Art
