/*
 * Walks a borrowed text with one pointer, checking the JSON grammar as values are read. The caller
 * looks at the next kind with Peek(), then enters a container or reads a value; the container
 * loops consume commas, colons and closing brackets themselves. The first error sets a flag that
 * is not cleared again, so a caller can run a loop to its end and test failed() once. Strings are
 * handed out as views into the text, or into a shared scratch buffer when they hold escapes. A
 * second, unchecked way through the text counts brackets and quotes only and serves as a size
 * hint.
 */
#include "engine/core/json_cursor.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace engine::json {

namespace {

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF): the length of the
// sequence at p, or 0.
size_t Utf8Length(const unsigned char* p, const unsigned char* end) {
    // Reads p[0] without a test, so p must be before end. ASCII bytes also give 0, which is why
    // ScanString() handles them before calling this.
    const unsigned char b = p[0];
    // The bound is tested before the byte is read, so a sequence cut off by the end of the text
    // gives 0.
    auto cont = [&](size_t i, unsigned char lo, unsigned char hi) {
        return p + i < end && p[i] >= lo && p[i] <= hi;
    };
    // C0 and C1 are left out: they could only start overlong forms of ASCII characters.
    if (b >= 0xC2 && b <= 0xDF) return cont(1, 0x80, 0xBF) ? 2 : 0;
    // After E0 a second byte below A0 would be an overlong form of a two-byte character.
    if (b == 0xE0) return cont(1, 0xA0, 0xBF) && cont(2, 0x80, 0xBF) ? 3 : 0;
    if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF)
        return cont(1, 0x80, 0xBF) && cont(2, 0x80, 0xBF) ? 3 : 0;
    // After ED a second byte above 9F would encode a surrogate (D800 to DFFF).
    if (b == 0xED) return cont(1, 0x80, 0x9F) && cont(2, 0x80, 0xBF) ? 3 : 0;
    // After F0 a second byte below 90 would be an overlong form of a three-byte character.
    if (b == 0xF0) return cont(1, 0x90, 0xBF) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
    if (b >= 0xF1 && b <= 0xF3)
        return cont(1, 0x80, 0xBF) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
    // After F4 a second byte above 8F would lie past U+10FFFF.
    if (b == 0xF4) return cont(1, 0x80, 0x8F) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
    return 0;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes the lead byte with the top bits, then six bits per following byte: 0x20AC becomes E2 82
// AC. It does not check code; Escape() has already ruled out lone surrogates.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// Found with memchr; a quote after an odd run of backslashes is inside the string.
const char* detail::PastString(const char* p, const char* end) {
    ++p;
    while (p < end) {
        const void* hit = std::memchr(p, '"', static_cast<size_t>(end - p));
        if (!hit) return end;
        const char* quote = static_cast<const char*>(hit);
        size_t backslashes = 0;
        // The count stops at p, which is just past the opening quote or the last quote looked at.
        // In "a\"b" the middle quote has one backslash before it and is skipped; in "a\\" the last
        // quote has two and closes the string.
        for (const char* b = quote; b > p && b[-1] == '\\'; --b) ++backslashes;
        p = quote + 1;
        if (backslashes % 2 == 0) return p;
    }
    return end;
}

namespace {

// Deeper than any document that passes the depth limit; only a guard for the stack.
constexpr int kSkipDepthGuard = 1024;

}  // namespace

Cursor::Cursor(std::string_view text) : _p(text.data()), _end(text.data() + text.size()) {
    // A NUL byte ends the text, as it does for nlohmann-json (a file padded with zeros after a
    // crash still reads); inside a string it leaves the string open, which is an error.
    if (text.empty()) return;
    if (const void* nul = std::memchr(_p, '\0', text.size())) _end = static_cast<const char*>(nul);
    // A byte order mark at the start is allowed, as editors write one.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") _p += 3;
}

// Returns false so that callers can set the flag and leave in one statement. The position stays
// where the error was found.
bool Cursor::Fail() {
    _failed = true;
    return false;
}

