/*
 * Packs frames into bytes and takes them apart again. Encode writes the lengths that Reader::Next
 * reads, each as four bytes, highest first. Next works on the bytes gathered by Append and stops
 * for good at the first malformed frame.
 */
#include "platform/push/push_wire.h"

namespace platform::wire {
namespace {

void PutU32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

uint32_t GetU32(std::string_view in) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(in[i]);
    return value;
}

}  // namespace

std::string Encode(char type, const std::vector<std::string_view>& fields) {
    std::string body(1, type);
    for (std::string_view field : fields) {
        PutU32(body, static_cast<uint32_t>(field.size()));
        body.append(field);
    }
    std::string frame;
    // The length counts the type letter and the field headers but not itself: fields "7" and "ab"
    // give 1 + 5 + 6 = 12, so 16 bytes are sent.
    PutU32(frame, static_cast<uint32_t>(body.size()));
    return frame + body;
}

std::optional<Frame> Reader::Next() {
    if (_broken) return std::nullopt;
    std::string_view rest = std::string_view(_buffer).substr(_start);
    if (rest.size() < 4) return std::nullopt;
    const uint32_t size = GetU32(rest);
    if (size < 1 || size > kMaxFrame) {
        _broken = true;
        return std::nullopt;
    }
    // An incomplete frame leaves _start alone, so the next call reads its length again.
    if (rest.size() - 4 < size) return std::nullopt;
    std::string_view body = rest.substr(4, size);
    Frame frame;
    frame.type = body[0];
    body.remove_prefix(1);
    while (!body.empty()) {
        // Subtracting after the size test avoids 4 + length, which could wrap in 32 bits.
        if (body.size() < 4 || body.size() - 4 < GetU32(body)) {
            _broken = true;
            return std::nullopt;
        }
        const uint32_t length = GetU32(body);
        frame.fields.emplace_back(body.substr(4, length));
        body.remove_prefix(4 + length);
    }
    _start += 4 + size;
    // Drop what has been read once it is most of the buffer.
    if (_start > 4096 && _start * 2 > _buffer.size()) {
        _buffer.erase(0, _start);
        _start = 0;
    }
    return frame;
}

}  // namespace platform::wire
