/*
 * Carries a value or an error text back to a caller, who tests ok() before reading. Result takes
 * success from whether its optional is filled and Status from a flag, so a failure with an empty
 * error text still counts as one.
 */
#pragma once
// A value or an error text: how failures cross component boundaries.
#include <optional>
#include <string>
#include <utility>

namespace engine {

template <class T>
class Result {
  public:
    // Implicit, so a function can return a plain T as its success.
    Result(T value) : _value(std::move(value)) {}
    static Result Fail(std::string error) {
        Result r;
        r._error = std::move(error);
        return r;
    }

    bool ok() const { return _value.has_value(); }
    explicit operator bool() const { return ok(); }
    // Needs ok(): reading an empty optional is undefined, and nothing checks it here.
    const T& value() const& { return *_value; }
    T& value() & { return *_value; }
    T&& value() && { return std::move(*_value); }
    const T* operator->() const { return &*_value; }
    T* operator->() { return &*_value; }
    const std::string& error() const { return _error; }

  private:
    Result() = default;
    std::optional<T> _value;
    std::string _error;
};

// Success or an error text, for operations without a value.
class Status {
  public:
    Status() = default;
    static Status Fail(std::string error) {
        Status s;
        s._ok = false;
        s._error = std::move(error);
        return s;
    }
    bool ok() const { return _ok; }
    explicit operator bool() const { return _ok; }
    const std::string& error() const { return _error; }

  private:
    bool _ok = true;
    std::string _error;
};

}  // namespace engine
