// The strict JSON pull parser on its own: walking objects and arrays, the number kinds, sticky
// errors, and the quick sizing looks that do not check the text.
#include "engine/core/json_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::json::Cursor;

namespace {

TEST(JsonCursor, WalksAnObjectMemberByMember) {
    Cursor cursor(R"( {"name": "a\u00e9b", "n": [1, 2], "on": true, "none": null} )");
    ASSERT_EQ(cursor.Peek(), Cursor::Kind::Object);
    ASSERT_TRUE(cursor.EnterObject());
    bool first = true;
    std::string_view key;
    std::vector<std::string> keys;
    std::string name;
    bool on = false;
    while (cursor.NextMember(first, key)) {
        keys.emplace_back(key);
        if (key == "name") {
            ASSERT_EQ(cursor.Peek(), Cursor::Kind::String);
            ASSERT_TRUE(cursor.ReadString(name));
        } else if (key == "on") {
            ASSERT_EQ(cursor.Peek(), Cursor::Kind::Boolean);
            ASSERT_TRUE(cursor.ReadBool(on));
        } else if (key == "none") {
            EXPECT_EQ(cursor.Peek(), Cursor::Kind::Null);
            ASSERT_TRUE(cursor.SkipValue());
        } else {
            ASSERT_EQ(cursor.Peek(), Cursor::Kind::Array);
            ASSERT_TRUE(cursor.SkipValue());
        }
    }
    EXPECT_FALSE(cursor.failed());
    EXPECT_TRUE(cursor.AtEnd());
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "n", "on", "none"}));
    EXPECT_EQ(name,
              "a\xC3\xA9"
              "b");
    EXPECT_TRUE(on);
}

