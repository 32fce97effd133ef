#pragma once
// Plain-record JSON reading and writing on nlohmann-json.
//
// A record lists its fields once, in file order, for both directions:
//   struct Foo { int a = 0; std::string b;
//                template <class V> void Fields(V& v) { v("a", a); v("b", b); } };
// Reading: an absent key (or null) leaves the field at its default; a number with an integral
// value fills an integer field; a value of the wrong type leaves its field at the default with a
// logged warning, and the rest of the record is kept. A text that is not JSON or not an object at
// the top is unreadable, reported as a Result error. Documents nested deeper than the depth limit
// or larger than the size limit are refused before parsing.
// Writing keeps the field order.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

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

// Reads a record leniently: a value of the wrong type leaves its field (or drops its array item)
// at the default and adds a warning naming the field; everything else of the record is kept.
class Reader {
public:
    Reader(const Json& object, std::string path) : _object(object), _path(std::move(path)) {}

    template <class V>
    void operator()(const char* key, V& field) {
        auto it = _object.find(key);
        if (it == _object.end() || it->is_null()) return;
        ReadValue(*it, field, Child(key));
    }

    // One line per value that was of the wrong type.
    const std::vector<std::string>& warnings() const { return *_warnings; }

    // False (with a warning) when j cannot fill out; out is then unchanged.
    template <class V>
    bool ReadValue(const Json& j, V& out, const std::string& where) {
        if constexpr (std::is_same_v<V, bool>) {
            if (!j.is_boolean()) return Fail(where, "a boolean", j);
            out = j.get<bool>();
        } else if constexpr (std::is_enum_v<V>) {
            std::underlying_type_t<V> raw{};
            if (!ReadValue(j, raw, where)) return false;
            out = static_cast<V>(raw);
        } else if constexpr (std::is_integral_v<V>) {
            return ReadInteger(j, out, where);
        } else if constexpr (std::is_floating_point_v<V>) {
            if (!j.is_number()) return Fail(where, "a number", j);
            out = j.get<V>();
        } else if constexpr (std::is_same_v<V, std::string>) {
            if (!j.is_string()) return Fail(where, "a string", j);
            out = j.get<std::string>();
        } else if constexpr (detail::IsVector<V>::value) {
            if (!j.is_array()) return Fail(where, "an array", j);
            V items;
            items.reserve(j.size());
            for (size_t i = 0; i < j.size(); ++i) {
                typename V::value_type item{};
                // An item of the wrong type is left out; the other items are kept.
                if (ReadValue(j[i], item, where + "[" + std::to_string(i) + "]"))
                    items.push_back(std::move(item));
            }
            out = std::move(items);
        } else if constexpr (detail::HasFields<V>::value) {
            if (!j.is_object()) return Fail(where, "an object", j);
            Reader inner(j, where, _warnings);
            out.Fields(inner);
        } else {
            static_assert(sizeof(V) == 0, "unsupported JSON field type");
        }
        return true;
    }

private:
    Reader(const Json& object, std::string path, std::shared_ptr<std::vector<std::string>> warnings)
        : _object(object), _path(std::move(path)), _warnings(std::move(warnings)) {}

    // Any JSON number with an integral value in the field's range fills an integer field
    // (1797766322.0 reads as 1797766322).
    template <class V>
    bool ReadInteger(const Json& j, V& out, const std::string& where) {
        if (j.is_number_unsigned()) {
            auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<V>::max()))
                return Fail(where, "an integer in range", j);
            out = static_cast<V>(u);
            return true;
        }
        if (j.is_number_integer()) {
            auto s = j.get<int64_t>();
            if (s < static_cast<int64_t>(std::numeric_limits<V>::min()) ||
                (s > 0 &&
                 static_cast<uint64_t>(s) > static_cast<uint64_t>(std::numeric_limits<V>::max())))
                return Fail(where, "an integer in range", j);
            out = static_cast<V>(s);
            return true;
        }
        if (j.is_number_float()) {
            const double d = j.get<double>();
            // 2^63 bounds what int64_t holds; beyond it (or NaN) no cast is defined.
            constexpr double LIMIT = 9223372036854775808.0;
            if (!(d >= -LIMIT && d < LIMIT) || d != static_cast<double>(static_cast<int64_t>(d)))
                return Fail(where, "an integer", j);
            Json whole = static_cast<int64_t>(d);
            return ReadInteger(whole, out, where);
        }
        return Fail(where, "an integer", j);
    }

    std::string Child(const char* key) const { return _path.empty() ? key : _path + "." + key; }
    bool Fail(const std::string& where, const char* expected, const Json& got) {
        _warnings->push_back("'" + where + "' should be " + expected + " but is " +
                             (got.is_number_float() ? std::string("number ") + got.dump()
                                                    : std::string(got.type_name())) +
                             "; the default is kept");
        return false;
    }

    const Json& _object;
    std::string _path;
    std::shared_ptr<std::vector<std::string>> _warnings =
        std::make_shared<std::vector<std::string>>();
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

// Reads text as record T. Fields of the wrong type keep their defaults; each is logged as a
// warning naming source (the file or reply the text came from) and the field. A text that is not
// JSON, or not an object at the top, is an error.
template <class T>
Result<T> ReadRecord(std::string_view text, std::string_view source, const Limits& limits = {}) {
    auto doc = ParseDocument(text, limits);
    if (!doc) return Result<T>::Fail(doc.error());
    if (!doc.value().is_object()) return Result<T>::Fail("the document is not a JSON object");
    T record{};
    Reader reader(doc.value(), "");
    record.Fields(reader);
    for (const std::string& warning : reader.warnings())
        Log::Warning(source.empty() ? warning : std::string(source) + ": " + warning);
    return record;
}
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
