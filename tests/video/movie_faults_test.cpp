// The movie player on files that break off or whose sound does not start with the pictures:
// movies cut short end (with an error) instead of freezing on their last picture, and sound
// is heard at the time its samples are stamped with.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/game_object.h"
#include "engine/video/media_player.h"
#include "support/hand_drained_device.h"
#include "support/media_fixtures.h"
#include "support/test_support.h"

namespace {

using engine::MediaPlayer;
using engine::MediaPlayerEvent;

class MovieFaultsTest : public sctest::WorldTest {
  protected:
    MediaPlayer* MakePlayer() {
        auto* go = world->CreateObject("Movie");
        auto* player = go->AddComponent<MediaPlayer>();
        _sub =
            player->events().Subscribe([this](const MediaPlayerEvent& e) { events.push_back(e); });
        return player;
    }
    int Count(MediaPlayerEvent e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
    // A 4 s test pattern at 20 pictures a second, with a tone when sound is asked for.
    std::string Movie(const std::string& name, bool sound,
                      const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"-f", "lavfi", "-i",
                                         "testsrc=size=64x32:rate=20:duration=4"};
        if (sound) args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=440:duration=4"});
        args.insert(args.end(), {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "10"});
        if (sound) args.insert(args.end(), {"-c:a", "aac"});
        args.insert(args.end(), extra.begin(), extra.end());
        std::string path = dir / name;
        args.push_back(path);
        std::string error;
        EXPECT_TRUE(sctest::RunFfmpeg(args, error)) << error;
        return path;
    }

    sctest::TempDir dir;
    std::vector<MediaPlayerEvent> events;

  private:
    engine::Subscription _sub;
};

TEST_F(MovieFaultsTest, AMovieCutShortPlaysToTheCutAndEndsWithAnError) {
    struct Case {
        const char* name;
        bool sound;
    };
    const Case cases[] = {{"pictures.mp4", false}, {"sound.mp4", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The index comes first, so the half that is left still opens and plays.
        std::string full =
            Movie(std::string("full-") + c.name, c.sound, {"-movflags", "+faststart"});
        std::string cut = dir / c.name;
        ASSERT_TRUE(sctest::CutFile(full, cut, 0.5));
        events.clear();
        auto* player = MakePlayer();
        player->OpenMedia(cut);
        int64_t lastShown = -1;
        ASSERT_TRUE(StepUntil(
            [&] {
                if (player->picture()) lastShown = player->picture()->ptsMs;
                return Count(MediaPlayerEvent::Error) + Count(MediaPlayerEvent::FinishedPlaying) >
                       0;
            },
            8))
            << "still playing at " << player->positionMs() << " ms";
        EXPECT_GE(lastShown, 500) << "the pictures before the cut are shown";
        EXPECT_LT(lastShown, 3000);
        EXPECT_EQ(Count(MediaPlayerEvent::FinishedPlaying), 0);
        EXPECT_EQ(Count(MediaPlayerEvent::Error), 1);
        EXPECT_FALSE(player->isPlaying());
        EXPECT_FALSE(player->lastError().empty());
        EXPECT_TRUE(log.ContainsPart("media player: ")) << "the error is logged";
    }
}

TEST_F(MovieFaultsTest, AWholeMovieFinishesWithoutAnError) {
    std::string error;
    // A slide show: one picture a second, the last one up from 2 s to the end at 3 s.
    const std::string slides = dir / "slides.mp4";
    ASSERT_TRUE(sctest::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x32:rate=1:duration=3",
                                   "-c:v", "libx264", "-pix_fmt", "yuv420p", slides},
                                  error))
        << error;
    struct Case {
        std::string path;
        int64_t lastMs;
    };
    const std::vector<Case> cases = {
        {Movie("whole.mp4", false), 3950},  // the last of 80 pictures at 20 a second
        {Movie("whole-sound.mp4", true), 3950},
        {slides, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        events.clear();
        auto* player = MakePlayer();
        player->OpenMedia(c.path);
        ASSERT_TRUE(StepUntil(
            [&] {
                return Count(MediaPlayerEvent::Error) + Count(MediaPlayerEvent::FinishedPlaying) >
                       0;
            },
            8));
        EXPECT_EQ(Count(MediaPlayerEvent::FinishedPlaying), 1);
        EXPECT_EQ(Count(MediaPlayerEvent::Error), 0) << player->lastError();
        ASSERT_NE(player->picture(), nullptr);
        EXPECT_EQ(player->picture()->ptsMs, c.lastMs);
    }
}

using sctest::HandDrainedDevice;

class SoundStampsTest : public MovieFaultsTest {
  protected:
    SoundStampsTest() {
        auto d = std::make_unique<HandDrainedDevice>();
        device = d.get();
        engine::AudioDevice::SetCurrent(std::move(d));
    }
    ~SoundStampsTest() override { engine::AudioDevice::SetCurrent(nullptr); }

