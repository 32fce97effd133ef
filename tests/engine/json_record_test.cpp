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

// One mistyped value costs only that field: it keeps its default, a warning names the source
// and the field, and every other field is read.
TEST(JsonRecord, WrongTypeKeepsTheDefaultWarnsAndKeepsTheRest) {
    struct Case {
        const char* text;
        const char* warning;
    } cases[] = {
        {R"({"count": "7", "aname": "kept"})", "'count' should be an integer but is string"},
        {R"({"enabled": 1, "aname": "kept"})", "'enabled' should be a boolean but is number"},
        {R"({"count": 1.5, "aname": "kept"})", "'count' should be an integer but is number 1.5"},
        {R"({"count": 99999999999, "aname": "kept"})", "'count' should be an integer in range"},
        {R"({"count": 1e300, "aname": "kept"})", "'count' should be an integer"},
        {R"({"inner": {"title": 3}, "aname": "kept"})",
         "'inner.title' should be a string but is number"},
        {R"({"inner": [], "aname": "kept"})", "'inner' should be an object but is array"},
        {R"({"items": {}, "aname": "kept"})", "'items' should be an array but is object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        auto r = json::ReadRecord<Outer>(c.text, "demo.json");
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(r->count, 7);
        EXPECT_TRUE(r->enabled);
        EXPECT_EQ(r->inner.title, "none");
        EXPECT_TRUE(r->items.empty());
        EXPECT_EQ(r->aname, "kept");
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_EQ(log.Lines()[0].text.rfind(std::string("demo.json: ") + c.warning, 0), 0u)
            << log.Lines()[0].text;
    }
}

TEST(JsonRecord, ArrayItemsOfTheWrongTypeAreLeftOutAndTheOthersKept) {
    LogCapture log;
    auto r = json::ReadRecord<Outer>(R"({"items": [{"ids": [1, "x", 3]}, 5, {"title": "two"}]})",
                                     "list.json");
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_EQ(r->items.size(), 2u);
    EXPECT_EQ(r->items[0].ids, (std::vector<int>{1, 3}));
    EXPECT_EQ(r->items[1].title, "two");
    EXPECT_TRUE(log.ContainsPart("list.json: 'items[0].ids[1]' should be an integer"));
    EXPECT_TRUE(log.ContainsPart("list.json: 'items[1]' should be an object"));
}

struct Wide {
    int64_t date = 0;
    int32_t version = 0;
    uint8_t small = 0;
    template <class V>
    void Fields(V& v) {
        v("date", date);
        v("version", version);
        v("small", small);
    }
};

TEST(JsonRecord, NumbersWithIntegralValuesFillIntegerFields) {
    LogCapture log;
    auto r = json::ReadRecord<Wide>(R"({"date": 1797766322.0, "version": 2e0, "small": -0.0})");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->date, 1797766322);
    EXPECT_EQ(r->version, 2);
    EXPECT_EQ(r->small, 0);
    EXPECT_TRUE(log.Lines().empty());
    // Out of the field's range, even when integral: the default stays.
    auto big = json::ReadRecord<Wide>(R"({"version": 3e9, "small": 256.0, "date": 5})");
    ASSERT_TRUE(big.ok());
    EXPECT_EQ(big->version, 0);
    EXPECT_EQ(big->small, 0);
    EXPECT_EQ(big->date, 5);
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
