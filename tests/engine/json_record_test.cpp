// JSON records: defaults for absent keys, clear errors for wrong types, limits, key order.
#include "engine/core/json_record.h"

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/test_support.h"

using namespace engine;

namespace {

// Reads JSON text into plain structs and writes it back, checking which mistakes cost a whole
// document and which cost one value. Each struct names its fields in a Fields template that hands
// a key and a member to whatever visitor it is given, and both ReadRecord and WriteRecord work on
// such structs. Text that is malformed, too deep, too large or not an object fails the result with
// an error. A value of the wrong type leaves the read successful and shows up only as a logged
// warning, which the tests pick up through LogCapture.
struct Inner {
    std::string title = "none";
    std::vector<int> ids;
    template <class V>
    void Fields(V& v) {
        v("title", title);
        v("ids", ids);
    }
};

// The defaults differ from the zero values of their types, so a field that kept its default can be
// told from one that was reset. zname stands before aname on purpose: the round trip test needs a
// pair whose declared order is not the alphabetical one.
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
        // The order of these calls is the order of the keys in written text, which
        // RoundTripKeepsFieldOrderAndValues checks.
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
    // The text holds the integer 2, which a double field takes without complaint.
    EXPECT_EQ(r->ratio, 2.0);
    EXPECT_EQ(r->aname, "a");
    // The nested object gives only ids, so title keeps its default: absent keys are handled per
    // field at each level, not per object.
    EXPECT_EQ(r->inner.title, "none");
    EXPECT_EQ(r->inner.ids, (std::vector<int>{1, 2}));
}

// One mistyped value costs only that field: it keeps its default, a warning names the source
// and the field, and every other field is read.
TEST(JsonRecord, WrongTypeKeepsTheDefaultWarnsAndKeepsTheRest) {
    // The warning is only the start of the expected message, after the source name, so a case may
    // leave out how the line goes on.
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
        // These checks are shared by all cases, so a case may put only unusable values in count,
        // enabled, inner and items, and must set aname to "kept" to show that reading went on
        // after the bad field.
        EXPECT_EQ(r->count, 7);
        EXPECT_TRUE(r->enabled);
        EXPECT_EQ(r->inner.title, "none");
        EXPECT_TRUE(r->items.empty());
        EXPECT_EQ(r->aname, "kept");
        // This has to be an ASSERT, since the next lines index the first entry.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        // rfind with position 0 can match only at the very start, so the result is 0 when the line
        // begins with the expected text and npos otherwise.
        EXPECT_EQ(log.Lines()[0].text.rfind(std::string("demo.json: ") + c.warning, 0), 0u)
            << log.Lines()[0].text;
    }
}

// Warnings count positions in the source text, while the vectors close up over what was left out.
// The 5 is reported as items[1], yet after the read items[1] is the "two" object, which stood
// third in the text. In the same way ids [1, "x", 3] becomes {1, 3}.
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

// Fields of three widths, one of them unsigned, so that the range check is seen to follow the type
// of the member.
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

// What counts is the value and not the spelling: 2e0 is 2, and -0.0 fits even an unsigned field.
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
    // 3e9 is above the int32_t maximum of 2147483647, and 256.0 is one more than a uint8_t holds;
    // date is still read beside them.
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

// Builds objects nested to the given depth. The innermost {} is itself one level, so only depth -
// 1 wrappers go around it: Nested(3) is {"a":{"a":{}}}.
std::string Nested(int depth) {
    std::string s;
    for (int i = 0; i < depth - 1; ++i) s += "{\"a\":";
    s += "{}";
    for (int i = 0; i < depth - 1; ++i) s += "}";
    return s;
}

// Checks both sides of the limit. The key "a" is no field of Outer, so the depth also counts
// inside values that are merely skipped.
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
    // 113 bytes in all: 11 before the run of x, 100 in it and 2 after. The last check reads the
    // same text under the default limits, which shows that the cap alone caused the refusal.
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
    // Inner is filled by position, title and then ids, so it must stay an aggregate with its
    // members in that order.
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
    // Comparing the second writing with the first also covers the fields that are not checked one
    // by one above.
    EXPECT_EQ(json::WriteRecord(back.value()), text);
}

}  // namespace

