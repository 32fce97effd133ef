// The subtitle readers on tables of files: SRT, WebVTT and ASS as they come from editors, and the
// broken ones (bad timing, huge lines, binary noise, other encodings), each left out with the
// count the file's one warning reports, never a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/video/subtitles/subtitle_files.h"
#include "engine/video/subtitles/subtitle_parsers.h"
#include "engine/video/subtitles/subtitle_script.h"
#include "engine/video/subtitles/text_encoding.h"

namespace subs = engine::video::subtitles;

namespace {

// One cue a reader must give back. Times are milliseconds; text is the cue after conversion, so it
// holds ASS line breaks and overrides rather than the file's own tags.
struct Expected {
    int64_t start, end;
    const char* text;
};

// Compares in the reader's order, so cues in the wrong order fail too. A different count ends the
// helper before r.cues is indexed past its end; that returns from this function only, and the
// caller still checks its own counts.
void ExpectCues(const subs::ParseResult& r, const std::vector<Expected>& want) {
    ASSERT_EQ(r.cues.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.cues[i].startMs, want[i].start);
        EXPECT_EQ(r.cues[i].endMs, want[i].end);
        EXPECT_EQ(r.cues[i].text, want[i].text);
    }
}

}  // namespace

TEST(SubtitleClocks, ReadTheFormsEachFormatAllowsAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<int64_t> srt, vtt, ass;
    };
    // 01:02:03,456 is 3,600,000 + 120,000 + 3,000 + 456 = 3,723,456 ms. The fraction is a decimal
    // one: .5 is 500 ms, not 5. SRT takes a comma or a dot, the others a dot only; WebVTT alone
    // takes a clock without hours, and ASS refuses three-digit hours. 61 minutes or 75 seconds are
    // refused, not carried over.
    const Case cases[] = {
        {"00:00:01,000", 1000, std::nullopt, std::nullopt},
        {"01:02:03,456", 3723456, std::nullopt, std::nullopt},
        {"00:00:01.5", 1500, 1500, 1500},
        {"00:01.250", std::nullopt, 1250, std::nullopt},
        {"100:00:00.000", 360000000, 360000000, std::nullopt},
        {"0:00:02.50", 2500, 2500, 2500},
        {"00:61:00,000", std::nullopt, std::nullopt, std::nullopt},  // 61 minutes
        {"00:00:75,000", std::nullopt, std::nullopt, std::nullopt},
        {"-00:00:01,000", std::nullopt, std::nullopt, std::nullopt},
        {"00:00:01", std::nullopt, std::nullopt, std::nullopt},
        {"aa:bb:cc,ddd", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(subs::ParseSrtClock(c.text), c.srt);
        EXPECT_EQ(subs::ParseVttClock(c.text), c.vtt);
        EXPECT_EQ(subs::ParseAssClock(c.text), c.ass);
    }
    // ASS clocks count hundredths, so milliseconds are rounded: 456 ms is 45.6 hundredths and
    // becomes 46. Hours get no leading zero.
    EXPECT_EQ(subs::AssClock(3723456), "1:02:03.46");
    EXPECT_EQ(subs::AssClock(0), "0:00:00.00");
}

