// Subtitle tracks from real files: sidecar files found by the movie's name, text tracks inside
// MKV and MP4 files made with the ffmpeg command and read through the movie module, and libass
// drawing them: the frame changes when a cue starts and ends and not in between, long lines wrap,
// and the text stands on a dark backing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/video/subtitles/subtitle_files.h"
#include "engine/video/subtitles/subtitle_renderer.h"
#include "engine/video/subtitles/subtitle_script.h"
#include "support/media_fixtures.h"
#include "support/test_support.h"
#include "tools/movie_encoder.h"

namespace subs = engine::video::subtitles;

namespace {

// The steps of the frame test are built on these times: a cue from 1000 to 2000 ms, a gap, then
// one from 2500 to 3500 ms.
constexpr const char* kSrt =
    "1\n00:00:01,000 --> 00:00:02,000\nHello there\n\n"
    "2\n00:00:02,500 --> 00:00:03,500\nThis line is long enough that it cannot stand on one "
    "line of the panel and has to wrap onto a second one\n";

class SubtitleTracks : public ::testing::Test {
  protected:
    // Returns the full path. A failed write is noted without ending the test, as fatal assertions
    // need a function that returns nothing.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir / name;
        EXPECT_TRUE(engine::files::WriteText(path, text).ok());
        return path;
    }
    std::string Movie(const std::string& name) {
        const std::string path = dir / name;
        std::string error;
        demo::MovieSettings settings{128, 64, 24, 96, false, demo::StereoMode::Mono, 0};
        EXPECT_TRUE(demo::EncodeMovie(
            path, settings,
            [](int, demo::Image& f) {
                f.FillRect(0, 0, f.width(), f.height(), {40, 40, 40});
            },
            error))
            << error;
        return path;
    }
    // A copy of movie with srt muxed in as a text track of codec (srt in MKV, mov_text in MP4).
    std::string WithTrack(const std::string& movie, const std::string& srt, const std::string& out,
                          const std::string& codec, const std::string& language) {
        const std::string path = dir / out;
        std::string error;
        // Only the picture of the first file and the text of the second are mapped. The picture is
        // copied, not encoded again, and the language is set on the one text stream, where the
        // reader has to find it.
        if (!sctest::RunFfmpeg({"-i", movie, "-i", srt, "-map", "0:v", "-map", "1", "-c:v", "copy",
                                "-c:s", codec, "-metadata:s:s:0", "language=" + language, path},
                               error)) {
            ADD_FAILURE() << error;
        }
        return path;
    }
    sctest::TempDir dir;
    std::atomic<bool> stop{false};
};

struct Drawn {
    int opaqueText = 0;  // bright, opaque pixels
    int backing = 0;     // dark, translucent ones
    // Rows count upwards: textTop is the greatest y with text and textBottom the least. -1 means
    // no text pixel was found.
    int textTop = -1, textBottom = -1;
    int textLeft = -1, textRight = -1;
};

Drawn Look(const std::vector<uint8_t>& px) {
    Drawn d;
    for (int y = 0; y < subs::kFrameHeight; ++y) {
        for (int x = 0; x < subs::kFrameWidth; ++x) {
            const uint8_t* p = &px[(static_cast<size_t>(y) * subs::kFrameWidth + x) * 4];
            if (p[3] > 200 && p[0] > 200 && p[1] > 200 && p[2] > 200) {
                ++d.opaqueText;
                d.textTop = std::max(d.textTop, y);
                // -1 has to be replaced by the first row found, since min would otherwise keep it
                // for good.
                d.textBottom = d.textBottom < 0 ? y : std::min(d.textBottom, y);
                d.textRight = std::max(d.textRight, x);
                d.textLeft = d.textLeft < 0 ? x : std::min(d.textLeft, x);
            } else if (p[3] > 150 && p[3] < 230 && p[0] < 60 && p[2] < 80) {
                // Opacity from 151 to 229 with little red and blue: the translucent panel behind
                // the text. Green is not looked at.
                ++d.backing;
            }
        }
    }
    return d;
}

}  // namespace