namespace {

// The reader checks the text as strictly as nlohmann-json does: for each text, it is readable
// exactly when nlohmann-json parses it, and unknown keys of any shape are skipped.
TEST(JsonRecord, AcceptsExactlyTheTextsNlohmannAccepts) {
    // These are std::string and not plain literals because the last three contain a NUL byte and
    // need an explicit length; without it they would end at the NUL. Every text that parses must
    // have an object at the top, since ReadRecord refuses other values that nlohmann-json accepts.
    const std::string texts[] = {
        R"({"count": 3})",
        "\xEF\xBB\xBF{\"count\": 3}",
        R"({"count": 3,})",
        R"({"count": 3 "enabled": true})",
        R"({"items": [{"title": "a"},]})",
        R"({"items": [,]})",
        R"({"count": 03})",
        R"({"count": -})",
        R"({"count": 1.})",
        R"({"count": .5})",
        R"({"count": 1e})",
        R"({"count": 1E+2})",
        R"({"count": -0})",
        R"({"ratio": 1e400})",
        R"({"ratio": -1e-400})",
        R"({"count": 18446744073709551616})",
        R"({"count": -9223372036854775809})",
        R"({"enabled": tru})",
        R"({"enabled": nul})",
        R"({"count": 3} x)",
        R"({"count": 3} {})",
        "{\"zname\": \"tab\there\"}",
        R"({"zname": "\u00e9\ud83d\ude00 \/ \b\f\n\r\t"})",
        R"({"zname": "\ud83d"})",
        R"({"zname": "\ude00"})",
        R"({"zname": "\ud83d\u0041"})",
        R"({"zname": "\x41"})",
        R"({"zname": "\u00G0"})",
        "{\"zname\": \"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\"}",
        "{\"zname\": \"\xC0\xAF\"}",
        "{\"zname\": \"\xED\xA0\x80\"}",
        "{\"zname\": \"\xF4\x90\x80\x80\"}",
        "{\"zname\": \"\xE6\x97\"}",
        "{\"zname\": \"\x80\"}",
        R"({"zname": "open)",
        R"({"extra": {"deep": [1, {"x": [true, false, null, "s\"q"]}, -2.5e-3]}, "count": 1})",
        R"({"extra": {"deep": [1, {"x": [true, false, null, "s"]}, -2.5e-3}, "count": 1})",
        R"({"extra": [1 2]})",
        R"({"extra": {"a" 1}})",
        R"({"extra": {1: 1}})",
        R"({"extra": 'single'})",
        "{\"count\": 3}\n\t \r",
        " \n{}",
        "{} ",
        std::string("{\"count\": 1}\0 junk", 18),
        std::string("{\"zname\": \"a\0b\"}", 17),
        std::string("{}\0{", 4),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // The arguments mean no callback and no exceptions: a text that fails to parse comes back
        // as a discarded value.
        const bool nlohmannReads = !json::Json::parse(text, nullptr, false).is_discarded();
        LogCapture log;
        // Only readability is compared. A count of 18446744073709551616 is valid JSON although it
        // does not fit the int field.
        EXPECT_EQ(json::ReadRecord<Outer>(text).ok(), nlohmannReads);
    }
}

// Escaped keys and values are decoded; keys of other records, unknown keys and nulls are
// skipped whatever they hold; a key given twice keeps its last value.
TEST(JsonRecord, DecodesEscapesAndSkipsWhatItDoesNotKnow) {
    LogCapture log;
    auto r = json::ReadRecord<Outer>(
        R"({"\u0063ount": 4, "zname": "a\"b\\c\u00e9\ud83d\ude00", "unknown": {"count": 9,
            "items": [[], {}, "x"]}, "inner": {"title": "t", "ids": [1, 2], "count": 5},
            "aname": "first", "aname": "second", "items": [null, {"title": "kept"}]})");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->count, 4);
    EXPECT_EQ(r->zname, "a\"b\\c\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(r->inner.title, "t");
    EXPECT_EQ(r->inner.ids, (std::vector<int>{1, 2}));
    EXPECT_EQ(r->aname, "second");
    ASSERT_EQ(r->items.size(), 1u);
    EXPECT_EQ(r->items[0].title, "kept");
    // A null array item is not a record: left out with a warning.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("'items[0]' should be an object but is null"),
              std::string::npos)
        << log.Lines()[0].text;
}

