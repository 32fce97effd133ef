// The movie player on real files: pictures in order by the fixed clock, events, pause while
// opening, loop, seek, replacement without stale pictures, and files that cannot be played.
#include "engine/video/media_player.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "support/app_folders.h"
#include "support/hand_drained_device.h"
#include "support/test_support.h"
#include "tools/movie_encoder.h"

namespace {

using engine::MediaPlayer;
using engine::MediaPlayerEvent;

// A movie whose frame i is a flat grey of 10 + 20 * i, so the luma tells which frame is on show.
std::string MakeMovie(const sctest::TempDir& dir, const std::string& name, int frames, int fps,
                      int width = 64, int height = 32) {
    std::string path = dir / name;
    demo::MovieSettings settings{width, height, fps, frames};
    std::string error;
    bool ok = demo::EncodeMovie(
        path, settings,
        [](int index, demo::Image& frame) {
            // Index 12 gives 250; 13 gives 270, which wraps to 14 and would read back as index 0.
            // Compare indices only up to 12, even in longer movies.
            auto v = static_cast<uint8_t>(10 + 20 * index);
            frame.FillRect(0, 0, frame.width(), frame.height(), {v, v, v});
        },
        error);
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning a
    // string cannot do.
    EXPECT_TRUE(ok) << error;
    return path;
}

// The frame index a picture shows, from its centre luma.
int FrameIndex(const engine::video::Picture& p) {
    // Rows are stride bytes apart, which may be more than the width; for 64x32 this reads row 16,
    // column 32.
    int y = p.plane[0][(p.height / 2) * p.stride[0] + p.width / 2];
    double grey = (y - 16) * 255.0 / 219.0;  // limited-range luma back to the painted grey
    // Picture 6 is painted 130, stored as luma of about 128, and comes back as 130.4, so 6.02
    // rounds to 6. Neighbouring pictures are about 17 luma steps apart, which leaves room for
    // coding loss.
    return static_cast<int>(std::lround((grey - 10) / 20.0));
}

// Records what a player does: its events as they are raised, and the index and width of each new
// picture that Run sees. Tests compare these lists afterwards, and clear them when they want to
// look at one stretch alone.
class MediaPlayerTest : public sctest::WorldTest {
  protected:
    MediaPlayer* MakePlayer() {
        auto* go = world->CreateObject("Movie");
        auto* player = go->AddComponent<MediaPlayer>();
        // There is one subscription slot, so a later MakePlayer call puts the new player's
        // subscription in place of the earlier one.
        _sub =
            player->events().Subscribe([this](const MediaPlayerEvent& e) { events.push_back(e); });
        return player;
    }
    // Steps frames, recording every new picture's frame index.
    void Run(MediaPlayer* player, int frames) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            // Pictures are noted by serial, not by frame: at 20 fps one stays up for about three
            // frames and must be counted once. If two pictures went by within one frame, only the
            // newer would be noted.
            if (player->pictureSerial() != _seenSerial && player->picture()) {
                _seenSerial = player->pictureSerial();
                shown.push_back(FrameIndex(*player->picture()));
                widths.push_back(player->picture()->width);
            }
        }
    }
    int Count(MediaPlayerEvent e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }

    sctest::TempDir dir;
    std::vector<MediaPlayerEvent> events;
    std::vector<int> shown;
    std::vector<int> widths;

  private:
    // Declared after events, so it is destroyed before the list its callback writes to; the base
    // class lets the world go later still.
    engine::Subscription _sub;
    uint64_t _seenSerial = 0;
};

