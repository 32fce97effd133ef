#pragma once
// A strict JSON pull parser: reads one text value by value, with no document tree, for the record
// reader (json_record.h) and for the few readers that look at a document's shape before reading
// it as a record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::json {

// A strict JSON pull parser over one text (RFC 8259: UTF-8 checked, no trailing commas, nothing
// after the top value but white space). Any syntax error makes failed() true for good, and every
// call after it returns false.
class Cursor {
  public:
    enum class Kind { Object, Array, String, Number, Boolean, Null, Bad };
    struct Number {
        enum class Type { Unsigned, Signed, Float } type = Type::Unsigned;
        uint64_t u = 0;
        int64_t s = 0;
        double d = 0.0;
    };

    explicit Cursor(std::string_view text);

    bool failed() const { return _failed; }
    // The kind of the value that comes next (white space skipped); Bad at an error.
    Kind Peek();
    // Objects: Enter at '{', then NextMember until it returns false (at the '}' it consumes, or
    // on an error). The key stays valid until the next string is read.
    bool EnterObject();
    bool NextMember(bool& first, std::string_view& key);
    bool EnterArray();
    bool NextElement(bool& first);
    bool ReadString(std::string& out);
    bool ReadBool(bool& out);
    bool ReadNumber(Number& out);
    // At an array: how many items it holds, from a quick look at its brackets and commas (not a
    // check of the text); used to size a vector before reading.
    size_t CountItems();
    // Steps over one value by its brackets and quotes only, without checking it; the item count
    // when it is an array. For sizing hints, never for reading.
    size_t SkipRaw();
    // Skips one value of any kind, checking it.
    bool SkipValue();
    // True when only white space is left.
    bool AtEnd();
    size_t remaining() const { return static_cast<size_t>(_end - _p); }

  private:
    bool Fail();
    void SkipSpace();
    bool Expect(char c);
    bool ScanString(std::string_view& view);
    bool Escape(std::string& out);
    bool SkipValueAt(int depth);

    const char* _p;
    const char* _end;
    std::string _scratch;
    bool _failed = false;
};

namespace detail {
// At an opening quote: just past the closing one (or end), by quotes and backslashes only, not
// checking the string. Shared with the depth check, which must not count brackets in strings.
const char* PastString(const char* p, const char* end);
}  // namespace detail

}  // namespace engine::json