// Warnings are only logged for a text that is readable as a whole.
TEST(JsonRecord, BrokenTextLogsNoFieldWarnings) {
    LogCapture log;
    // The mistyped count comes before the point where the text breaks off, so its warning must be
    // held back until the whole text has proved readable.
    auto r = json::ReadRecord<Outer>(R"({"count": "seven", "zname": )", "broken.json");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "the text is not valid JSON");
    EXPECT_TRUE(log.Lines().empty());
    auto array = json::ReadRecord<Outer>("[1, 2]");
    ASSERT_FALSE(array.ok());
    // Valid JSON with the wrong top value gets its own message, distinct from the one for
    // malformed text.
    EXPECT_EQ(array.error(), "the document is not a JSON object");
}

}  // namespace

namespace {

// Texts broken at random (bytes replaced, inserted, removed) from a few well-formed ones: the
// reader's verdict is nlohmann-json's on every one, and what it reads writes out and reads back
// unchanged.
TEST(JsonRecord, AgreesWithNlohmannOnTextsBrokenAtRandom) {
    const std::string seeds[] = {
        R"({"count": 12, "enabled": false, "ratio": -1.25e-2, "zname": "caf\u00e9 \"x\"",
            "inner": {"title": "t", "ids": [1, 2, 3]}, "items": [{"title": "a"}, {"ids": []}],
            "extra": [null, true, {"k": "v"}]})",
        "{\"zname\": \"\xE6\x97\xA5\xE6\x9C\xAC\", \"aname\": \"\\ud83d\\ude00\", \"count\": -0}",
        R"({"items": [{"title": "one", "ids": [10, 20]}, {"title": "two", "ids": [30]}],
            "count": 18446744073709551615, "ratio": 1e308})",
    };
    // Mostly characters that carry meaning in JSON, plus single bytes of UTF-8 sequences, so an
    // edit tends to hit the grammar or the encoding.
    const char pieces[] = "{}[],:\"\\ntfu0123456789.eE-+ \x80\xC3\xA9\xED\xF4";
    // The fixed seed gives the same texts on each run, so a failure can be repeated. Adding or
    // moving a draw changes the texts that follow it, and with them the readable count.
    std::mt19937 random(17);
    LogCapture log;
    int readable = 0;
    for (int round = 0; round < 8000; ++round) {
        std::string text = seeds[random() % std::size(seeds)];
        // Makes one to three edits. The loop stops once the text is empty, because the modulo by
        // its size below would then divide by zero.
        for (int k = 0, n = 1 + static_cast<int>(random() % 3); k < n && !text.empty(); ++k) {
            const size_t at = random() % text.size();
            // The - 1 leaves out the terminating NUL of the literal.
            const char piece = pieces[random() % (sizeof pieces - 1)];
            switch (random() % 3) {
                case 0:
                    text[at] = piece;
                    break;
                case 1:
                    text.insert(at, 1, piece);
                    break;
                default:
                    text.erase(at, 1);
                    break;
            }
        }
        const json::Json doc = json::Json::parse(text, nullptr, false);
        // An edit may leave valid JSON that is no longer an object, which ReadRecord must refuse
        // as well.
        const bool expected = !doc.is_discarded() && doc.is_object();
        auto read = json::ReadRecord<Outer>(text);
        ASSERT_EQ(read.ok(), expected) << text;
        if (!read.ok()) continue;
        ++readable;
        // The written form is compared with its own second writing and not with text: reading
        // drops unknown keys such as extra and puts defaults in place of mistyped values, so the
        // first writing may differ from the source.
        const std::string written = json::WriteRecord(read.value());
        auto again = json::ReadRecord<Outer>(written);
        ASSERT_TRUE(again.ok()) << written;
        ASSERT_EQ(json::WriteRecord(again.value()), written);
        // A damaged value in a readable text can log a warning, so the capture is emptied to keep
        // lines from piling up over the rounds.
        log.Clear();
    }
    // Enough of them stay readable for the second half to mean something.
    EXPECT_GT(readable, 800);
}

}  // namespace
