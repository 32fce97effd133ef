// Placeholder filling and the excerpts of outside text that log lines quote.
#include "engine/core/format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Format, FillsPlaceholdersInOrder) {
    EXPECT_EQ(engine::Fmt("Config {0} {1} {2}", 1, -1, true), "Config 1 -1 True");
    EXPECT_EQ(engine::Fmt("{1}{0}{2}", "a", "b"), "ba{2}");
}

// A log line quotes at most a short piece of a file or reply, and stays one line.
TEST(Format, ExcerptsAreShortOneLineAndWholeCharacters) {
    struct Case {
        const char* what;
        std::string text;
        size_t max;
        std::string expected;
    } cases[] = {
        {"short text as it is", "{sections", 80, "{sections"},
        {"exactly the limit", std::string(80, 'a'), 80, std::string(80, 'a')},
        {"cut, with the size", std::string(81, 'a'), 80, std::string(80, 'a') + "... (81 bytes)"},
        {"a large text", std::string(50u * 1024u * 1024u, 'm'), 10,
         "mmmmmmmmmm... (52428800 bytes)"},
        {"line breaks escaped", "{\n\t\"a\": 1\r\n}", 80, "{\\n\\t\"a\": 1\\r\\n}"},
        {"other control bytes escaped", std::string{'a', '\x01', 'b', '\x7f'}, 80, "a\\x01b\\x7F"},
        // "é" is two bytes: a cut inside it keeps neither.
        {"cut at a character", "ab\xC3\xA9z", 3, "ab... (5 bytes)"},
        {"a character that fits", "ab\xC3\xA9z", 4, "ab\xC3\xA9... (5 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine::Excerpt(c.text, c.max), c.expected);
    }
    EXPECT_EQ(engine::Excerpt(std::string(200, 'z')), std::string(80, 'z') + "... (200 bytes)");
}

}  // namespace
