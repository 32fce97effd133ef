/*
 * Turns a subtitle file's raw bytes into UTF-8 text and names the encoding it converted from.
 * DecodeText goes from the surest sign to the weakest: a byte order mark, the zero pattern of
 * UTF-16, valid UTF-8, and finally Windows-1252, which takes any bytes. Whatever comes out is then
 * checked for binary data, so a wrong guess can still be turned down.
 */
#include "engine/video/subtitles/text_encoding.h"

#include <array>
#include <cstdint>

namespace engine::video::subtitles {
namespace {

// Each following byte carries six bits, the first one the rest and the length: U+20AC becomes E2
// 82 AC. Surrogates are not checked here; FromUtf16 replaces them before calling.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Windows-1252's 0x80..0x9F; the rest of its upper half is Latin-1. Undefined bytes become U+FFFD.
constexpr std::array<uint16_t, 32> kCp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

std::string FromCp1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else if (b < 0xA0) {
            AppendUtf8(out, kCp1252High[b - 0x80]);
        } else {
            // From 0xA0 up the byte equals the code point: 0xE9 is U+00E9, written as C3 A9.
            AppendUtf8(out, b);
        }
    }
    return out;
}

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    // An odd byte at the end is dropped.
    const size_t units = bytes.size() / 2;
    auto unit = [&](size_t i) -> uint32_t {
        const auto a = static_cast<unsigned char>(bytes[2 * i]);
        const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    for (size_t i = 0; i < units; ++i) {
        uint32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units) {
            const uint32_t low = unit(i + 1);
            if (low >= 0xDC00 && low < 0xE000) {
                // A pair carries ten bits in each half: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                // U+1F600. The extra step of i passes over the low half.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        if (u >= 0xD800 && u < 0xE000) u = 0xFFFD;  // a lone surrogate
        AppendUtf8(out, u);
    }
    return out;
}

// UTF-16 without a mark: in Latin text every other byte is zero.
int GuessUtf16(std::string_view bytes) {
    // Rounded down to an even count, so that bytes[i + 1] stays within the text.
    const size_t n = std::min<size_t>(bytes.size(), 4096) & ~size_t(1);
    if (n < 8) return 0;
    size_t evenZero = 0, oddZero = 0;
    for (size_t i = 0; i < n; i += 2) {
        evenZero += bytes[i] == 0;
        oddZero += bytes[i + 1] == 0;
    }
    // One side must be zero in at least 70% of the units and the other in under 10%. For 100 units
    // that is 70 or more against 9 or fewer; data with zeros on both sides matches neither order.
    const size_t half = n / 2;
    if (oddZero * 10 >= half * 7 && evenZero * 10 < half) return 1;  // little endian
    if (evenZero * 10 >= half * 7 && oddZero * 10 < half) return 2;  // big endian
    return 0;
}

bool LooksBinary(std::string_view text) {
    // Both limits must be passed, more than 8 and more than 1%: 20 control characters condemn a
    // text of 1000 bytes but not one of 5000. A single zero byte is enough on its own.
    size_t control = 0;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0) return true;
        if (b < 0x20 && b != '\n' && b != '\r' && b != '\t' && b != '\f') ++control;
    }
    // A stray control character is tolerated; noise has one in every few bytes.
    return control > 8 && control * 100 > text.size();
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The first byte's top bits give the length, its low bits the start of the value. A
        // continuation byte in this place, or 0xF8 and above, is refused.
        size_t len = 0;
        uint32_t cp = 0;
        if ((b & 0xE0) == 0xC0) {
            len = 2;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
            cp = b & 0x07;
        } else {
            return false;
        }
        // Checked before the loop so that a sequence cut off at the end is not read past.
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = cp << 6 | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
            // C0 AF, for instance, decodes to 0x2F, which fits in one byte and so fails the test
            // for two.
            return false;
        }
        i += len;
    }
    return true;
}

// On failure why holds the reason and text is empty; ok is set only at the very end. converted
// stays empty when the bytes were UTF-8 already.
DecodedText DecodeText(std::string_view bytes) {
    DecodedText r;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
        // A file with the UTF-8 mark is held to it: bad bytes are refused here, not retried as
        // Windows-1252.
        if (!IsValidUtf8(bytes)) {
            r.why = "it says UTF-8 but is not";
            return r;
        }
        r.text = std::string(bytes);
    } else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        const bool big = bytes[0] == '\xFE';
        r.text = FromUtf16(bytes.substr(2), big);
        r.converted = big ? "UTF-16BE" : "UTF-16LE";
    } else if (int guess = GuessUtf16(bytes); guess != 0) {
        // This guess has to come before the UTF-8 check, because zero bytes are valid UTF-8 and
        // plain Latin text in UTF-16 would pass it.
        r.text = FromUtf16(bytes, guess == 2);
        r.converted = guess == 2 ? "UTF-16BE" : "UTF-16LE";
    } else if (IsValidUtf8(bytes)) {
        r.text = std::string(bytes);
    } else {
        r.text = FromCp1252(bytes);
        r.converted = "Windows-1252";
    }
    if (LooksBinary(r.text)) {
        // The check runs on the decoded text, where the zero halves of UTF-16 units are gone and a
        // zero is a real NUL.
        r.text.clear();
        r.converted.clear();
        r.why = "binary data, not text";
        return r;
    }
    r.ok = true;
    return r;
}

}  // namespace engine::video::subtitles
