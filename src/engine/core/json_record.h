#pragma once
// Plain-record JSON reading and writing.
//
// A record lists its fields once, in file order, for both directions:
//   struct Foo { int a = 0; std::string b;
//                template <class V> void Fields(V& v) { v("a", a); v("b", b); } };
// Reading: an absent key (or null) leaves the field at its default; a number with an integral
// value fills an integer field; a value of the wrong type leaves its field at the default with a
// logged warning, and the rest of the record is kept. A text that is not JSON or not an object at
// the top is unreadable, reported as a Result error. Documents nested deeper than the depth limit
// or larger than the size limit are refused before parsing. A key given twice is read twice; the
// last value of the right type stays.
//
// Records are read straight from the text in one pass by the pull parser of json_cursor.h (no
// document tree is built), so reading costs little more memory than the record itself. Writing goes
// through nlohmann-json and keeps the field order.
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/json_cursor.h"
#include "engine/core/log.h"
#include "engine/core/result.h"

namespace engine::json {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

struct Limits {
    size_t maxBytes = 16u * 1024u * 1024u;
    int maxDepth = 64;
};

// Depth of the deepest array/object nesting, ignoring brackets inside strings.
int NestingDepth(std::string_view text);
// The size and depth checks every document passes before it is parsed; an error text or empty.
std::string CheckLimits(std::string_view text, const Limits& limits);
Result<Json> ParseDocument(std::string_view text, const Limits& limits = {});

namespace detail {
template <class T, class = void>
struct HasFields : std::false_type {};
struct Probe {
    template <class V>
    void operator()(const char*, V&) {}
};
template <class T>
struct HasFields<T, std::void_t<decltype(std::declval<T&>().Fields(std::declval<Probe&>()))>>
    : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
}  // namespace detail

// Reads records from a cursor leniently: a value of the wrong type leaves its field (or drops its
// array item) at the default and adds a warning naming the field; everything else is kept.
class Reader {
  public:
    explicit Reader(Cursor& cursor) : _cursor(cursor) {}

    // One line per value that was of the wrong type.
    const std::vector<std::string>& warnings() const { return _warnings; }

    // Reads the members of the object at the cursor into record's fields; unknown keys are
    // skipped.
    template <class T>
    void ReadFields(T& record) {
        if (!_cursor.EnterObject()) return;
        bool first = true;
        std::string_view key;
        while (_cursor.NextMember(first, key)) {
            if (_cursor.Peek() == Cursor::Kind::Null) {
                _cursor.SkipValue();
                continue;
            }
            Member member{*this, key};
            record.Fields(member);
            if (!member.matched) _cursor.SkipValue();
        }
    }

    // False (with a warning, the value skipped) when the value at the cursor cannot fill out;
    // out is then unchanged. Also false after a syntax error.
    template <class V>
    bool ReadValue(V& out) {
        const Cursor::Kind kind = _cursor.Peek();
        if constexpr (std::is_same_v<V, bool>) {
            if (kind != Cursor::Kind::Boolean) return Mistyped("a boolean", kind);
            return _cursor.ReadBool(out);
        } else if constexpr (std::is_enum_v<V>) {
            std::underlying_type_t<V> raw{};
            if (!ReadValue(raw)) return false;
            out = static_cast<V>(raw);
            return true;
        } else if constexpr (std::is_integral_v<V>) {
            if (kind != Cursor::Kind::Number) return Mistyped("an integer", kind);
            Cursor::Number n;
            if (!_cursor.ReadNumber(n)) return false;
            return ToInteger(n, out);
        } else if constexpr (std::is_floating_point_v<V>) {
            if (kind != Cursor::Kind::Number) return Mistyped("a number", kind);
            Cursor::Number n;
            if (!_cursor.ReadNumber(n)) return false;
            out = n.type == Cursor::Number::Type::Unsigned ? static_cast<V>(n.u)
                  : n.type == Cursor::Number::Type::Signed ? static_cast<V>(n.s)
                                                           : static_cast<V>(n.d);
            return true;
        } else if constexpr (std::is_same_v<V, std::string>) {
            if (kind != Cursor::Kind::String) return Mistyped("a string", kind);
            return _cursor.ReadString(out);
        } else if constexpr (detail::IsVector<V>::value) {
            if (kind != Cursor::Kind::Array) return Mistyped("an array", kind);
            // The items replace out's; its storage is kept, so a caller that sized it for the
            // items (and more) is not made to reallocate.
            out.clear();
            if constexpr (sizeof(typename V::value_type) > 2 * sizeof(void*)) {
                // Records are large: growing the vector would hold two copies of it at once.
                // Only as many as the rest of the text could hold at a few bytes each.
                if (out.capacity() == 0) {
                    const size_t count = _cursor.CountItems();
                    if (count * sizeof(typename V::value_type) <= 4 * _cursor.remaining())
                        out.reserve(count);
                }
            }
            _cursor.EnterArray();
            bool first = true;
            for (size_t i = 0; _cursor.NextElement(first); ++i) {
                typename V::value_type item{};
                _path.push_back(Step{nullptr, i});
                // An item of the wrong type is left out; the other items are kept.
                if (ReadValue(item)) out.push_back(std::move(item));
                _path.pop_back();
            }
            return !_cursor.failed();
        } else if constexpr (detail::HasFields<V>::value) {
            if (kind != Cursor::Kind::Object) return Mistyped("an object", kind);
            ReadFields(out);
            return !_cursor.failed();
        } else {
            static_assert(sizeof(V) == 0, "unsupported JSON field type");
        }
    }

