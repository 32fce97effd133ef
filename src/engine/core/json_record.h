#pragma once
// Plain-record JSON reading and writing on nlohmann-json.
//
// A record lists its fields once, in file order, for both directions:
//   struct Foo { int a = 0; std::string b;
//                template <class V> void Fields(V& v) { v("a", a); v("b", b); } };
// Reading: an absent key (or null) leaves the field at its default; a value of the wrong type
// makes the whole text unreadable as that record, reported as a Result error. Documents nested
// deeper than the depth limit or larger than the size limit are refused before parsing.
// Writing keeps the field order.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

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

class Reader {
public:
    Reader(const Json& object, std::string path) : _object(object), _path(std::move(path)) {}

    template <class V>
    void operator()(const char* key, V& field) {
        if (!_error.empty()) return;
        auto it = _object.find(key);
        if (it == _object.end() || it->is_null()) return;
        ReadValue(*it, field, Child(key));
    }

    const std::string& error() const { return _error; }

    template <class V>
    void ReadValue(const Json& j, V& out, const std::string& where) {
        if (!_error.empty()) return;
        if constexpr (std::is_same_v<V, bool>) {
            if (!j.is_boolean()) return Fail(where, "a boolean", j);
            out = j.get<bool>();
        } else if constexpr (std::is_enum_v<V>) {
            std::underlying_type_t<V> raw{};
            ReadValue(j, raw, where);
            out = static_cast<V>(raw);
        } else if constexpr (std::is_integral_v<V>) {
            if (!j.is_number_integer()) return Fail(where, "an integer", j);
            if (j.is_number_unsigned()) {
                auto u = j.get<uint64_t>();
                if (u > static_cast<uint64_t>(std::numeric_limits<V>::max()))
                    return Fail(where, "an integer in range", j);
                out = static_cast<V>(u);
            } else {
                auto s = j.get<int64_t>();
                if (s < static_cast<int64_t>(std::numeric_limits<V>::min()) ||
                    (s > 0 && static_cast<uint64_t>(s) >
                                  static_cast<uint64_t>(std::numeric_limits<V>::max())))
                    return Fail(where, "an integer in range", j);
                out = static_cast<V>(s);
            }
        } else if constexpr (std::is_floating_point_v<V>) {
            if (!j.is_number()) return Fail(where, "a number", j);
            out = j.get<V>();
        } else if constexpr (std::is_same_v<V, std::string>) {
            if (!j.is_string()) return Fail(where, "a string", j);
            out = j.get<std::string>();
        } else if constexpr (detail::IsVector<V>::value) {
            if (!j.is_array()) return Fail(where, "an array", j);
            out.clear();
            out.reserve(j.size());
            for (size_t i = 0; i < j.size() && _error.empty(); ++i) {
                typename V::value_type item{};
                ReadValue(j[i], item, where + "[" + std::to_string(i) + "]");
                out.push_back(std::move(item));
            }
        } else if constexpr (detail::HasFields<V>::value) {
            if (!j.is_object()) return Fail(where, "an object", j);
            Reader inner(j, where);
            out.Fields(inner);
            if (!inner._error.empty()) _error = inner._error;
        } else {
            static_assert(sizeof(V) == 0, "unsupported JSON field type");
        }
    }

private:
    std::string Child(const char* key) const { return _path.empty() ? key : _path + "." + key; }
    void Fail(const std::string& where, const char* expected, const Json& got) {
        _error = "'" + where + "' should be " + expected + " but is " + got.type_name();
    }

    const Json& _object;
    std::string _path;
    std::string _error;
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

// Reads text as record T.
template <class T>
Result<T> ReadRecord(std::string_view text, const Limits& limits = {}) {
    auto doc = ParseDocument(text, limits);
    if (!doc) return Result<T>::Fail(doc.error());
    if (!doc.value().is_object()) return Result<T>::Fail("the document is not a JSON object");
    T record{};
    Reader reader(doc.value(), "");
    record.Fields(reader);
    if (!reader.error().empty()) return Result<T>::Fail(reader.error());
    return record;
}

// Writes record T as one JSON object, keys in field order. indent < 0 writes one line.
template <class T>
std::string WriteRecord(const T& record, int indent = -1) {
    return Writer::ToJson(record).dump(indent, ' ', false,
                                       nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace engine::json
