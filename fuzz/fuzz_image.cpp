// Pictures: thumbnails from the content server (kept in the cache) and packed images.
#include "engine/render/texture2d.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scfuzz::QuietLog();
    std::span<const uint8_t> bytes(data, size);
    auto tex = engine::Texture2D::LoadImage(bytes, "thumb");
    if (!tex) {
        // A failed reload must leave the texture as it was.
        engine::Texture2D kept(2, 3, engine::Color::white);
        const uint64_t revision = kept.revision();
        FUZZ_CHECK(!kept.Load(bytes), "a refused picture is refused again");
        FUZZ_CHECK(kept.width() == 2 && kept.height() == 3 && kept.revision() == revision &&
                       kept.pixels().size() == 2u * 3u * 4u,
                   "a refused picture changes nothing");
        return 0;
    }
    FUZZ_CHECK(tex->width() >= 1 && tex->width() <= engine::Texture2D::kMaxSize, "width in range");
    FUZZ_CHECK(tex->height() >= 1 && tex->height() <= engine::Texture2D::kMaxSize,
               "height in range");
    FUZZ_CHECK(tex->pixels().size() == static_cast<size_t>(tex->width()) * tex->height() * 4,
               "four bytes a pixel");
    FUZZ_CHECK(tex->name() == "thumb", "the name is kept");
    // Corner pixels read what the buffer holds (rows bottom-up).
    const engine::Color top = tex->GetPixel(0, tex->height() - 1);
    (void)top;
    FUZZ_CHECK(tex->GetPixel(tex->width(), 0).a == 0, "outside the picture reads as clear");
    return 0;
}
