#pragma once
// Every scene controller: the component on the root of a scene template.
namespace engine {
class GameObject;
}

namespace Interface {

class IScene {
  public:
    virtual ~IScene() = default;
    // The scene object that carries the controller. A component implements it as
    //   engine::GameObject& gameObject() const override { return Component::gameObject(); }
    virtual engine::GameObject& gameObject() const = 0;
};

}  // namespace Interface