TEST_F(SubtitleTracks, SidecarsAreFoundByTheMovieNameAndCarryTheirLanguage) {
    const std::string movie = Movie("trip.mp4");
    Write("trip.srt", kSrt);
    Write("trip.de.srt", "1\n00:00:01,000 --> 00:00:02,000\nHallo\n");
    Write("trip.en.forced.vtt", "WEBVTT\n\n00:01.000 --> 00:02.000\nHi\n");
    Write("trip.SSA", "not a script");  // found, then skipped with a warning
    Write("tripod.srt", kSrt);          // another movie's
    Write("trip.txt", kSrt);            // not a subtitle file
    Write("other.srt", kSrt);
    const auto found = subs::FindSidecarFiles(movie);
    std::vector<std::string> names;
    for (const auto& f : found) names.push_back(std::filesystem::path(f).filename().string());
    // The name must match up to a dot, which leaves out tripod.srt, and the extension may be in
    // capitals. The order is by byte value, where the capital S of SSA comes ahead of small
    // letters.
    EXPECT_EQ(names, (std::vector<std::string>{"trip.SSA", "trip.de.srt", "trip.en.forced.vtt",
                                               "trip.srt"}));
    const std::string extra = Write("elsewhere.srt", "1\n00:00:00,500 --> 00:00:01,000\nX\n");
    const auto tracks = subs::LoadTracksFor(movie, extra, stop);
    // The extra file comes first, then the four sidecars less trip.SSA, whose text is no script: 1
    // + 4 - 1 = 4.
    ASSERT_EQ(tracks.size(), 4u);
    EXPECT_EQ(tracks[0].source, extra);
    EXPECT_EQ(subs::TrackLabel(tracks[1], 1), "German");
    EXPECT_EQ(subs::TrackLabel(tracks[2], 2), "English");
    // trip.srt has no language in its name, so its index 3 gives the fallback number 4.
    EXPECT_EQ(subs::TrackLabel(tracks[3], 3), "Track 4");
}