void Cursor::SkipSpace() {
    while (_p < _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t')) ++_p;
}

bool Cursor::Expect(char c) {
    if (_failed) return false;
    SkipSpace();
    if (_p == _end || *_p != c) return Fail();
    ++_p;
    return true;
}

// Decides by the first character alone and does not set the failed flag. "tru" is reported as
// Boolean here, and the error only shows when ReadBool() runs.
Cursor::Kind Cursor::Peek() {
    if (_failed) return Kind::Bad;
    SkipSpace();
    if (_p == _end) return Kind::Bad;
    switch (*_p) {
        case '{':
            return Kind::Object;
        case '[':
            return Kind::Array;
        case '"':
            return Kind::String;
        case 't':
        case 'f':
            return Kind::Boolean;
        case 'n':
            return Kind::Null;
        default:
            return *_p == '-' || IsDigit(*_p) ? Kind::Number : Kind::Bad;
    }
}

bool Cursor::EnterObject() {
    return Expect('{');
}
bool Cursor::EnterArray() {
    return Expect('[');
}

// False means either the end of the object or an error, so the caller must look at failed() to
// tell them apart. first belongs to the caller: it starts as true and needs its own variable for
// each nested object. On true, the cursor stands after the colon and the value must be read or
// skipped before the next call.
bool Cursor::NextMember(bool& first, std::string_view& key) {
    if (_failed) return false;
    SkipSpace();
    if (_p < _end && *_p == '}') {
        ++_p;
        return false;
    }
    // After the first member a comma, then a key (so a comma before the '}' is an error).
    if (!first && !Expect(',')) return false;
    first = false;
    SkipSpace();
    if (_p == _end || *_p != '"') return Fail();
    if (!ScanString(key)) return false;
    return Expect(':');
}

bool Cursor::NextElement(bool& first) {
    if (_failed) return false;
    SkipSpace();
    if (_p < _end && *_p == ']') {
        ++_p;
        return false;
    }
    if (!first) {
        if (!Expect(',')) return false;
        SkipSpace();
        // Needed here because true only promises that something follows. In NextMember() the
        // demand for a key already rejects a trailing comma.
        if (_p < _end && *_p == ']') return Fail();  // trailing comma
    }
    first = false;
    return true;
}

// At the opening quote. view is the text between the quotes when it holds no escape, else the
// decoded string in the scratch buffer.
bool Cursor::ScanString(std::string_view& view) {
    ++_p;
    const char* start = _p;
    bool escaped = false;
    while (true) {
        if (_p == _end) return Fail();
        const auto c = static_cast<unsigned char>(*_p);
        if (c == '"') break;
        if (c == '\\') {
            if (!escaped) {
                // The first escape moves the string to the scratch buffer, starting with the plain
                // text so far. From then on start marks the beginning of the stretch not yet
                // copied. This overwrites whatever an earlier view into the buffer showed.
                _scratch.assign(start, _p);
                escaped = true;
            } else {
                _scratch.append(start, _p);
            }
            ++_p;
            if (!Escape(_scratch)) return false;
            start = _p;
            continue;
        }
        // Raw control characters, such as a line break, must be written as escapes in a JSON
        // string.
        if (c < 0x20) return Fail();
        if (c < 0x80) {
            ++_p;
        } else {
            const size_t n = Utf8Length(reinterpret_cast<const unsigned char*>(_p),
                                        reinterpret_cast<const unsigned char*>(_end));
            if (n == 0) return Fail();
            _p += n;
        }
    }
    if (escaped) {
        // The stretch after the last escape is still outside the buffer. For a\nbc the buffer
        // holds "a" and the line break, and "bc" is added here.
        _scratch.append(start, _p);
        view = _scratch;
    } else {
        view = std::string_view(start, static_cast<size_t>(_p - start));
    }
    ++_p;
    return true;
}

// After a backslash: decodes one escape onto out.
bool Cursor::Escape(std::string& out) {
    if (_p == _end) return Fail();
    const char c = *_p++;
    switch (c) {
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            break;
        default:
            return Fail();
    }
    auto hex4 = [&](uint32_t& code) {
        // The length is tested first, so the loop can read four characters freely. The position
        // moves only when all four are hex digits.
        if (_end - _p < 4) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = HexDigit(_p[i]);
            if (d < 0) return false;
            code = code * 16 + static_cast<uint32_t>(d);
        }
        _p += 4;
        return true;
    };
    uint32_t code = 0;
    if (!hex4(code)) return Fail();
    if (code >= 0xDC00 && code <= 0xDFFF) return Fail();  // a low surrogate alone
    if (code >= 0xD800 && code <= 0xDBFF) {
        uint32_t low = 0;
        // A high surrogate has no meaning alone: the escape of its low half must follow directly.
        if (_end - _p < 2 || _p[0] != '\\' || _p[1] != 'u') return Fail();
        _p += 2;
        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return Fail();
        // Each half carries ten bits. D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(out, code);
    return true;
}

bool Cursor::ReadString(std::string& out) {
    if (_failed) return false;
    SkipSpace();
    if (_p == _end || *_p != '"') return Fail();
    std::string_view view;
    if (!ScanString(view)) return false;
    out.assign(view.data(), view.size());
    return true;
}

bool Cursor::ReadBool(bool& out) {
    if (_failed) return false;
    SkipSpace();
    // Only the word itself is matched. In "truex" the x is left over and fails at the next
    // separator or AtEnd().
    const std::string_view rest(_p, static_cast<size_t>(_end - _p));
    if (rest.substr(0, 4) == "true") {
        _p += 4;
        out = true;
        return true;
    }
    if (rest.substr(0, 5) == "false") {
        _p += 5;
        out = false;
        return true;
    }
    return Fail();
}

// First finds the number's extent by the JSON grammar, then converts it. The conversion functions
// alone would not do, as strtod also takes forms JSON forbids.
bool Cursor::ReadNumber(Number& out) {
    if (_failed) return false;
    SkipSpace();
    const char* start = _p;
    const char* q = _p;
    const bool negative = q < _end && *q == '-';
    if (negative) ++q;
    if (q == _end || !IsDigit(*q)) return Fail();
    // A leading zero stands alone: "01" is read as 0, and the 1 left over fails at the next
    // separator or AtEnd().
    if (*q == '0') {
        ++q;
    } else {
        while (q < _end && IsDigit(*q)) ++q;
    }
    const char* digitsEnd = q;
    bool isFloat = false;
    if (q < _end && *q == '.') {
        ++q;
        if (q == _end || !IsDigit(*q)) return Fail();
        while (q < _end && IsDigit(*q)) ++q;
        isFloat = true;
    }
    if (q < _end && (*q == 'e' || *q == 'E')) {
        ++q;
        if (q < _end && (*q == '+' || *q == '-')) ++q;
        if (q == _end || !IsDigit(*q)) return Fail();
        while (q < _end && IsDigit(*q)) ++q;
        isFloat = true;
    }
    _p = q;
    if (!isFloat) {
        // Whole numbers that fit stay exact; larger ones are read as doubles, as nlohmann-json
        // does.
        const char* digits = negative ? start + 1 : start;
        uint64_t value = 0;
        auto [end, error] = std::from_chars(digits, digitsEnd, value);
        if (error == std::errc() && end == digitsEnd) {
            if (!negative) {
                out.type = Number::Type::Unsigned;
                out.u = value;
                return true;
            }
            // The negative range reaches one further than the positive. -9223372036854775808 still
            // fits and stays exact; -9223372036854775809 goes on to be read as a double.
            if (value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1u) {
                out.type = Number::Type::Signed;
                // The lowest value is set directly, since its magnitude does not fit in an int64_t
                // and could not be negated from one.
                out.s = value == static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1u
                            ? std::numeric_limits<int64_t>::min()
                            : -static_cast<int64_t>(value);
                return true;
            }
        }
    }
    // Reached by numbers with a fraction or exponent, and by whole numbers too large for the
    // branches above, such as 18446744073709551616.
    out.type = Number::Type::Float;
    auto [end, error] = std::from_chars(start, q, out.d);
    if (error == std::errc() && end == q) return true;
    // Out of a double's range: too small reads as strtod reads it (zero or the nearest tiny
    // value); too large is not a number nlohmann-json reads either.
    std::string copy(start, q);
    out.d = std::strtod(copy.c_str(), nullptr);
    if (std::isinf(out.d)) return Fail();
    return true;
}

// Puts the position back afterwards, so the array can be read from its start as if nothing had
// happened.
size_t Cursor::CountItems() {
    const char* at = _p;
    const size_t count = SkipRaw();
    _p = at;
    return count;
}

size_t Cursor::SkipRaw() {
    const Kind kind = Peek();
    if (kind == Kind::Bad) return 0;
    if (kind == Kind::String) {
        _p = detail::PastString(_p, _end);
        return 0;
    }
    if (kind != Kind::Object && kind != Kind::Array) {
        // Stops before the separator or closing bracket, which belongs to the surrounding
        // container and is still needed there.
        while (_p < _end && *_p != ',' && *_p != ']' && *_p != '}' && *_p != ' ' && *_p != '\n' &&
               *_p != '\r' && *_p != '\t')
            ++_p;
        return 0;
    }
    // Items are counted as commas at depth 1 plus one, while any tells an empty container from one
    // with a single item. [[1,2],3] has one comma at depth 1 and gives 2; [] has none and no
    // content, so it gives 0.
    size_t commas = 0;
    int depth = 0;
    bool any = false;
    const char* q = _p;
    for (; q < _end; ++q) {
        const char c = *q;
        if (c == '"') {
            // One back, because the loop's ++q then lands just past the closing quote.
            q = detail::PastString(q, _end) - 1;
            any = true;
        } else if (c == '[' || c == '{') {
            // True only for a container directly inside the outer one, as that is an item itself.
            // The outer bracket is met at depth 0 and does not count.
            if (depth++ == 1) any = true;
        } else if (c == ']' || c == '}') {
            if (--depth == 0) {
                ++q;
                break;
            }
        } else if (depth == 1) {
            if (c == ',') {
                ++commas;
            } else if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
                any = true;
            }
        }
    }
    _p = q;
    return any ? commas + 1 : 0;
}

