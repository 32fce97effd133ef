// A seek asked for while the decoder is busy with the next picture: whatever it was decoding
// belongs to the old place and never reaches the queue after the seek.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/video/video_decoder.h"
#include "support/test_support.h"
#include "tools/movie_encoder.h"

namespace {

std::shared_ptr<const engine::video::Picture> NextPicture(engine::video::VideoDecoder& decoder) {
    for (int i = 0; i < 200; ++i) {
        if (auto front = decoder.Front()) return front;
        while (decoder.PollEvent()) {
        }
        decoder.WaitForPicture(std::chrono::milliseconds(50));
    }
    return nullptr;
}

TEST(DecoderSeek, NoPictureFromBeforeASeekIsQueuedAfterIt) {
    sctest::TempDir dir;
    const std::string movie = dir / "movie.mp4";
    std::string error;
    // 4 s at 24 fps, a key picture every second.
    ASSERT_TRUE(demo::EncodeMovie(
        movie, demo::MovieSettings{320, 160, 24, 96},
        [](int i, demo::Image& f) {
            f.FillRect(0, 0, f.width(), f.height(), {static_cast<uint8_t>(i * 2), 80, 80});
        },
        error))
        << error;
    engine::video::VideoDecoder decoder(engine::video::DecoderOptions{4, 4});
    decoder.Open(movie);
    ASSERT_TRUE(NextPicture(decoder));
    for (int round = 0; round < 40; ++round) {
        decoder.Seek(3500);
        auto late = NextPicture(decoder);
        ASSERT_TRUE(late);
        ASSERT_GE(late->ptsMs, 3000);
        // Taking one off lets the decoder start on the next late picture; the seek lands while
        // that one is on its way.
        decoder.PopFront();
        decoder.Seek(1200);
        auto first = NextPicture(decoder);
        ASSERT_TRUE(first);
        // The key picture before 1.2 s is at 1 s; anything later came from the old place.
        EXPECT_LE(first->ptsMs, 1200) << "round " << round;
    }
}

}  // namespace
