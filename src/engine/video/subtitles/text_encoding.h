#pragma once
// Subtitle files come in whatever encoding their author's editor used. Everything past this point
// is UTF-8.
#include <string>
#include <string_view>

namespace engine::video::subtitles {

struct DecodedText {
    bool ok = false;
    std::string text;       // UTF-8, without a byte order mark
    std::string converted;  // the encoding it was converted from ("UTF-16LE"), empty for UTF-8
    std::string why;        // when not ok: why the bytes are no text
};

// A byte order mark decides (UTF-8, UTF-16LE/BE); else valid UTF-8 is taken as it is, and other
// bytes are read as Windows-1252 (the common encoding of older subtitle files, and a superset of
// Latin-1). Bytes with NULs or many control characters are binary data, not text.
DecodedText DecodeText(std::string_view bytes);

bool IsValidUtf8(std::string_view bytes);

}  // namespace engine::video::subtitles