TEST_F(SubtitleTracks, TextTracksInsideMkvAndMp4AreReadThroughTheMovieModule) {
    const std::string movie = Movie("plain.mp4");
    // Its name matches none of the movies here, so it is not found as a sidecar and the counts
    // below come from tracks inside the files alone.
    const std::string srt = Write("cues.srt", kSrt);
    struct Case {
        const char* file;
        const char* codec;
        const char* language;
    };
    const Case cases[] = {{"with_srt.mkv", "srt", "fre"},
                          {"with_text.mp4", "mov_text", "eng"},
                          {"with_ass.mkv", "ass", "ger"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = WithTrack(movie, srt, c.file, c.codec, c.language);
        const auto tracks = subs::LoadTracksFor(path, "", stop);
        ASSERT_EQ(tracks.size(), 1u);
        EXPECT_EQ(tracks[0].events, 2u);
        // The code comes back as it was written to the file, fre and not fr.
        EXPECT_EQ(tracks[0].language, c.language);
        EXPECT_NE(tracks[0].script.find("Hello there"), std::string::npos);
        EXPECT_NE(tracks[0].script.find("0:00:01.00,0:00:02.00"), std::string::npos)
            << tracks[0].script;
    }
    // A movie without text tracks has none; a stop asked for before the read gives none.
    EXPECT_TRUE(subs::LoadTracksFor(movie, "", stop).empty());
    // A flag of its own, already set. The file does hold a text track, so only the flag can make
    // the result empty.
    std::atomic<bool> stopped{true};
    EXPECT_TRUE(
        subs::LoadTracksFor(WithTrack(movie, srt, "again.mkv", "srt", "eng"), "", stopped).empty());
}

TEST_F(SubtitleTracks, TheFrameChangesOnlyWhenACueStartsOrEnds) {
    auto track = subs::TrackFromBytes("cues.srt", kSrt);
    ASSERT_TRUE(track);
    subs::SubtitleRenderer renderer;
    renderer.Load({*track});
    ASSERT_EQ(renderer.trackCount(), 1u);
    renderer.Select(0);
    // One buffer serves all steps. When Update returns false it must still hold the earlier
    // drawing, which Look then reads.
    std::vector<uint8_t> px(size_t{subs::kFrameWidth} * subs::kFrameHeight * 4, 0);
    // A cue's start is included and its end is not: at 1000 it is there, at 2000 it is gone. The
    // steps must run in order, as changed is measured against the call before; 1200 after 3500 is
    // a jump back, which brings the first cue up again.
    struct Step {
        int64_t ms;
        bool changed, showing;
    };
    // The first call draws the (empty) frame.
    const Step steps[] = {{0, true, false},     {999, false, false}, {1000, true, true},
                          {1500, false, true},  {1999, false, true}, {2000, true, false},
                          {2400, false, false}, {2500, true, true},  {3499, false, true},
                          {3500, true, false},  {1200, true, true},  {60000, true, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.ms);
        EXPECT_EQ(renderer.Update(s.ms, px.data()), s.changed);
        EXPECT_EQ(renderer.showing(), s.showing);
        const Drawn d = Look(px);
        EXPECT_EQ(d.opaqueText > 0, s.showing);
        if (s.showing) {
            EXPECT_GT(d.backing, d.opaqueText);
        }
    }
    // One line, then two: the long cue wraps rather than running off the frame.
    renderer.Update(1000, px.data());
    const Drawn one = Look(px);
    renderer.Update(3000, px.data());
    const Drawn two = Look(px);
    const int oneHeight = one.textTop - one.textBottom, twoHeight = two.textTop - two.textBottom;
    // The margin of half the font size keeps taller or deeper letters on a single line from
    // passing as a second line.
    EXPECT_GT(twoHeight, oneHeight + subs::kFontPixels / 2) << oneHeight << " " << twoHeight;
    // Off: the frame clears once and stays clear.
    renderer.Select(-1);
    // The time is that of the last call, so the change comes from the selection alone.
    EXPECT_TRUE(renderer.Update(3000, px.data()));
    EXPECT_EQ(Look(px).opaqueText, 0);
    // 3100 ms is still inside the long cue, which no longer matters with no track selected.
    EXPECT_FALSE(renderer.Update(3100, px.data()));
}

TEST_F(SubtitleTracks, AnAssScriptIsDrawnAtTheReadingSizeWhateverItsOwnFrame) {
    // Sized for a 288-line frame at 20: about as tall as the player's own style after scaling.
    const std::string ass =
        "[Script Info]\nScriptType: v4.00+\nPlayResX: 384\nPlayResY: 288\n\n[V4+ Styles]\n"
        "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
        "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
        "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
        "Style: Default,DejaVu Sans,20,&H00FFFFFF,&H00FFFFFF,&H00000000,&H00000000,0,0,0,0,100,"
        "100,0,0,1,1,0,2,10,10,10,1\n\n[Events]\n"
        "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
        "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hello there\n";
    auto native = subs::TrackFromBytes("cues.ass", ass);
    auto converted = subs::TrackFromBytes("cues.srt", kSrt);
    ASSERT_TRUE(native && converted);
    subs::SubtitleRenderer renderer;
    renderer.Load({*native, *converted});
    ASSERT_EQ(renderer.trackCount(), 2u);
    std::vector<uint8_t> px(size_t{subs::kFrameWidth} * subs::kFrameHeight * 4, 0);
    renderer.Select(0);
    // 1500 ms is inside a cue of both tracks that reads Hello there, so the two drawings differ
    // only in how each script is styled and scaled.
    renderer.Update(1500, px.data());
    const Drawn a = Look(px);
    renderer.Select(1);
    renderer.Update(1500, px.data());
    const Drawn b = Look(px);
    ASSERT_GT(a.opaqueText, 0);
    const int ha = a.textTop - a.textBottom, hb = b.textTop - b.textBottom;
    // Allows a quarter of the height and 2 pixels more: for hb = 40 that is 12 either way.
    EXPECT_NEAR(ha, hb, hb / 4 + 2);
    // Its letters keep their shape: the same words are as wide.
    const int wa = a.textRight - a.textLeft, wb = b.textRight - b.textLeft;
    // A script made for a 384 by 288 frame could be stretched sideways when fitted to another
    // shape, which the height alone would not show.
    EXPECT_NEAR(wa, wb, wb / 4) << wa << " " << wb;
}
