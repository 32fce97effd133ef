/*
 * Loads clips and textures by asset name through a cache held by the current world. A request
 * tries the cache, then AssetPath, which checks the name and builds the path, then the file; only
 * a successful load is stored. The cache shares ownership, so clearing it leaves assets still held
 * elsewhere alive.
 */
#include "engine/audio/resources.h"

#include <map>

#include "engine/audio/audio_clip.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/world_services.h"
#include "engine/render/texture2d.h"

namespace engine {
namespace {
// The cache is a slot of the world that filled it, so each run (and each test) starts clean.
struct Cache {
    // std::less<> lets find() take a string_view without building a std::string.
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures;
};
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& Clips() {
    return CurrentService<Cache>().clips;
}
std::map<std::string, std::shared_ptr<Texture2D>, std::less<>>& Textures() {
    return CurrentService<Cache>().textures;
}

// Checks whole parts between slashes, so "a..b/c" passes and "a/../b" is refused.
bool SafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The loop ends because start moves past size() after the last part: for "ab", end is 2 and
    // start becomes 3.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part == ".." || part == ".") return false;
        start = end + 1;
    }
    return true;
}
}  // namespace

std::string Resources::AssetPath(std::string_view name, std::string_view extension) {
    if (!SafeName(name)) return {};
    std::string path = files::Join(Application::assetsPath(), name);
    // An extension already there is not doubled: "a.png" with ".png" stays, but with ".jpg" it
    // becomes "a.png.jpg".
    if (!path.ends_with(extension)) path += extension;
    return path;
}

std::shared_ptr<AudioClip> Resources::LoadAudioClip(std::string_view name) {
    auto& cache = Clips();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::string path = AssetPath(name, ".wav");
    if (path.empty()) return nullptr;
    auto clip = AudioClip::LoadWav(path);
    // Misses are not cached: the file may appear later.
    if (clip) cache.emplace(std::string(name), clip);
    return clip;
}

std::shared_ptr<Texture2D> Resources::LoadTexture(std::string_view name) {
    auto& cache = Textures();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    // The order decides: a.png wins over a.jpg. A file that cannot be read or decoded gives way to
    // the next extension.
    for (std::string_view ext : {".png", ".jpg", ".jpeg"}) {
        std::string path = AssetPath(name, ext);
        // A refused name is refused whatever the extension, so trying the others is pointless.
        if (path.empty()) return nullptr;
        if (!files::FileExists(path)) continue;
        auto bytes = files::ReadBytes(path);
        if (!bytes) continue;
        auto tex = Texture2D::LoadImage(bytes.value(), files::FileNameWithoutExtension(path));
        if (!tex) continue;
        cache.emplace(std::string(name), tex);
        return tex;
    }
    return nullptr;
}

void Resources::ClearCache() {
    Clips().clear();
    Textures().clear();
}

}  // namespace engine
