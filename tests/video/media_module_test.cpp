// The movie module loaded on demand: found where the build put it, and a module that is missing
// or is not one turns every open into a clear Error event instead of a crash.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>

#include "engine/video/media_module_loader.h"
#include "engine/video/video_decoder.h"
#include "support/test_support.h"
#include "tools/movie_encoder.h"

using ::testing::HasSubstr;

namespace {

using engine::video::DecoderEventType;

std::string AnyMovie(const sctest::TempDir& dir) {
    const std::string path = dir / "movie.mp4";
    std::string error;
    EXPECT_TRUE(demo::EncodeMovie(
        path, demo::MovieSettings{64, 32, 20, 4},
        [](int, demo::Image& f) {
            f.FillRect(0, 0, f.width(), f.height(), {90, 90, 90});
        },
        error))
        << error;
    return path;
}

// The first event of the decoder's current file (waits for it, up to a generous limit).
std::optional<engine::video::DecoderEvent> FirstEvent(engine::video::VideoDecoder& decoder) {
    for (int i = 0; i < 200; ++i) {
        if (auto e = decoder.PollEvent()) return e;
        decoder.WaitForPicture(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

TEST(MediaModule, TheBuiltModuleLoadsAndDecodes) {
    std::string error;
    const auto* module = engine::video::LoadMediaModule(error);
    ASSERT_NE(module, nullptr) << error;
    EXPECT_EQ(module->abi, engine::video::kMediaModuleAbi);
    const auto candidates = engine::video::MediaModuleCandidates();
    ASSERT_FALSE(candidates.empty());
    EXPECT_THAT(candidates.front(), HasSubstr("/libspherecast_ffmpeg.so"));

    sctest::TempDir dir;
    engine::video::VideoDecoder decoder;
    decoder.Open(AnyMovie(dir));
    auto opened = FirstEvent(decoder);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->type, DecoderEventType::Opened) << opened->error;
    EXPECT_EQ(opened->info.width, 64);
}

TEST(MediaModule, AModuleThatCannotBeLoadedMakesEveryOpenAnError) {
    sctest::TempDir dir;
    const std::string movie = AnyMovie(dir);
    const std::string text = dir / "libnotes.so";
    std::ofstream(text) << "not a library\n";
    struct Case {
        const char* what;
        std::string modulePath;
        const char* says;
    };
    const Case cases[] = {
        {"missing", dir / "libmissing.so", "cannot load the movie module"},
        {"not a library", text, "cannot load the movie module"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(engine::video::LoadMediaModuleFrom(c.modulePath, error), nullptr);
        EXPECT_THAT(error, HasSubstr(c.says));
        EXPECT_THAT(error, HasSubstr(c.modulePath));

        engine::video::DecoderOptions options;
        options.modulePath = c.modulePath;
        engine::video::VideoDecoder decoder(options);
        // Twice: the second open meets the same refusal, without loading again.
        for (int round = 0; round < 2; ++round) {
            decoder.Open(movie);
            auto e = FirstEvent(decoder);
            ASSERT_TRUE(e) << "round " << round;
            EXPECT_EQ(e->type, DecoderEventType::Error) << "round " << round;
            EXPECT_THAT(e->error, HasSubstr("cannot open " + movie + ": " + c.says));
            EXPECT_EQ(decoder.Front(), nullptr);
        }
    }
}

}  // namespace
