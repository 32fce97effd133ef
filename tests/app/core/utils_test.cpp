// Angles, Unix times, colours, whole-file helpers, thumbnail textures and component look-up.
#include "app/core/utils.h"

#include <cstdlib>

#include "engine/core/files.h"
#include "support/test_support.h"

namespace {

using Services::AppUtils;
using Services::Utils;
using Types::MovieListCategoryID;

// The range is half open: 360 and -360 both give 0, never 360. Negative and many-turn angles wrap
// the same way, so -400000 plus 1112 turns (400320) gives 320.
TEST(UtilsAngles, AngleNormalizeLandsInZeroTo360) {
    struct Case {
        float in, out;
    };
    for (Case c : {Case{-90, 270}, Case{725, 5}, Case{0, 0}, Case{360, 0}, Case{-360, 0},
                   Case{359.5f, 359.5f}, Case{-720.5f, 359.5f}, Case{-400000, 320}}) {
        SCOPED_TRACE(c.in);
        EXPECT_NEAR(Utils::AngleNormalize(c.in), c.out, 1e-3);
    }
    // An infinite angle has no remainder, so 0 is the agreed answer. The exact comparison would
    // also fail on NaN.
    EXPECT_EQ(Utils::AngleNormalize(std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(Utils::AngleNormalize(-std::numeric_limits<float>::infinity()), 0.0f);
}

TEST(UtilsAngles, ToAngleIsTheSignedShortestTurn) {
    struct Case {
        float from, to, turn;
    };
    // The results fit normalizing both angles, subtracting, and folding a difference beyond half a
    // turn. From 350 to 10 the difference is -340, which folds to 20; from 0 to 181 it is 181,
    // which folds to -179. Exactly half a turn is left alone and keeps its sign: 0 to 180 gives
    // 180, while -90 to 90 becomes 270 to 90 and gives -180.
    for (Case c : {Case{350, 10, 20}, Case{10, 350, -20}, Case{0, 180, 180}, Case{180, 0, -180},
                   Case{-90, 90, -180}, Case{30, 30, 0}, Case{-10, 370, 20}, Case{90, 0, -90},
                   Case{0, 181, -179}}) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        EXPECT_NEAR(Utils::ToAngle(c.from, c.to), c.turn, 1e-3);
    }
}

TEST(UtilsTime, FromDateTimeCountsWholeSecondsSinceTheEpoch) {
    using namespace std::chrono;
    EXPECT_EQ(Utils::FromDateTime(Utils::UNIX_EPOCH + seconds(30)), 30);
    EXPECT_EQ(Utils::FromDateTime(Utils::UNIX_EPOCH + milliseconds(30999)),
              30);  // fraction dropped
    // Noon UTC on 1 March 2018: 17591 days of 86400 s plus 43200 s.
    EXPECT_EQ(Utils::FromDateTime(sys_days{year{2018} / 3 / 1} + hours(12)), 1519905600);
    EXPECT_EQ(Utils::FromDateTime(Utils::UNIX_EPOCH), 0);
}

TEST(UtilsTime, FromUnixTimeIsLocalTimeAndRoundTrips) {
    // A fixed zone makes the local fields checkable.
    const char* old = std::getenv("TZ");
    // Copied because the setenv below may invalidate the text getenv points to. After that, old is
    // only tested for null.
    std::string saved = old ? old : "";
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the changed TZ; it is called again after the variable is
    // restored.
    tzset();
    std::tm t = Utils::FromUnixTime(1519905600);
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    EXPECT_EQ(t.tm_year + 1900, 2018);
    EXPECT_EQ(t.tm_mon + 1, 3);
    EXPECT_EQ(t.tm_mday, 1);
    EXPECT_EQ(t.tm_hour, 12);
    EXPECT_EQ(Utils::FromDateTime(t), 1519905600);
    // An unset TZ differs from an empty one, so it is removed again rather than set to an empty
    // string.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    // Back in the machine's own zone the local fields are unknown, but the two conversions must
    // still undo each other.
    EXPECT_EQ(Utils::FromDateTime(Utils::FromUnixTime(1519905600)), 1519905600);
}

TEST(UtilsColors, HexColorAndCategoryColors) {
    // Channels are divided by 255, so 51 becomes 0.2. Without a fourth argument the colour is
    // opaque.
    EXPECT_EQ(Utils::HexColor(255, 0, 51), engine::Color(1, 0, 0.2f, 1));
    EXPECT_EQ(Utils::HexColor(0, 255, 0, 51), engine::Color(0, 1, 0, 0.2f));
    EXPECT_EQ(AppUtils::GetCategoryColor(MovieListCategoryID::Fun),
              engine::Color(7 / 255.0f, 186 / 255.0f, 27 / 255.0f, 1));
    EXPECT_EQ(AppUtils::GetCategoryColor(MovieListCategoryID::Clearward),
              engine::Color(2 / 255.0f, 177 / 255.0f, 228 / 255.0f, 1));
    EXPECT_EQ(AppUtils::GetCategoryColor(MovieListCategoryID::All),
              engine::Color(0.5f, 0.5f, 0.5f, 1));
    // A number with no category of its own falls back to the same grey as All.
    EXPECT_EQ(AppUtils::GetCategoryColor(static_cast<MovieListCategoryID>(42)),
              engine::Color(0.5f, 0.5f, 0.5f, 1));
}

class UtilsFilesTest : public sctest::WorldTest {
  protected:
    sctest::TempDir dir;
};

TEST_F(UtilsFilesTest, StringsAndBytesRoundTrip) {
    std::string path = dir / "note.txt";
    ASSERT_TRUE(Utils::WriteString(path, "h\xC3\xA9llo").ok());
    // The \xA9 escape ends at the l because l is not a hex digit; a letter from a to f there would
    // be read as part of the escape.
    ASSERT_TRUE(Utils::WriteString(path, "h\xC3\xA9llo \xE4\xB8\x96").ok());  // replaces
    auto text = Utils::ReadString(path);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text.value(), "h\xC3\xA9llo \xE4\xB8\x96");
    auto bytes = Utils::ReadBinary(path);
    ASSERT_TRUE(bytes.ok());
    // Both readers must see the same 10 bytes: the text is UTF-8, and its size counts bytes, not
    // characters.
    EXPECT_EQ(bytes.value().size(), text.value().size());
    EXPECT_FALSE(Utils::ReadBinary(dir / "missing").ok());
    EXPECT_FALSE(Utils::ReadString(dir / "missing").ok());
}

TEST_F(UtilsFilesTest, TextureLoaderTakesThePicturesSize) {
    // A 3x1 BMP, 24-bit, bottom-up rows padded to 4 bytes.
    std::vector<uint8_t> bmp = {'B', 'M', 66, 0, 0, 0,   0, 0,   0, 0,   54, 0,  0, 0, 40, 0, 0,
                                0,   3,   0,  0, 0, 1,   0, 0,   0, 1,   0,  24, 0, 0, 0,  0, 0,
                                12,  0,   0,  0, 0, 0,   0, 0,   0, 0,   0,  0,  0, 0, 0,  0, 0,
                                0,   0,   0,  0, 0, 255, 0, 255, 0, 255, 0,  0,  0, 0, 0};
    std::string path = dir / "thumb.bmp";
    ASSERT_TRUE(engine::files::WriteAtomic(path, std::string(bmp.begin(), bmp.end())).ok());
    auto texture = Utils::TextureLoader(path);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 1);
    // A 24-bit picture carries no alpha, so the pixel comes out opaque.
    EXPECT_EQ(texture->GetPixel(0, 0), engine::Color(1, 0, 0, 1));

