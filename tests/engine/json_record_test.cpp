// JSON records: defaults for absent keys, clear errors for wrong types, limits, key order.
#include "engine/core/json_record.h"

#include <string>
#include <vector>

#include "support/test_support.h"

using namespace engine;

namespace {

struct Inner {
    std::string title = "none";
    std::vector<int> ids;
    template <class V>
    void Fields(V& v) {
        v("title", title);
        v("ids", ids);
    }
};

struct Outer {
    int count = 7;
    bool enabled = true;
    double ratio = 0.5;
    std::string zname = "z";
    std::string aname = "a";
    Inner inner;
    std::vector<Inner> items;
    template <class V>
    void Fields(V& v) {
        v("count", count);
        v("enabled", enabled);
        v("ratio", ratio);
        v("zname", zname);
        v("aname", aname);
        v("inner", inner);
        v("items", items);
    }
};

TEST(JsonRecord, AbsentAndNullKeysKeepDefaults) {
    auto r = json::ReadRecord<Outer>(
        R"({"ratio": 2, "inner": {"ids": [1, 2]}, "aname": null, "extra": [1]})");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->count, 7);
    EXPECT_TRUE(r->enabled);
    EXPECT_EQ(r->ratio, 2.0);
    EXPECT_EQ(r->aname, "a");
    EXPECT_EQ(r->inner.title, "none");
    EXPECT_EQ(r->inner.ids, (std::vector<int>{1, 2}));
}

TEST(JsonRecord, WrongTypeFailsWithMessageNamingTheKey) {
    struct Case {
        const char* text;
        const char* expect;
    } cases[] = {
        {R"({"count": "7"})", "'count' should be an integer but is string"},
        {R"({"enabled": 1})", "'enabled' should be a boolean but is number"},
        {R"({"count": 1.5})", "'count' should be an integer"},
        {R"({"count": 99999999999})", "'count' should be an integer in range"},
        {R"({"inner": {"title": 3}})", "'inner.title' should be a string but is number"},
        {R"({"items": [{"ids": [1, "x"]}]})", "'items[0].ids[1]' should be an integer"},
        {R"({"inner": []})", "'inner' should be an object but is array"},
    };
    for (const Case& c : cases) {
        auto r = json::ReadRecord<Outer>(c.text);
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_NE(r.error().find(c.expect), std::string::npos) << c.text << " -> " << r.error();
    }
}

TEST(JsonRecord, BrokenTextAndNonObjectsFailCleanly) {
    for (const char* text : {"", "{", "[1,2]", "42", "{\"count\": }", "\xff\xfe"}) {
        auto r = json::ReadRecord<Outer>(text);
        EXPECT_FALSE(r.ok()) << text;
        EXPECT_FALSE(r.error().empty());
    }
}

std::string Nested(int depth) {
    std::string s;
    for (int i = 0; i < depth - 1; ++i) s += "{\"a\":";
    s += "{}";
    for (int i = 0; i < depth - 1; ++i) s += "}";
    return s;
}

TEST(JsonRecord, NestingDeeperThan64IsRefused) {
    EXPECT_TRUE(json::ReadRecord<Outer>(Nested(64)).ok());
    auto deep = json::ReadRecord<Outer>(Nested(65));
    ASSERT_FALSE(deep.ok());
    EXPECT_NE(deep.error().find("nested deeper than 64"), std::string::npos) << deep.error();
    // Brackets inside strings do not count.
    EXPECT_TRUE(json::ReadRecord<Outer>("{\"zname\": \"" + std::string(200, '[') + "\"}").ok());
    // A very deep document does not blow the stack either.
    EXPECT_FALSE(json::ReadRecord<Outer>(std::string(100000, '[')).ok());
}

TEST(JsonRecord, SizeCap) {
    json::Limits limits;
    limits.maxBytes = 64;
    std::string text = "{\"zname\": \"" + std::string(100, 'x') + "\"}";
    auto r = json::ReadRecord<Outer>(text, limits);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("larger than 64 bytes"), std::string::npos) << r.error();
    EXPECT_TRUE(json::ReadRecord<Outer>(text).ok());
}

TEST(JsonRecord, RoundTripKeepsFieldOrderAndValues) {
    Outer o;
    o.count = -3;
    o.zname = "\xE6\x97\xA5\xE6\x9C\xAC \"quoted\"";
    o.items = {Inner{"one", {1}}, Inner{"two", {}}};
    std::string text = json::WriteRecord(o);
    EXPECT_LT(text.find("\"zname\""), text.find("\"aname\"")) << "field order, not alphabetical";
    EXPECT_LT(text.find("\"count\""), text.find("\"enabled\""));
    auto back = json::ReadRecord<Outer>(text);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back->count, -3);
    EXPECT_EQ(back->zname, o.zname);
    ASSERT_EQ(back->items.size(), 2u);
    EXPECT_EQ(back->items[1].title, "two");
    EXPECT_EQ(json::WriteRecord(back.value()), text);
}

}  // namespace