    // Plays the sound of the open file from its start for seconds, 10 ms at a time and never
    // faster than the decoder delivers it (an underrun would count as time), stepping a frame
    // after each piece. Returns, for each millisecond heard, whether it was loud.
    std::vector<bool> Listen(MediaPlayer* player, double seconds) {
        constexpr size_t kPiece = 480;  // 10 ms at 48 kHz
        std::vector<bool> loud;
        std::vector<float> out(kPiece * 2);
        const auto pieces = static_cast<int>(seconds * 100);
        for (int i = 0; i < pieces; ++i) {
            for (int wait = 0; wait < 5000 && device->stream->bufferedFrames() < kPiece; ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the decoder's thread
            }
            EXPECT_GE(device->stream->bufferedFrames(), kPiece)
                << "the sound ran dry at " << i * 10 << " ms";
            std::fill(out.begin(), out.end(), 0.0f);
            device->stream->MixInto(out.data(), kPiece);
            for (size_t ms = 0; ms < 10; ++ms) {
                float peak = 0;
                for (size_t f = ms * 48; f < (ms + 1) * 48; ++f)
                    peak = std::max(peak, std::abs(out[f * 2]));
                loud.push_back(peak > 0.02f);
            }
            Frames(1);
            // The pictures keep to the same clock.
            EXPECT_LE(std::abs(*player->soundClockMs() - static_cast<double>((i + 1) * 10)), 1.0);
        }
        return loud;
    }
    // The first millisecond at or after from that is loud (quiet: that is quiet); -1 if none.
    static int First(const std::vector<bool>& loud, int from, bool quiet = false) {
        for (int ms = std::max(0, from); ms < static_cast<int>(loud.size()); ++ms)
            if (loud[static_cast<size_t>(ms)] != quiet) return ms;
        return -1;
    }

    HandDrainedDevice* device = nullptr;
};

TEST_F(SoundStampsTest, SoundIsHeardAtItsStampsAcrossLateStartsAndHoles) {
    std::string error;
    // The tone starts 0.976 s after the pictures.
    const std::string late = dir / "late.mp4";
    ASSERT_TRUE(sctest::RunFfmpeg({"-f",         "lavfi",
                                   "-i",         "testsrc=size=64x32:rate=20:duration=3",
                                   "-itsoffset", "0.976",
                                   "-f",         "lavfi",
                                   "-i",         "sine=frequency=440:duration=2:sample_rate=48000",
                                   "-map",       "0:v",
                                   "-map",       "1:a",
                                   "-c:v",       "libx264",
                                   "-pix_fmt",   "yuv420p",
                                   "-c:a",       "aac",
                                   late},
                                  error))
        << error;
    // The tone from the start, a hole in the track from 1 s to 1.5 s, then the tone again.
    const std::string hole = dir / "hole.mkv";
    ASSERT_TRUE(sctest::RunFfmpeg({"-f",       "lavfi",
                                   "-i",       "testsrc=size=64x32:rate=20:duration=3",
                                   "-f",       "lavfi",
                                   "-i",       "sine=frequency=440:duration=2.5:sample_rate=48000",
                                   "-map",     "0:v",
                                   "-map",     "1:a",
                                   "-af",      "asetpts='if(gte(T,1),PTS+0.5/TB,PTS)'",
                                   "-c:v",     "libx264",
                                   "-pix_fmt", "yuv420p",
                                   "-c:a",     "aac",
                                   hole},
                                  error))
        << error;
    // The tone starts 3 s in: more silence than the device's stream holds at once.
    const std::string later = dir / "later.mp4";
    ASSERT_TRUE(sctest::RunFfmpeg({"-f",         "lavfi",
                                   "-i",         "testsrc=size=64x32:rate=20:duration=4",
                                   "-itsoffset", "3",
                                   "-f",         "lavfi",
                                   "-i",         "sine=frequency=440:duration=1:sample_rate=48000",
                                   "-map",       "0:v",
                                   "-map",       "1:a",
                                   "-c:v",       "libx264",
                                   "-pix_fmt",   "yuv420p",
                                   "-c:a",       "aac",
                                   later},
                                  error))
        << error;
    struct Onset {
        int stampMs;
        bool quiet;  // the sound falls silent there (else it sets in)
    };
    struct Case {
        std::string path;
        std::vector<Onset> onsets;
    };
    const std::vector<Case> cases = {
        {late, {{976, false}}},
        {hole, {{0, false}, {1000, true}, {1500, false}}},
        {later, {{3000, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto* player = MakePlayer();
        player->OpenMedia(c.path);
        ASSERT_TRUE(StepUntil([&] { return player->isPlaying(); }, 5));
        ASSERT_TRUE(player->soundClockMs().has_value());
        const std::vector<bool> loud = Listen(player, c.onsets.back().stampMs / 1000.0 + 0.5);
        int from = 0;
        for (const Onset& o : c.onsets) {
            // Heard no more than 15 ms before its stamp and no more than 45 ms after it.
            const int heard = First(loud, from, o.quiet);
            EXPECT_GE(heard, o.stampMs - 15) << "change due at " << o.stampMs << " ms";
            EXPECT_LE(heard, o.stampMs + 45) << "change due at " << o.stampMs << " ms";
            from = std::max(heard, o.stampMs - 15) + 1;
        }
        player->Stop();
    }
}

}  // namespace
