#pragma once
// Placeholder filling for the system's log texts: "{0}", "{1}", ... are replaced by the values
// given, in order. A placeholder without a value is left as it stands.
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

namespace detail {
template <class T>
std::string ToText(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v ? "True" : "False";
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<long long>(v));
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
        return std::string(std::string_view(v));
    } else {
        std::ostringstream out;
        out << v;
        return out.str();
    }
}
std::string FillPlaceholders(std::string_view pattern, const std::vector<std::string>& values);
}  // namespace detail

// Outside text (a file's or a reply's content) as a log line may quote it: at most maxBytes of
// it, cut at a character boundary, control characters escaped so the line stays one line, and
// "... (N bytes)" when it was cut.
std::string Excerpt(std::string_view text, size_t maxBytes = 80);

template <class... Args>
std::string Fmt(std::string_view pattern, const Args&... args) {
    std::vector<std::string> values;
    values.reserve(sizeof...(Args));
    (values.push_back(detail::ToText(args)), ...);
    return detail::FillPlaceholders(pattern, values);
}

}  // namespace engine
