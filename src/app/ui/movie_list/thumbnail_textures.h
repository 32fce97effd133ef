#pragma once
// The movie list's decoded thumbnails, bounded in bytes: the least recently used go first once
// the bound is passed, except those of the pages held (the page shown and its neighbours). A
// texture that goes is released with its GPU copy once no material shows it; showing it again
// decodes it again.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/render/texture2d.h"

namespace UI {

class ThumbnailTextures {
  public:
    // About 28 thumbnails of 512 x 288: some five pages besides the three held.
    static constexpr int64_t kDefaultBytes = int64_t{16} << 20;

    explicit ThumbnailTextures(int64_t capacityBytes = kDefaultBytes) : _capacity(capacityBytes) {}

    void setCapacity(int64_t bytes);
    int64_t capacity() const { return _capacity; }
    // The texture kept for path (now the most recent), or null.
    std::shared_ptr<engine::Texture2D> Find(const std::string& path);
    void Put(const std::string& path, std::shared_ptr<engine::Texture2D> texture);
    // Paths never dropped while held; replaces the previous set and trims.
    void Hold(std::unordered_set<std::string> paths);
    bool Holds(const std::string& path) const { return _held.contains(path); }
    void Clear();

    int64_t bytes() const { return _bytes; }
    size_t count() const { return _entries.size(); }

    static int64_t Bytes(const engine::Texture2D& texture);

  private:
    struct Entry {
        std::string path;
        std::shared_ptr<engine::Texture2D> texture;
        int64_t bytes = 0;
    };
    void Trim();

    std::list<Entry> _entries;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> _byPath;
    std::unordered_set<std::string> _held;
    int64_t _bytes = 0;
    int64_t _capacity;
};

}  // namespace UI