    ASSERT_TRUE(Utils::WriteString(dir / "junk.png", "not a picture").ok());
    // A failure still gives the 2x2 texture the views draw; the reason is logged.
    ASSERT_TRUE(engine::files::CreateDirectories(dir / "folder.png"));
    // Three different failures: a file that is no picture, a path that does not exist, and a
    // directory with a picture's name. Each must still give a usable texture and name its path in
    // the log.
    for (const char* name : {"junk.png", "none.png", "folder.png"}) {
        SCOPED_TRACE(name);
        auto fallback = Utils::TextureLoader(dir / name);
        ASSERT_NE(fallback, nullptr);
        EXPECT_EQ(fallback->width(), 2);
        EXPECT_EQ(fallback->height(), 2);
        EXPECT_TRUE(log.ContainsPart("TextureLoader " + (dir / name) + ": "));
    }
    // Contents that cannot be decoded are reported once, with this exact reason.
    EXPECT_EQ(log.Count("TextureLoader " + (dir / "junk.png") + ": not a picture"), 1);
}

TEST_F(UtilsFilesTest, GetComponentLogsWhyNothingWasFound) {
    struct Marker : engine::Component {};
    auto* obj = world->CreateObject("Thing");
    EXPECT_EQ(Utils::GetComponent<Marker>(nullptr), nullptr);
    // Matched letter for letter against the logged text, spelling included.
    EXPECT_TRUE(log.Contains("object of argment is null"));
    EXPECT_EQ(Utils::GetComponent<Marker>(obj), nullptr);
    EXPECT_TRUE(log.Contains("not add component"));
    auto* marker = obj->AddComponent<Marker>();
    // Drops the two warnings from the failed look-ups, so the empty log below shows that a
    // successful one is silent.
    log.Clear();
    EXPECT_EQ(Utils::GetComponent<Marker>(obj), marker);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
