// Archive unpacking (branching movies arrive as zip archives from the content server): the input
// is the archive file itself.
#include "unzip_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scfuzz::QuietLog();
    scfuzz::CheckUnzip(data, size);
    return 0;
}
