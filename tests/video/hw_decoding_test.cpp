// Decoding on the graphics card: VA-API first, then VDPAU, only where the machine has a device,
// else software, chosen at each open and said in one line. This machine has no card, so the
// choice is checked with stand-in answers and the fallback with a real movie.
#include "engine/video/hw_decoding.h"

#include <glob.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>

#include "engine/video/video_decoder.h"
#include "support/test_support.h"
#include "tools/movie_encoder.h"

namespace {

using engine::video::HwDecoding;
using engine::video::HwDevice;

// Feeds ChooseHwDecoding two callbacks answered from plain sets, so every combination of devices
// can be played through without hardware. Both the device and its text are compared, because three
// cases end in None and only the text tells the reasons apart.
TEST(HwDecoding, TheFirstDeviceThatIsThereAndOpensDecodes) {
    struct Case {
        const char* name;
        HwDecoding mode;
        // What the first and the second callback say yes to. A device may be in opens without
        // being in present: the "only VDPAU there" case does this with VA-API, which must then be
        // passed over although it would open.
        std::set<HwDevice> present, opens;
        HwDevice device;
        const char* text;
    };
    const Case cases[] = {
        {"off",
         HwDecoding::No,
         {HwDevice::Vaapi},
         {HwDevice::Vaapi},
         HwDevice::None,
         "software (hardware decoding is off)"},
        {"no card",
         HwDecoding::Auto,
         {},
         {},
         HwDevice::None,
         "software (no VA-API or VDPAU device)"},
        {"VA-API first",
         HwDecoding::Auto,
         {HwDevice::Vaapi, HwDevice::Vdpau},
         {HwDevice::Vaapi, HwDevice::Vdpau},
         HwDevice::Vaapi,
         "VA-API"},
        {"then VDPAU",
         HwDecoding::Auto,
         {HwDevice::Vaapi, HwDevice::Vdpau},
         {HwDevice::Vdpau},
         HwDevice::Vdpau,
         "VDPAU"},
        {"only VDPAU there",
         HwDecoding::Auto,
         {HwDevice::Vdpau},
         {HwDevice::Vaapi, HwDevice::Vdpau},
         HwDevice::Vdpau,
         "VDPAU"},
        {"neither decodes",
         HwDecoding::Auto,
         {HwDevice::Vaapi, HwDevice::Vdpau},
         {},
         HwDevice::None,
         "software (VA-API, VDPAU could not decode this movie)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case; the second callback records here which devices the choice really
        // attempted.
        std::set<HwDevice> tried;
        const auto choice = engine::video::ChooseHwDecoding(
            c.mode, [&](HwDevice d) { return c.present.count(d) > 0; },
            [&](HwDevice d) {
                tried.insert(d);
                return c.opens.count(d) > 0;
            });
        EXPECT_EQ(choice.device, c.device);
        EXPECT_EQ(choice.text, c.text);
        // A device that is not there is never tried.
        for (HwDevice d : tried) EXPECT_TRUE(c.present.count(d)) << engine::video::HwDeviceName(d);
    }
}

// True when at least one DRM render node exists, whatever its number. glob returns nonzero when
// nothing matches, so a missing /dev/dri also gives false; found starts zeroed, so globfree has
// nothing stray to release then.
bool RenderNodePresent() {
    glob_t found{};
    const bool any = ::glob("/dev/dri/renderD*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

// The mode No must give software on any machine, while the text for Auto depends on whether a
// render node is found, so that expectation is picked at run time.
TEST(HwDecoding, WithoutACardTheMovieDecodesInSoftware) {
    sctest::TempDir dir;
    const std::string path = dir / "movie.mp4";
    std::string error;
    ASSERT_TRUE(demo::EncodeMovie(
        path, demo::MovieSettings{64, 32, 20, 4},
        [](int, demo::Image& f) {
            f.FillRect(0, 0, 64, 32, {200, 30, 30});
        },
        error))
        << error;
    struct Case {
        HwDecoding mode;
        const char* decoding;  // null: whatever this machine's card gives
    };
    const Case cases[] = {
        {HwDecoding::No, "software (hardware decoding is off)"},
        {HwDecoding::Auto, RenderNodePresent() ? nullptr : "software (no VA-API or VDPAU device)"},
    };
    for (const Case& c : cases) {
        engine::video::DecoderOptions options;
        options.hw = c.mode;
        engine::video::VideoDecoder decoder(options);
        decoder.Open(path);
        // Stays empty until an Opened event comes, which tells a file that never opened from one
        // that opened with an unexpected text.
        std::optional<std::string> decoding;
        bool picture = false;
        // Ends at the first picture, or after 100 rounds that each ask for a wait of up to 100 ms,
        // about 10 s in all.
        for (int i = 0; i < 100 && !picture; ++i) {
            decoder.WaitForPicture(std::chrono::milliseconds(100));
            while (auto e = decoder.PollEvent()) {
                // A failed assertion leaves the test at once with the decoder's own message,
                // instead of waiting out the remaining rounds.
                ASSERT_NE(e->type, engine::video::DecoderEventType::Error) << e->error;
                if (e->type == engine::video::DecoderEventType::Opened) decoding = e->info.decoding;
            }
            picture = decoder.Front() != nullptr;
        }
        ASSERT_TRUE(decoding.has_value());
        // With a render node present the text is left unchecked, but a picture is still required
        // below.
        if (c.decoding) {
            EXPECT_EQ(*decoding, c.decoding);
        }
        EXPECT_TRUE(picture);
    }
}

}  // namespace