TEST_F(MediaPlayerTest, ShowsEveryPictureInOrderByTheClockThenFinishes) {
    std::string movie = MakeMovie(dir, "count.mp4", 10, 20);
    auto* player = MakePlayer();
    ASSERT_TRUE(player->OpenMedia(movie));
    Run(player, 60);  // 1 s of frame time for a 0.5 s movie
    // The whole list is compared, so a picture that is skipped, repeated or out of order fails the
    // test.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(events, (std::vector<MediaPlayerEvent>{MediaPlayerEvent::FirstFrameReady,
                                                     MediaPlayerEvent::Started,
                                                     MediaPlayerEvent::FinishedPlaying}));
    EXPECT_EQ(player->info().width, 64);
    EXPECT_EQ(player->info().height, 32);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(MediaPlayerTest, PicturesFollowTheFrameClockNotTheDecoder) {
    // 20 fps against 60 frames a second: picture k is due at 50 k ms, so after 0.25 s (15 frames)
    // the picture for 250 ms is the newest one shown, whatever the decoder had ready.
    std::string movie = MakeMovie(dir, "clock.mp4", 20, 20);
    auto* player = MakePlayer();
    player->OpenMedia(movie);
    Run(player, 1);  // opens, first picture, starts
    Run(player, 15);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 5);
    // The tolerance is one frame of 1/60 s, 16.7 ms, rounded up.
    EXPECT_NEAR(static_cast<double>(player->positionMs()), 250.0, 17.0);
    EXPECT_FALSE(player->soundClockMs().has_value());  // no sound track, no sound clock
}

TEST_F(MediaPlayerTest, OpenedPausedShowsTheFirstPictureAndWaitsForPlay) {
    std::string movie = MakeMovie(dir, "paused.mp4", 6, 20);
    auto* player = MakePlayer();
    player->OpenMedia(movie, /*autoStart=*/false);
    // Half a second of frames, longer than the 0.3 s movie, so a clock that ran while paused would
    // show up as further pictures.
    Run(player, 30);
    EXPECT_EQ(shown, std::vector<int>{0});
    EXPECT_EQ(events, std::vector<MediaPlayerEvent>{MediaPlayerEvent::FirstFrameReady});
    player->Play();
    Run(player, 60);
    EXPECT_EQ(Count(MediaPlayerEvent::Started), 1);
    EXPECT_EQ(Count(MediaPlayerEvent::FinishedPlaying), 1);
    EXPECT_EQ(shown.back(), 5);
}

TEST_F(MediaPlayerTest, PauseWhileStillOpeningIsHonoured) {
    std::string movie = MakeMovie(dir, "early.mp4", 6, 20);
    auto* player = MakePlayer();
    player->OpenMedia(movie);
    // No frame has run yet, so the pause comes before the movie can have started; the first
    // picture must still appear, but without a Started event.
    player->Pause();
    Run(player, 30);
    EXPECT_EQ(Count(MediaPlayerEvent::FirstFrameReady), 1);
    EXPECT_EQ(Count(MediaPlayerEvent::Started), 0);
    EXPECT_EQ(shown, std::vector<int>{0});
}