  private:
    // One segment of the path of the value being read: a key, or an array index.
    struct Step {
        const char* key;
        size_t index;
    };
    // Visits a record's fields and reads the value at the cursor into the one named key.
    struct Member {
        Reader& reader;
        std::string_view key;
        bool matched = false;
        template <class V>
        void operator()(const char* name, V& field) {
            if (matched || !SameKey(key, name)) return;
            matched = true;
            reader._path.push_back(Step{name, 0});
            reader.ReadValue(field);
            reader._path.pop_back();
        }
    };

    static bool SameKey(std::string_view key, const char* name) {
        for (char c : key) {
            if (*name == '\0' || *name != c) return false;
            ++name;
        }
        return *name == '\0';
    }

    // Any JSON number with an integral value in the field's range fills an integer field
    // (1797766322.0 reads as 1797766322).
    template <class V>
    bool ToInteger(const Cursor::Number& n, V& out) {
        if (n.type == Cursor::Number::Type::Unsigned) {
            if (n.u > static_cast<uint64_t>(std::numeric_limits<V>::max()))
                return Wrong("an integer in range", "number");
            out = static_cast<V>(n.u);
            return true;
        }
        if (n.type == Cursor::Number::Type::Signed) {
            if (n.s < static_cast<int64_t>(std::numeric_limits<V>::min()) ||
                (n.s > 0 &&
                 static_cast<uint64_t>(n.s) > static_cast<uint64_t>(std::numeric_limits<V>::max())))
                return Wrong("an integer in range", "number");
            out = static_cast<V>(n.s);
            return true;
        }
        // 2^63 bounds what int64_t holds; beyond it (or NaN) no cast is defined.
        constexpr double kLimit = 9223372036854775808.0;
        if (!(n.d >= -kLimit && n.d < kLimit) ||
            n.d != static_cast<double>(static_cast<int64_t>(n.d)))
            return Wrong("an integer", "number " + Json(n.d).dump());
        Cursor::Number whole;
        whole.type = Cursor::Number::Type::Signed;
        whole.s = static_cast<int64_t>(n.d);
        // nlohmann-json's reading of a whole number: non-negative ones are unsigned.
        if (whole.s >= 0) {
            whole.type = Cursor::Number::Type::Unsigned;
            whole.u = static_cast<uint64_t>(whole.s);
        }
        return ToInteger(whole, out);
    }

    // The value at the cursor is of the wrong kind: warn, then skip it.
    bool Mistyped(const char* expected, Cursor::Kind kind);
    bool Wrong(const char* expected, const std::string& got);
    std::string Where() const;

    Cursor& _cursor;
    std::vector<Step> _path;
    std::vector<std::string> _warnings;
};

class Writer {
  public:
    template <class V>
    void operator()(const char* key, V& field) {
        _object[key] = ToJson(field);
    }
    OrderedJson& object() { return _object; }

    template <class V>
    static OrderedJson ToJson(const V& v) {
        if constexpr (std::is_enum_v<V>) {
            return OrderedJson(static_cast<std::underlying_type_t<V>>(v));
        } else if constexpr (detail::IsVector<V>::value) {
            OrderedJson arr = OrderedJson::array();
            for (auto& item : v) arr.push_back(ToJson(item));
            return arr;
        } else if constexpr (detail::HasFields<V>::value) {
            Writer inner;
            const_cast<V&>(v).Fields(inner);  // Fields only reads when given a Writer
            return std::move(inner._object);
        } else {
            return OrderedJson(v);
        }
    }

  private:
    OrderedJson _object = OrderedJson::object();
};

// Why text cannot be read as a record at all (not JSON, not an object at the top); empty when it
// can. Checks the whole text.
std::string UnreadableReason(std::string_view text);

// Reads text into record, whose values stand as the defaults (a vector field's storage is
// reused). Fields of the wrong type keep their defaults; each is logged as a warning naming
// source (the file or reply the text came from) and the field. A text that is not JSON, or not
// an object at the top, is an error, and record is then partly read.
template <class T>
Status ReadRecordInto(T& record, std::string_view text, std::string_view source,
                      const Limits& limits = {}) {
    if (std::string refused = CheckLimits(text, limits); !refused.empty())
        return Status::Fail(std::move(refused));
    Cursor cursor(text);
    if (cursor.Peek() != Cursor::Kind::Object) return Status::Fail(UnreadableReason(text));
    Reader reader(cursor);
    reader.ReadFields(record);
    if (cursor.failed() || !cursor.AtEnd()) return Status::Fail(UnreadableReason(text));
    for (const std::string& warning : reader.warnings())
        Log::Warning(source.empty() ? warning : std::string(source) + ": " + warning);
    return {};
}

// Reads text as record T, as ReadRecordInto reads into a default T.
template <class T>
Result<T> ReadRecord(std::string_view text, std::string_view source, const Limits& limits = {}) {
    T record{};
    Status read = ReadRecordInto(record, text, source, limits);
    if (!read) return Result<T>::Fail(read.error());
    return record;
}

// The number of items of the array reached from the top object through keys (each an object
// member's key), from a quick look at the text; 0 when there is none. A sizing hint only.
size_t CountItemsAt(std::string_view text, std::initializer_list<std::string_view> keys);

template <class T>
Result<T> ReadRecord(std::string_view text, const Limits& limits) {
    return ReadRecord<T>(text, std::string_view{}, limits);
}
template <class T>
Result<T> ReadRecord(std::string_view text) {
    return ReadRecord<T>(text, std::string_view{}, Limits{});
}

// Writes record T as one JSON object, keys in field order. indent < 0 writes one line.
template <class T>
std::string WriteRecord(const T& record, int indent = -1) {
    return Writer::ToJson(record).dump(indent, ' ', false,
                                       nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace engine::json