TEST(JsonCursor, ReadsEachNumberAsItsKind) {
    using Type = Cursor::Number::Type;
    struct Case {
        const char* text;
        Type type;
        unsigned long long u;
        long long s;
        double d;
    };
    const Case cases[] = {
        {"0", Type::Unsigned, 0, 0, 0},
        {"18446744073709551615", Type::Unsigned, 18446744073709551615ull, 0, 0},
        {"-1", Type::Signed, 0, -1, 0},
        {"-9223372036854775808", Type::Signed, 0, INT64_MIN, 0},
        // Whole numbers too large for 64 bits are read as doubles.
        {"18446744073709551616", Type::Float, 0, 0, 18446744073709551616.0},
        {"-9223372036854775809", Type::Float, 0, 0, -9223372036854775809.0},
        {"2.5", Type::Float, 0, 0, 2.5},
        {"1e3", Type::Float, 0, 0, 1000.0},
        {"-0.5E-1", Type::Float, 0, 0, -0.05},
        {"1e-400", Type::Float, 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Cursor cursor(c.text);
        ASSERT_EQ(cursor.Peek(), Cursor::Kind::Number);
        Cursor::Number n;
        ASSERT_TRUE(cursor.ReadNumber(n));
        EXPECT_TRUE(cursor.AtEnd());
        ASSERT_EQ(n.type, c.type);
        if (c.type == Type::Unsigned) {
            EXPECT_EQ(n.u, c.u);
        } else if (c.type == Type::Signed) {
            EXPECT_EQ(n.s, c.s);
        } else {
            EXPECT_DOUBLE_EQ(n.d, c.d);
        }
    }
}

// Each text breaks the grammar once; checking it as a whole must fail, and every call after the
// failure must answer false or Bad.
TEST(JsonCursor, ASyntaxErrorIsFinal) {
    const char* broken[] = {
        "{\"a\": 1,}",         // trailing comma in an object
        "[1, 2,]",             // and in an array
        "{\"a\" 1}",           // no colon
        "{a: 1}",              // key without quotes
        "[01]",                // leading zero
        "[1.]",                // no digit after the point
        "[1e]",                // no exponent digits
        "[-]",                 // a sign alone
        "[\"\\x\"]",           // unknown escape
        "[\"\\ud800\"]",       // high surrogate alone
        "[\"\\udc00\"]",       // low surrogate alone
        "[\"\xC0\xAF\"]",      // overlong UTF-8
        "[\"\xED\xA0\x80\"]",  // a surrogate in UTF-8
        "[\"a\tb\"]",          // control character in a string
        "[tru]",
        "[nul]",
        "[1e999]",  // beyond a double
        "[1] 2",    // something after the top value
        "{\"a\": [1}",
        "",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        Cursor cursor(text);
        const bool whole = cursor.SkipValue() && cursor.AtEnd();
        EXPECT_FALSE(whole);
        if (!cursor.failed()) continue;  // only "after the value" texts stop short of failing
        EXPECT_EQ(cursor.Peek(), Cursor::Kind::Bad);
        bool first = true;
        std::string_view key;
        EXPECT_FALSE(cursor.EnterObject());
        EXPECT_FALSE(cursor.NextMember(first, key));
        EXPECT_FALSE(cursor.NextElement(first));
        EXPECT_FALSE(cursor.SkipValue());
        EXPECT_FALSE(cursor.AtEnd());
    }
}

TEST(JsonCursor, ANulByteEndsTheTextAndAByteOrderMarkIsSkipped) {
    const std::string padded = std::string("{\"a\": 1}") + std::string(4, '\0');
    Cursor zeros(padded);
    EXPECT_TRUE(zeros.SkipValue());
    EXPECT_TRUE(zeros.AtEnd());

    const std::string open = std::string("[\"a") + '\0' + "\"]";
    Cursor inString(open);
    EXPECT_FALSE(inString.SkipValue());

    Cursor bom("\xEF\xBB\xBF[true]");
    EXPECT_EQ(bom.Peek(), Cursor::Kind::Array);
    EXPECT_TRUE(bom.SkipValue());
    EXPECT_TRUE(bom.AtEnd());
}

// The sizing looks count by brackets and commas only, leave the cursor where it was (CountItems)
// or past the value (SkipRaw), and ignore commas and brackets inside strings.
TEST(JsonCursor, CountsItemsWithoutReadingThem) {
    struct Case {
        const char* text;
        size_t items;
    };
    const Case cases[] = {
        {"[]", 0},
        {"[ ]", 0},
        {"[1]", 1},
        {"[1, 2, 3]", 3},
        {"[{\"a\": [1, 2]}, \"x,]\", [3, 4]]", 3},
        {"[\"\\\"\", \"]\"]", 2},
        {"[[], {}]", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Cursor cursor(c.text);
        EXPECT_EQ(cursor.CountItems(), c.items);
        // Still at the array: it reads in full afterwards.
        ASSERT_EQ(cursor.Peek(), Cursor::Kind::Array);
        const std::string followed = std::string(c.text) + " , 7";
        Cursor raw(followed);
        EXPECT_EQ(raw.SkipRaw(), c.items);
        EXPECT_EQ(raw.remaining(), 4u);
        EXPECT_TRUE(cursor.SkipValue());
        EXPECT_TRUE(cursor.AtEnd());
    }
}

TEST(JsonCursor, WalksArraysAndRefusesDepthBeyondItsGuard) {
    Cursor cursor("[[1], [], [2, 3]]");
    ASSERT_TRUE(cursor.EnterArray());
    bool first = true;
    std::vector<size_t> sizes;
    while (cursor.NextElement(first)) {
        size_t count = 0;
        ASSERT_TRUE(cursor.EnterArray());
        bool inner = true;
        while (cursor.NextElement(inner)) {
            Cursor::Number n;
            ASSERT_TRUE(cursor.ReadNumber(n));
            ++count;
        }
        sizes.push_back(count);
    }
    EXPECT_TRUE(cursor.AtEnd());
    EXPECT_EQ(sizes, (std::vector<size_t>{1, 0, 2}));

    // The cursor itself has no depth limit beyond a guard for the stack; the record reader
    // refuses deep documents before they get here.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    Cursor tooDeep(deep);
    EXPECT_FALSE(tooDeep.SkipValue());
    EXPECT_TRUE(tooDeep.failed());
}

}  // namespace