TEST_F(MediaPlayerTest, LoopingStartsAgainWithoutFinishing) {
    std::string movie = MakeMovie(dir, "loop.mp4", 5, 20);
    auto* player = MakePlayer();
    player->loop = true;
    player->OpenMedia(movie);
    Run(player, 50);  // about three rounds of a 0.25 s movie
    EXPECT_EQ(Count(MediaPlayerEvent::FinishedPlaying), 0);
    // Once from the opening and at least once from a restart; the exact number of rounds is left
    // open.
    EXPECT_GE(std::count(shown.begin(), shown.end(), 0), 2);
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(MediaPlayerTest, SeekSkipsEarlierPictures) {
    std::string movie = MakeMovie(dir, "seek.mp4", 20, 20);
    auto* player = MakePlayer();
    player->OpenMedia(movie, false);
    // Gets picture 0 on show and recorded first, so that shown[1] below is the first picture after
    // the seek.
    Run(player, 2);
    player->SeekTo(500);
    player->Play();
    Run(player, 2);
    ASSERT_GE(shown.size(), 2u);
    // At 20 fps a picture lasts 50 ms, so 500 ms is picture 10. Any of pictures 1 to 9 slipping
    // through would take this place in the list.
    EXPECT_EQ(shown[1], 10);  // the picture due at 500 ms
}

TEST_F(MediaPlayerTest, AReplacedFileNeverShowsAnOldPicture) {
    // The two files differ in size because the width tells them apart, while both have the same
    // grey levels.
    std::string a = MakeMovie(dir, "a.mp4", 30, 20, 64, 32);
    std::string b = MakeMovie(dir, "b.mp4", 10, 20, 96, 48);
    auto* player = MakePlayer();
    player->OpenMedia(a);
    Run(player, 5);
    size_t before = widths.size();
    player->OpenMedia(b);
    // Checked before another frame runs: the old picture must be gone as soon as OpenMedia
    // returns.
    EXPECT_EQ(player->picture(), nullptr);
    Run(player, 60);
    ASSERT_GT(widths.size(), before);
    for (size_t i = before; i < widths.size(); ++i) EXPECT_EQ(widths[i], 96) << "picture " << i;
    EXPECT_EQ(Count(MediaPlayerEvent::FirstFrameReady), 2);
    // Only the second file plays out; the first lasts 1.5 s and was replaced after five frames.
    EXPECT_EQ(Count(MediaPlayerEvent::FinishedPlaying), 1);
}

// Follows one picture's memory from the decoder to the textures. Equal pointers prove that no copy
// was made, and a weak pointer, which does not keep the picture alive itself, shows when the last
// holder has let go.
TEST_F(MediaPlayerTest, PlanesAreShownFromTheDecodersMemoryAndLetGoWhenTheFileIsReplaced) {
    std::string a = MakeMovie(dir, "a.mp4", 10, 20, 64, 32);
    std::string b = MakeMovie(dir, "b.mp4", 10, 20, 96, 48);
    auto* player = MakePlayer();
    auto material = engine::Material::Create("Spherecast/VideoSphere");
    player->BindPicture(material);
    player->OpenMedia(a, false);
    Run(player, 2);
    ASSERT_NE(player->picture(), nullptr);
    // No renderer uploads in a headless run, so the textures still hold the picture's planes.
    std::weak_ptr<const engine::video::Picture> first = player->picture();
    for (int i = 0; i < 3; ++i) {
        const auto& plane = player->planeTexture(i);
        ASSERT_TRUE(plane->hasExternalPixels()) << "plane " << i;
        EXPECT_EQ(plane->pixelData().data(), player->picture()->plane[i])
            << "no copy of plane " << i;
        EXPECT_EQ(plane->rowStride(), player->picture()->stride[i]) << "plane " << i;
        // Plane 0 is luma at full width; the two chroma planes are half as wide, 32 for a 64 pixel
        // picture.
        EXPECT_EQ(plane->width(), i == 0 ? 64 : 32) << "plane " << i;
    }
    player->OpenMedia(b, false);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(player->planeTexture(i)->hasExternalPixels()) << "plane " << i;
    EXPECT_TRUE(first.expired()) << "nothing holds the old file's picture";
    Run(player, 2);
    ASSERT_NE(player->picture(), nullptr);
    EXPECT_EQ(player->planeTexture(0)->width(), 96);
    EXPECT_EQ(player->planeTexture(0)->pixelData().data(), player->picture()->plane[0]);
}

TEST_F(MediaPlayerTest, FilesThatCannotBePlayedRaiseErrorAndLeaveThePlayerUsable) {
    std::string good = MakeMovie(dir, "good.mp4", 10, 20);
    std::string truncated = dir / "truncated.mp4";
    {
        std::ifstream in(good, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        // Keeps the first 300 bytes only. The unnamed stream closes at the end of the statement,
        // so the file is complete before the player reads it.
        std::ofstream(truncated, std::ios::binary).write(bytes.data(), 300);
    }
    std::ofstream(dir / "text.mp4") << "this is not a movie\n";
    std::filesystem::create_directory(dir / "folder.mp4");
    // A blocking open of a FIFO for reading waits for a writer, and none comes here, so this case
    // also guards against a player that hangs.
    ASSERT_EQ(::mkfifo((dir / "pipe.mp4").c_str(), 0600), 0);

    struct Case {
        std::string path;
        // A part of the expected message. Where the contents are at fault only the file name is
        // asked for, not the wording.
        std::string words;
    };
    const std::vector<Case> cases = {
        {dir / "missing.mp4", "no such file"},
        {dir / "folder.mp4", "not a regular file"},
        {dir / "pipe.mp4", "not a regular file"},
        {dir / "text.mp4", "text.mp4"},
        {truncated, "truncated.mp4"},
        {"", "no movie path"},
    };
    // One player goes through all the cases, so each failure must leave it able to take the next
    // path.
    auto* player = MakePlayer();
    for (const auto& c : cases) {
        events.clear();
        player->OpenMedia(c.path);
        Run(player, 30);
        // Exactly one Error and nothing else over 30 frames: no first picture, no start, and no
        // error repeated on each frame.
        EXPECT_EQ(events, std::vector<MediaPlayerEvent>{MediaPlayerEvent::Error}) << c.path;
        EXPECT_NE(player->lastError().find(c.words), std::string::npos)
            << c.path << ": " << player->lastError();
        EXPECT_FALSE(player->isPlaying());
    }
    events.clear();
    shown.clear();
    player->OpenMedia(good);
    Run(player, 60);
    EXPECT_EQ(shown.size(), 10u);
    EXPECT_EQ(Count(MediaPlayerEvent::FinishedPlaying), 1);
}

// Two files are preloaded while a third plays. Opening one of them must show its picture within a
// single frame and drop the other.
TEST_F(MediaPlayerTest, APreloadedFileShowsItsFirstPictureOnTheNextFrame) {
    std::string a = MakeMovie(dir, "first.mp4", 4, 20, 64, 32);
    std::string b = MakeMovie(dir, "next.mp4", 8, 20, 96, 48);
    std::string c = MakeMovie(dir, "other.mp4", 8, 20, 128, 64);
    auto* player = MakePlayer();
    player->OpenMedia(a);
    player->Preload(b);
    player->Preload(c);
    ASSERT_TRUE(StepUntil([&] { return Count(MediaPlayerEvent::FinishedPlaying) == 1; }, 5));
    EXPECT_TRUE(player->preloaded(b));
    // Sleeps in real time without stepping the world, so the preload has to get ready with no
    // frames to help it; gives up after about 2 s.
    for (int i = 0; i < 1000 && !player->preloadReady(b); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(player->preloadReady(b));
    player->setWaitForDecoder(false);  // nothing waits now: the picture must already be there
    player->OpenMedia(b);
    EXPECT_FALSE(player->preloaded(c));  // the choice not taken goes
    // Frames, not Run, so this picture is not yet recorded. The next Run finds its serial new and
    // notes it, which is why the list below still begins with 0.
    Frames(1);
    ASSERT_NE(player->picture(), nullptr);
    EXPECT_EQ(player->picture()->width, 96);
    EXPECT_EQ(FrameIndex(*player->picture()), 0);
    // The preload waited with its first picture alone; the rest follows in order, each once.
    player->setWaitForDecoder(true);
    shown.clear();
    Run(player, 40);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Events were not cleared, so this counts the first movie and the preloaded one.
    EXPECT_EQ(Count(MediaPlayerEvent::FinishedPlaying), 2);
}

TEST_F(MediaPlayerTest, RelativePathsAreReadFromThePackedAssets) {
    sctest::SavedAppSettings saved;  // the folders go back for the tests after this one
    // The third folder is the one the movie is written to; the data and cache folders are kept
    // apart from it.
    engine::Application::SetFolders(dir / "data", dir / "cache", dir.path());
    MakeMovie(dir, "packed.mp4", 4, 20);
    auto* player = MakePlayer();
    player->OpenMedia("packed.mp4");
    Run(player, 30);
    EXPECT_EQ(Count(MediaPlayerEvent::FirstFrameReady), 1);
    // The player reports the path as it was given, not the full path it was read from.
    EXPECT_EQ(player->path(), "packed.mp4");
}

// Each movie is written with or without the metadata and the player's info is compared; the plain
// file shows that a movie without it counts as neither spherical nor stereo.
TEST_F(MediaPlayerTest, SphericalMetadataGivesTheProjectionAndStereoLayout) {
    struct Case {
        const char* name;
        bool metadata;
        demo::StereoMode mode;
        bool spherical;
        engine::video::StereoLayout layout;
    };
    const Case cases[] = {
        {"plain.mp4", false, demo::StereoMode::Mono, false, engine::video::StereoLayout::Mono},
        {"mono360.mp4", true, demo::StereoMode::Mono, true, engine::video::StereoLayout::Mono},
        {"tb360.mp4", true, demo::StereoMode::TopBottom, true,
         engine::video::StereoLayout::TopBottom},
    };
    for (const auto& c : cases) {
        std::string path = dir / c.name;
        demo::MovieSettings settings{64, 64, 20, 2, c.metadata, c.mode};
        std::string error;
        ASSERT_TRUE(demo::EncodeMovie(
            path, settings, [](int, demo::Image&) {}, error))
            << error;
        auto* player = MakePlayer();
        player->OpenMedia(path, false);
        Run(player, 3);
        EXPECT_EQ(player->info().spherical, c.spherical) << c.name;
        EXPECT_EQ(player->info().stereo, c.layout) << c.name;
    }
}

using sctest::HandDrainedDevice;

// Puts a device in place whose sound advances only when Drain is called, so a test decides exactly
// how much has been played. The constructor does this before the test body can make a player.
class SoundClockTest : public MediaPlayerTest {
  protected:
    SoundClockTest() {
        auto d = std::make_unique<HandDrainedDevice>();
        // The raw pointer is taken before ownership moves to AudioDevice; it must not be used once
        // another device is set.
        device = d.get();
        engine::AudioDevice::SetCurrent(std::move(d));
    }
    // Runs before the base fixtures are torn down, so the device is replaced while the world and
    // its player still exist.
    ~SoundClockTest() override { engine::AudioDevice::SetCurrent(nullptr); }
    // Plays seconds of sound and returns the loudest sample.
    float Drain(double seconds) {
        // Two floats per frame at 48000 frames a second: 0.3 s is 14400 frames and 28800 floats.
        // MixInto takes the count in frames, hence the halving.
        std::vector<float> out(static_cast<size_t>(seconds * 48000) * 2, 0.0f);
        device->stream->MixInto(out.data(), out.size() / 2);
        float peak = 0;
        for (float v : out) peak = std::max(peak, std::abs(v));
        return peak;
    }
    HandDrainedDevice* device = nullptr;
};

TEST_F(SoundClockTest, PicturesFollowTheSoundNotTheFrameClock) {
    std::string path = dir / "tone.mp4";
    demo::MovieSettings settings{64, 32, 20, 20};
    settings.toneHz = 440;
    std::string error;
    ASSERT_TRUE(demo::EncodeMovie(
        path, settings,
        [](int index, demo::Image& frame) {
            auto v = static_cast<uint8_t>(10 + 20 * index);
            frame.FillRect(0, 0, frame.width(), frame.height(), {v, v, v});
        },
        error))
        << error;
    auto* player = MakePlayer();
    player->OpenMedia(path);
    Run(player, 2);
    ASSERT_TRUE(player->info().hasAudio);
    ASSERT_NE(device->stream, nullptr);
    // No sound played yet: frames pass, the picture stays.
    Run(player, 30);
    // By the frame clock, 30 frames are 0.5 s and would have reached picture 10.
    EXPECT_EQ(shown, std::vector<int>{0});
    // Wait (in real time) until the decoder has sound queued, then play 0.3 s of it.
    for (int i = 0; i < 500 && device->stream->bufferedFrames() < 14400; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GT(Drain(0.3), 0.3f);  // the tone, at about half of full scale
    Run(player, 1);
    EXPECT_EQ(shown.back(), 6);  // the picture due at 300 ms
    ASSERT_TRUE(player->soundClockMs().has_value());
    EXPECT_NEAR(*player->soundClockMs(), 300.0, 1.0);
    // Paused, the sound clock stands still whatever is drained.
    player->Pause();
    // Had this 0.2 s counted, the clock would read 500 here and 600 after the next drain, instead
    // of 300 and 400.
    Drain(0.2);
    Run(player, 5);
    EXPECT_EQ(shown.back(), 6);
    EXPECT_NEAR(*player->soundClockMs(), 300.0, 1.0);
    player->Play();
    Drain(0.1);
    Run(player, 1);
    // 400 ms at 50 ms a picture; playing resumes from 300 ms and adds only the 0.1 s drained
    // since.
    EXPECT_EQ(shown.back(), 8);
    EXPECT_NEAR(*player->soundClockMs(), 400.0, 1.0);
}

// The default count is checked only for its range, 1 to 8, while an explicit request for one
// thread must be kept as it is.
TEST(VideoDecoder, ThreadsAreCappedAtEight) {
    engine::video::VideoDecoder decoder;
    EXPECT_GE(decoder.threadCount(), 1);
    EXPECT_LE(decoder.threadCount(), 8);
    engine::video::VideoDecoder one(engine::video::DecoderOptions{1, 4});
    EXPECT_EQ(one.threadCount(), 1);
}

}  // namespace
