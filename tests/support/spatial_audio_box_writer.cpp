/*
 * Loads the whole file, walks its nested boxes to the first sound track's sample entry and inserts
 * a new box at that entry's end. Every box around the insertion then grows by the same length, and
 * the result overwrites the file.
 */
#include "support/spatial_audio_box_writer.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace sctest {
namespace {

// Most significant byte first: 00 00 01 02 reads as 258.
uint32_t Be32(const std::vector<uint8_t>& d, size_t at) {
    return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) |
           d[at + 3];
}
void PutBe32(std::vector<uint8_t>& d, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        d[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The child box of type inside [from, to), or 0.
size_t Find(const std::vector<uint8_t>& d, size_t from, size_t to, const char* type) {
    // Boxes lie back to back, each starting with a 4-byte size that counts its own header, then a
    // 4-byte type. A size below 8 or past the end would derail the walk, so it ends the search. A
    // child always lies behind its parent's header, which leaves 0 free to mean "not found".
    for (size_t at = from; at + 8 <= to;) {
        const uint32_t size = Be32(d, at);
        if (size < 8 || at + size > to) return 0;
        if (std::memcmp(&d[at + 4], type, 4) == 0) return at;
        at += size;
    }
    return 0;
}

}  // namespace

bool AddSpatialAudioBox(const std::string& path, uint32_t order, uint32_t channels,
                        std::string& error) {
    std::vector<uint8_t> d;
    {
        std::ifstream in(path, std::ios::binary);
        d.assign(std::istreambuf_iterator<char>(in), {});
    }
    size_t moov = 0;
    bool mediaBefore = false;
    for (size_t at = 0; at + 8 <= d.size();) {
        const uint32_t size = Be32(d, at);
        // This also stops at the special sizes 0 (up to the end of the file) and 1 (a 64-bit size
        // follows); met before the movie box, they lead to the error below.
        if (size < 8) break;
        if (std::memcmp(&d[at + 4], "mdat", 4) == 0) mediaBefore = true;
        if (std::memcmp(&d[at + 4], "moov", 4) == 0) {
            moov = at;
            break;
        }
        at += size;
    }
    if (!moov || !mediaBefore) {
        error = "no movie box after the media data in " + path;
        return false;
    }
    const size_t moovEnd = moov + Be32(d, moov);
    for (size_t trak = Find(d, moov + 8, moovEnd, "trak"); trak;
         trak = Find(d, trak + Be32(d, trak), moovEnd, "trak")) {
        // Collects the start of each box that will enclose the insertion, outermost first;
        // chain[2] is therefore mdia.
        std::vector<size_t> chain = {moov, trak};
        size_t box = trak;
        for (const char* type : {"mdia", "minf", "stbl", "stsd"}) {
            box = Find(d, box + 8, box + Be32(d, box), type);
            if (!box) break;
            chain.push_back(box);
        }
        if (!box) continue;
        const size_t mdia = chain[2];
        const size_t hdlr = Find(d, mdia + 8, mdia + Be32(d, mdia), "hdlr");
        // The handler type follows 8 bytes of header, 4 of version and flags and 4 more, hence
        // offset 16.
        if (!hdlr || std::memcmp(&d[hdlr + 16], "soun", 4) != 0) continue;
        const size_t entry = box + 16;  // stsd: header, version and flags, count
        chain.push_back(entry);
        // version, type, order, ordering, normalisation, channels, channel map
        std::vector<uint8_t> sa3d(8 + 12 + 4 * channels, 0);
        // Four channels give 8 + 12 + 16 = 36 bytes. Bytes 8, 9, 14 and 15 (version, type,
        // ordering, normalisation) keep their 0.
        PutBe32(sa3d, 0, static_cast<uint32_t>(sa3d.size()));
        std::memcpy(&sa3d[4], "SA3D", 4);
        PutBe32(sa3d, 10, order);
        PutBe32(sa3d, 16, channels);
        for (uint32_t c = 0; c < channels; ++c) PutBe32(sa3d, 20 + 4 * c, c);
        const size_t at = entry + Be32(d, entry);
        d.insert(d.begin() + static_cast<std::ptrdiff_t>(at), sa3d.begin(), sa3d.end());
        // The boxes in chain all start before the insertion point, so their offsets still hold.
        // One size left out would make a reader lose its place in the tree.
        for (size_t b : chain) PutBe32(d, b, Be32(d, b) + static_cast<uint32_t>(sa3d.size()));
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size()));
        return static_cast<bool>(out);
    }
    error = "no sound track in " + path;
    return false;
}

}  // namespace sctest
