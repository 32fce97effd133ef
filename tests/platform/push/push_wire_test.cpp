// The frames between the push client and its MQTT process.
#include "platform/push/push_wire.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::wire::Encode;
using platform::wire::Reader;

TEST(PushWire, FramesComeOutWholeHoweverTheBytesArrive) {
    const std::string big(70000, 'x');
    const std::string bytes = Encode('M', {"from", "/topics/en-us", std::string("a\0b", 3)}) +
                              Encode('Q', {}) + Encode('L', {"I", big});
    for (size_t chunk : {size_t(1), size_t(7), bytes.size()}) {
        SCOPED_TRACE(chunk);
        Reader reader;
        std::vector<platform::wire::Frame> frames;
        for (size_t at = 0; at < bytes.size(); at += chunk) {
            reader.Append(bytes.data() + at, std::min(chunk, bytes.size() - at));
            while (auto frame = reader.Next()) frames.push_back(*frame);
        }
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[0].type, 'M');
        EXPECT_EQ(frames[0].fields,
                  (std::vector<std::string>{"from", "/topics/en-us", std::string("a\0b", 3)}));
        EXPECT_EQ(frames[1].type, 'Q');
        EXPECT_TRUE(frames[1].fields.empty());
        EXPECT_EQ(frames[2].fields.at(1), big);
        EXPECT_FALSE(reader.broken());
    }
}

TEST(PushWire, BrokenFramesAreRefused) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty frame", std::string("\0\0\0\0", 4)},
        {"past the largest frame", std::string("\x04\0\0\x01", 4)},
        {"field longer than its frame", std::string("\0\0\0\x06M\0\0\0\x09x", 10)},
        {"field length cut short", std::string("\0\0\0\x03M\0\0", 7)},
    };
    for (const Case& c : cases) {
        Reader reader;
        reader.Append(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(reader.Next()) << c.name;
        EXPECT_TRUE(reader.broken()) << c.name;
    }
}

}  // namespace
