#pragma once
// Packed assets by name, as the app asks for them: "Sounds/se_click" is
// <assets>/Sounds/se_click.wav. Loaded once and cached by name until the world shuts down; null
// when missing or unreadable. Names are confined to the assets folder ("..", absolute paths and
// backslashes are refused).
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AudioClip;
class Texture2D;

class Resources {
  public:
    static std::shared_ptr<AudioClip> LoadAudioClip(std::string_view name);
    // .png, .jpg or .jpeg.
    static std::shared_ptr<Texture2D> LoadTexture(std::string_view name);
    static void ClearCache();

    // The full path of an asset name with the given extension, or empty when the name is refused.
    static std::string AssetPath(std::string_view name, std::string_view extension);
};

}  // namespace engine
