#include "app/ui/movie_list/thumbnail_textures.h"

namespace UI {

int64_t ThumbnailTextures::Bytes(const engine::Texture2D& texture) {
    return static_cast<int64_t>(texture.width()) * texture.height() *
           engine::BytesPerPixel(texture.format());
}

void ThumbnailTextures::setCapacity(int64_t bytes) {
    _capacity = bytes;
    Trim();
}

std::shared_ptr<engine::Texture2D> ThumbnailTextures::Find(const std::string& path) {
    auto it = _byPath.find(path);
    if (it == _byPath.end()) return nullptr;
    _entries.splice(_entries.begin(), _entries, it->second);
    return it->second->texture;
}

void ThumbnailTextures::Put(const std::string& path, std::shared_ptr<engine::Texture2D> texture) {
    if (!texture) return;
    if (auto it = _byPath.find(path); it != _byPath.end()) {
        _bytes -= it->second->bytes;
        _entries.erase(it->second);
        _byPath.erase(it);
    }
    const int64_t bytes = Bytes(*texture);
    _entries.push_front({path, std::move(texture), bytes});
    _byPath[path] = _entries.begin();
    _bytes += bytes;
    Trim();
}

void ThumbnailTextures::Hold(std::unordered_set<std::string> paths) {
    _held = std::move(paths);
    Trim();
}

void ThumbnailTextures::Clear() {
    _entries.clear();
    _byPath.clear();
    _bytes = 0;
}

void ThumbnailTextures::Trim() {
    // From the least recent end; held ones are stepped over.
    auto it = _entries.end();
    while (_bytes > _capacity && it != _entries.begin()) {
        --it;
        if (_held.contains(it->path)) continue;
        _bytes -= it->bytes;
        _byPath.erase(it->path);
        it = _entries.erase(it);
    }
}

}  // namespace UI
