#pragma once
// The object templates ("Prefabs/..."): factories registered by name that build a GameObject
// tree in code. Instantiating runs the factory inside an awake batch, so every component of the
// tree wakes up after the whole tree exists. Templates are registered in the current world and
// go with it.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class World;

class Templates {
  public:
    using Factory = std::function<GameObject*(World&)>;

    static void Register(const std::string& path, Factory factory);
    static bool Exists(const std::string& path);
    static std::vector<std::string> Names();
    static void Unregister(const std::string& path);

    // Builds the template now; null when no template has that path.
    static GameObject* Instantiate(const std::string& path);
    // Builds it on a later frame and calls back on the main thread (with null when missing).
    static void InstantiateAsync(const std::string& path, std::function<void(GameObject*)> done);
};

}  // namespace engine
