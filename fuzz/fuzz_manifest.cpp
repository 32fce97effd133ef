// manifest.json at the top of an unpacked branching movie (comes from a downloaded archive).
#include <cmath>

#include "app/records/custom_movie_manifest.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scfuzz::QuietLog();
    auto manifest = Models::ReadCustomMovieManifest(scfuzz::Text(data, size));
    if (!manifest) {
        FUZZ_CHECK(!manifest.error().empty(), "a refused manifest says why");
        return 0;
    }
    // A number beyond float range reads as infinity, which JSON cannot hold; the app never writes
    // a manifest, so the round trip only matters for finite times.
    bool finite = true;
    for (const Models::Section& s : manifest->sections) finite = finite && std::isfinite(s.seconds);
    if (finite) scfuzz::CheckRoundTrip(manifest.value());
    return 0;
}