TEST(SrtReader, ReadsCuesWithTheirMarkupAndLeavesOutTheBrokenOnes) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Expected> cues;
        size_t broken, tooLong;
    };
    // Braces open overrides in ASS, so a plain {x} comes out as (x) while {\an8} is kept. Cues are
    // sorted by start: the one at 1000 ms comes ahead of the one at 5000 ms that stands first in
    // the file. The three broken ones end before they start, have letters in the clock, or lack
    // the arrow; the good cue after them is still read. A cue without text adds to neither count.
    const Case cases[] = {
        {"plain, CRLF, two lines",
         "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\nworld\r\n\r\n2\r\n00:00:03,000 --> "
         "00:00:04,000\r\nAgain\r\n",
         {{1000, 2500, "Hello\\Nworld"}, {3000, 4000, "Again"}},
         0,
         0},
        {"tags become overrides; fonts are dropped; a brace is text",
         "1\n00:00:01,000 --> 00:00:02,000\n<i>Lean</i> <b>on</b> <font color=\"red\">me</font> "
         "{x}\n\n2\n00:00:02,000 --> 00:00:03,000\n{\\an8}On top\n",
         {{1000, 2000, "{\\i1}Lean{\\i0} {\\b1}on{\\b0} me (x)"}, {2000, 3000, "{\\an8}On top"}},
         0,
         0},
        {"no numbers, dots, extra blank lines, out of order",
         "\n\n00:00:05.000 --> 00:00:06.000\nLater\n\n\n\n00:00:01.000 --> 00:00:02.000\nFirst\n",
         {{1000, 2000, "First"}, {5000, 6000, "Later"}},
         0,
         0},
        {"end before start, garbage timing, missing arrow",
         "1\n00:00:05,000 --> 00:00:04,000\nBackwards\n\n2\n00:00:xx,000 --> 00:00:06,000\nBad\n\n"
         "3\njust text\n\n4\n00:00:07,000 --> 00:00:08,000\nGood\n",
         {{7000, 8000, "Good"}},
         3,
         0},
        {"a 10 MB line",
         "1\n00:00:01,000 --> 00:00:02,000\n" + std::string(10 << 20, 'a') +
             "\n\n2\n00:00:03,000 --> 00:00:04,000\nShort\n",
         {{3000, 4000, "Short"}},
         0,
         1},
        {"a cue without text is no cue", "1\n00:00:01,000 --> 00:00:02,000\n\n", {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const subs::ParseResult r = subs::ParseSrt(c.text);
        ExpectCues(r, c.cues);
        EXPECT_EQ(r.brokenTiming, c.broken);
        EXPECT_EQ(r.tooLong, c.tooLong);
    }
}

TEST(WebVttReader, ReadsCuesAndSkipsNotesStylesAndSettings) {
    struct Case {
        const char* name;
        std::string text;
        // False for text without a proper WEBVTT first line, which then gives no cues and no
        // broken count, however good its timing lines are.
        bool recognised;
        std::vector<Expected> cues;
        size_t broken;
    };
    // Text may follow WEBVTT after a space, but WEBVTTX is another word. Voice and class tags go
    // and leave their text, italics turn into overrides, and escaped characters are decoded. One
    // unreadable clock costs only its own cue: in the comma case No is counted as broken and Yes
    // is still read.
    const Case cases[] = {
        {"header, note, style, ids, settings, short clocks",
         "WEBVTT - a title\nKind: captions\n\nNOTE this is\na comment\n\nSTYLE\n::cue { color: red "
         "}\n\nintro\n00:01.000 --> 00:02.000 line:0 align:start\n<v Roger>Hi &amp; "
         "<c.loud>bye</c>\n\n00:00:03.000 --> 00:00:04.500\n<i>Two</i>\nlines &lt;3\n",
         true,
         {{1000, 2000, "Hi & bye"}, {3000, 4500, "{\\i1}Two{\\i0}\\Nlines <3"}},
         0},
        {"inline time stamps are dropped",
         "WEBVTT\n\n00:01.000 --> 00:03.000\nOne <00:02.000>two\n",
         true,
         {{1000, 3000, "One two"}},
         0},
        {"a comma is SRT's, not WebVTT's",
         "WEBVTT\n\n00:00:01,000 --> 00:00:02,000\nNo\n\n00:03.000 --> 00:04.000\nYes\n",
         true,
         {{3000, 4000, "Yes"}},
         1},
        {"no WEBVTT line", "00:01.000 --> 00:02.000\nHi\n", false, {}, 0},
        {"WEBVTTX is not the header", "WEBVTTX\n\n00:01.000 --> 00:02.000\nHi\n", false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const subs::ParseResult r = subs::ParseWebVtt(c.text);
        EXPECT_EQ(r.recognised, c.recognised);
        ExpectCues(r, c.cues);
        EXPECT_EQ(r.brokenTiming, c.broken);
    }
}

TEST(AssReader, KeepsTheScriptAndLeavesOutEventsThatCannotBeShown) {
    // Ends in the Events format line, so that a case adds event lines only. That line puts Text
    // last, which lets the text contain commas: the first nine commas part the fields before it,
    // and later ones belong to the text.
    const std::string header =
        "[Script Info]\nScriptType: v4.00+\nPlayResX: 384\nPlayResY: 288\n\n[V4+ Styles]\n"
        "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
        "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
        "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
        "Style: Default,DejaVu Sans,20,&H00FFFFFF,&H00FFFFFF,&H00000000,&H00000000,0,0,0,0,100,"
        "100,0,0,1,1,0,2,10,10,10,1\n\n[Events]\n"
        "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";
    struct Case {
        const char* name;
        std::string events;
        bool recognised;
        size_t kept, broken, tooLong;
    };
    // A Comment line is neither kept nor counted as broken. The three broken events end before
    // they start, have no readable start, or stop after the first field. A script stays recognised
    // even when none of its events survive.
    const Case cases[] = {
        {"good events, a comment line",
         "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\pos(10,10)}One\n"
         "Comment: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,not shown\n"
         "Dialogue: 0,0:00:02.00,0:00:03.00,Default,,0,0,0,,Two, with a comma\n",
         true, 2, 0, 0},
        {"backwards, unreadable and cut-short events",
         "Dialogue: 0,0:00:05.00,0:00:04.00,Default,,0,0,0,,Back\n"
         "Dialogue: 0,zz,0:00:04.00,Default,,0,0,0,,Bad\nDialogue: 0\n"
         "Dialogue: 0,0:00:06.00,0:00:07.00,Default,,0,0,0,,Good\n",
         true, 1, 3, 0},
        {"a 10 MB event",
         "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,," + std::string(10 << 20, 'x') + "\n",
         true, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const subs::AssResult r = subs::CheckAss(header + c.events);
        EXPECT_EQ(r.recognised, c.recognised);
        EXPECT_EQ(r.events, c.kept);
        EXPECT_EQ(r.brokenTiming, c.broken);
        EXPECT_EQ(r.tooLong, c.tooLong);
        // 64 KiB is far above the header with a few short events and far below the 10 MB event, so
        // this fails if the long event is still in the script.
        EXPECT_LT(r.script.size(), 64u * 1024);
    }
    EXPECT_FALSE(
        subs::CheckAss("[Events]\nDialogue: 0,0:00:01.00,0:00:02.00,,,0,0,0,,x\n").recognised);
}

TEST(TextEncodings, AreConvertedToUtf8OrTheBytesRefused) {
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        const char* text;
        // The encoding the bytes were converted from; empty for text that was UTF-8 already and
        // for refused bytes.
        const char* converted;
    };
    // A lone E9 before a space is not valid UTF-8, so those bytes are read as Windows-1252.
    // Strings with NUL bytes get an explicit length, as a plain literal would end at the first
    // NUL. D83D DE00 is a surrogate pair: 10000 + 3D * 400 + 200 = 1F600 in hex, four bytes in
    // UTF-8. After a UTF-8 mark the rest must be UTF-8; nothing else is tried.
    const Case cases[] = {
        {"UTF-8", "caf\xC3\xA9", true, "caf\xC3\xA9", ""},
        {"UTF-8 with a mark", "\xEF\xBB\xBFok", true, "ok", ""},
        {"Windows-1252", "caf\xE9 \x93quoted\x94 \x80", true,
         "caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC", "Windows-1252"},
        {"UTF-16LE with a mark", std::string("\xFF\xFEh\0i\0\xE9\0", 8), true, "hi\xC3\xA9",
         "UTF-16LE"},
        {"UTF-16BE with a mark", std::string("\xFE\xFF\0h\0i\xD8\x3D\xDE\x00", 10), true,
         "hi\xF0\x9F\x98\x80", "UTF-16BE"},
        {"UTF-16LE without a mark", std::string("1\0\n\0a\0b\0c\0d\0", 12), true, "1\nabcd",
         "UTF-16LE"},
        {"NULs", std::string("abc\0\0\0\x01\x02xyz", 12), false, "", ""},
        {"a mark that lies", "\xEF\xBB\xBF\xFF\xFE\xFD", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const subs::DecodedText d = subs::DecodeText(c.bytes);
        EXPECT_EQ(d.ok, c.ok) << d.why;
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.converted, c.converted);
    }
    // Noise of every byte value is refused, wherever it starts.
    std::string noise;
    uint32_t x = 12345;
    for (int i = 0; i < 100000; ++i) {
        // Unsigned arithmetic wraps at 2^32, which this generator relies on. The top byte is
        // taken, as the low bits of such a generator repeat after short periods.
        x = x * 1103515245u + 12345u;
        noise += static_cast<char>(x >> 24);
    }
    EXPECT_FALSE(subs::DecodeText(noise).ok);
}

TEST(SubtitleFiles, BrokenFilesGiveNoTrackAndGoodOnesAScriptForLibass) {
    struct Case {
        const char* name;
        std::string bytes;
        bool track;
        size_t events;
    };
    // The extension picks the reader, not the content: SRT text gives a track as movie.srt and
    // none as movie.vtt or movie.ass. A file whose cues are all left out gives no track either,
    // rather than an empty one.
    const Case cases[] = {
        {"movie.srt", "1\n00:00:01,000 --> 00:00:02,000\nHi\n", true, 1},
        {"movie.en.vtt", "WEBVTT\n\n00:01.000 --> 00:02.000\nHi\n", true, 1},
        {"movie.vtt", "1\n00:00:01,000 --> 00:00:02,000\nnot vtt\n", false, 0},
        {"movie.srt", "1\n00:00:05,000 --> 00:00:04,000\nall broken\n", false, 0},
        {"movie.srt", std::string("\x7F\x45\x4C\x46\x02\x01\x01\0\0\0\0\0", 12), false, 0},
        {"movie.ass", "1\n00:00:01,000 --> 00:00:02,000\nnot ass\n", false, 0},
        {"movie.srt", "", false, 0},
    };
    for (const Case& c : cases) {
        // Several cases share the name movie.srt, so the first bytes tell them apart in a failure.
        SCOPED_TRACE(c.name + std::string(" ") + c.bytes.substr(0, 20));
        const auto track = subs::TrackFromBytes(c.name, c.bytes);
        ASSERT_EQ(track.has_value(), c.track);
        if (!track) continue;
        EXPECT_EQ(track->events, c.events);
        EXPECT_NE(track->script.find("[Events]"), std::string::npos);
        EXPECT_NE(track->script.find("Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hi"),
                  std::string::npos);
    }
}

TEST(SubtitleLabels, NameTheLanguageOrTheTrack) {
    struct Case {
        const char* language;
        const char* title;
        const char* label;
    };
    // The language comes first, with any title in brackets after it; a title alone stands for
    // itself, and the number is the last resort. Two- and three-letter codes give the same name,
    // the region in pt-BR is dropped, und counts as no language, and an unknown code is shown as
    // it is.
    const Case cases[] = {
        {"en", "", "English"},
        {"eng", "", "English"},
        {"pt-BR", "", "Portuguese"},
        {"deu", "Commentary", "German (Commentary)"},
        {"", "Signs", "Signs"},
        {"und", "", "Track 3"},
        {"xx", "", "xx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        subs::Track t;
        t.language = c.language;
        t.title = c.title;
        // The index counts from 0 and the label from 1, so index 2 gives Track 3.
        EXPECT_EQ(subs::TrackLabel(t, 2), c.label);
    }
}
