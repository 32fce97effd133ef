/*
 * Guards and inspects JSON texts before they are read as records, and words the warnings for
 * values of the wrong type. Size and nesting are checked on the raw text first, and only then is a
 * document tree built. Other helpers use a Cursor to explain why a text can't be read or to
 * estimate an item count. In the Reader a mistyped value is consumed and noted as a warning, so
 * reading can go on, while a syntax error stops the cursor for good.
 */
#include "engine/core/json_record.h"

#include <algorithm>

namespace engine::json {

int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    const char* end = text.data() + text.size();
    for (const char* p = text.data(); p < end; ++p) {
        switch (*p) {
            case '"':
                // Jumps over the string so that brackets inside it don't count; the loop's ++p
                // makes up for the -1.
                p = detail::PastString(p, end) - 1;
                break;
            case '[':
            case '{':
                deepest = std::max(deepest, ++depth);
                break;
            case ']':
            case '}':
                // A stray closing bracket must not push the depth below zero, or it would hide
                // later nesting: "]][" still gives 1.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return deepest;
}

// An empty result means the text is accepted, and a text exactly at a limit is. The size is
// compared first, which spares an oversized text the scan for brackets.
std::string CheckLimits(std::string_view text, const Limits& limits) {
    if (text.size() > limits.maxBytes)
        return "the document is larger than " + std::to_string(limits.maxBytes) + " bytes";
    if (NestingDepth(text) > limits.maxDepth)
        return "the document is nested deeper than " + std::to_string(limits.maxDepth) + " levels";
    return {};
}

Result<Json> ParseDocument(std::string_view text, const Limits& limits) {
    if (std::string refused = CheckLimits(text, limits); !refused.empty())
        return Result<Json>::Fail(std::move(refused));
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
    Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) return Result<Json>::Fail("the text is not valid JSON");
    return doc;
}

std::string UnreadableReason(std::string_view text) {
    Cursor cursor(text);
    // Taken before SkipValue() moves on. Syntax is reported ahead of shape: [1,] is not valid
    // JSON, while [1] is valid but not an object.
    const bool object = cursor.Peek() == Cursor::Kind::Object;
    if (!cursor.SkipValue() || !cursor.AtEnd()) return "the text is not valid JSON";
    return object ? std::string() : std::string("the document is not a JSON object");
}

// Follows the keys down one object at a time. For the keys a, b and the text
// {"x":1,"a":{"b":[1,2,3]}} it skips x, enters a and returns 3. A missing key or a value that is
// no object gives 0.
size_t CountItemsAt(std::string_view text, std::initializer_list<std::string_view> keys) {
    Cursor cursor(text);
    for (std::string_view wanted : keys) {
        if (cursor.Peek() != Cursor::Kind::Object) return 0;
        cursor.EnterObject();
        bool first = true, found = false;
        std::string_view key;
        // found is tested first, so after a match the cursor stays in front of that key's value.
        while (!found && cursor.NextMember(first, key)) {
            if (key == wanted) {
                found = true;
            } else {
                cursor.SkipRaw();
            }
        }
        if (!found) return 0;
    }
    return cursor.CountItems();
}

// --- Reader ---

namespace {
const char* KindName(Cursor::Kind kind) {
    switch (kind) {
        case Cursor::Kind::Object:
            return "object";
        case Cursor::Kind::Array:
            return "array";
        case Cursor::Kind::String:
            return "string";
        case Cursor::Kind::Number:
            return "number";
        case Cursor::Kind::Boolean:
            return "boolean";
        case Cursor::Kind::Null:
            return "null";
        case Cursor::Kind::Bad:
            break;
    }
    return "not JSON";
}
}  // namespace

bool Reader::Mistyped(const char* expected, Cursor::Kind kind) {
    if (kind == Cursor::Kind::Bad) {
        _cursor.SkipValue();  // marks the syntax error
        return false;
    }
    if (kind == Cursor::Kind::Number) {
        Cursor::Number n;
        if (!_cursor.ReadNumber(n)) return false;
        // A float is quoted with its value, as in "number 1.5": where a whole number is expected,
        // "number" alone would not show what is wrong.
        return Wrong(expected, n.type == Cursor::Number::Type::Float ? "number " + Json(n.d).dump()
                                                                     : std::string("number"));
    }
    // The value is consumed before the warning is written, so the next member can be read; a
    // syntax error inside it gives no warning.
    if (!_cursor.SkipValue()) return false;
    return Wrong(expected, KindName(kind));
}

// Gives lines such as: 'a.b' should be string but is null; the default is kept. The result is
// false in every case, for callers to pass on.
bool Reader::Wrong(const char* expected, const std::string& got) {
    // Appended piece by piece: GCC 12 warns (wrongly) about a chain of operator+ here.
    std::string line = "'";
    line.append(Where()).append("' should be ").append(expected).append(" but is ");
    line.append(got).append("; the default is kept");
    _warnings.push_back(std::move(line));
    return false;
}

std::string Reader::Where() const {
    std::string where;
    for (const Step& step : _path) {
        if (step.key) {
            // The dot goes only between a key and what stands before it, and indexes are added
            // without one: the steps a, 2, b give a[2].b.
            if (!where.empty()) where += '.';
            where += step.key;
        } else {
            where += '[' + std::to_string(step.index) + ']';
        }
    }
    return where;
}

}  // namespace engine::json