bool Cursor::SkipValue() {
    return SkipValueAt(0);
}

bool Cursor::SkipValueAt(int depth) {
    // Each nested container costs one recursive call, so the depth is bounded before going
    // further. The top value is at depth 0.
    if (depth > kSkipDepthGuard) return Fail();
    switch (Peek()) {
        case Kind::Object: {
            EnterObject();
            bool first = true;
            std::string_view key;
            while (NextMember(first, key)) {
                if (!SkipValueAt(depth + 1)) return false;
            }
            // The loop ends in the same way at the closing bracket and on a bad key or comma; the
            // flag tells which it was.
            return !_failed;
        }
        case Kind::Array: {
            EnterArray();
            bool first = true;
            while (NextElement(first)) {
                if (!SkipValueAt(depth + 1)) return false;
            }
            return !_failed;
        }
        case Kind::String: {
            std::string_view view;
            return ScanString(view);
        }
        case Kind::Number: {
            Number n;
            return ReadNumber(n);
        }
        case Kind::Boolean: {
            bool b = false;
            return ReadBool(b);
        }
        case Kind::Null: {
            // Peek() has skipped the white space and seen only the n, so the whole word is checked
            // here.
            const std::string_view rest(_p, static_cast<size_t>(_end - _p));
            if (rest.substr(0, 4) != "null") return Fail();
            _p += 4;
            return true;
        }
        case Kind::Bad:
            return Fail();
    }
    return Fail();
}

// To be asked after the top value: the read methods stop right behind their value and don't notice
// text that follows it.
bool Cursor::AtEnd() {
    if (_failed) return false;
    SkipSpace();
    return _p == _end;
}

}  // namespace engine::json
