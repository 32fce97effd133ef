// Ambisonic movie sound turned with the head and heard binaurally, against real files: a tone
// from the left is louder in the left ear looking ahead and in the right ear looking behind;
// head-locked channels, plain stereo and a track marked ambisonic with the wrong channel count
// do not turn.
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/listener_head.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/video/media_player.h"
#include "support/hand_drained_device.h"
#include "support/media_fixtures.h"
#include "support/spatial_audio_box_writer.h"
#include "support/test_support.h"

namespace {

using engine::HeadTurn;
using engine::MediaPlayer;

constexpr HeadTurn kAhead{1, 0, 0, 0};
constexpr HeadTurn kBehind{0, 0, 1, 0};  // half a turn about the vertical

class SpatialSoundTest : public sctest::WorldTest {
  protected:
    SpatialSoundTest() {
        auto d = std::make_unique<sctest::HandDrainedDevice>();
        device = d.get();
        engine::AudioDevice::SetCurrent(std::move(d));
    }
    ~SpatialSoundTest() override {
        engine::SetListenerHead(kAhead);
        engine::AudioDevice::SetCurrent(nullptr);
    }

    // A 3 s movie whose sound is a 1.5 kHz tone placed in the channels by pan (FFmpeg's pan
    // filter: "LAYOUT|c0=...|c1=..."), kept as 16-bit samples in a QuickTime file (or as codec
    // says, in the file name's container).
    std::string Movie(const std::string& name, const std::string& pan,
                      const std::string& codec = "pcm_s16le") {
        const std::string path = dir / name;
        std::string error;
        EXPECT_TRUE(sctest::RunFfmpeg({"-f",
                                       "lavfi",
                                       "-i",
                                       "testsrc=size=64x32:rate=20:duration=3",
                                       "-f",
                                       "lavfi",
                                       "-i",
                                       "sine=frequency=1500:duration=3:sample_rate=48000",
                                       "-filter_complex",
                                       "[1:a]pan=" + pan + "[a]",
                                       "-map",
                                       "0:v",
                                       "-map",
                                       "[a]",
                                       "-c:v",
                                       "libx264",
                                       "-pix_fmt",
                                       "yuv420p",
                                       "-c:a",
                                       codec,
                                       path},
                                      error))
            << error;
        return path;
    }

    // Plays 0.6 s of the open file's sound with the head turned so, and returns the loudness
    // (root mean square) of each ear over its last 0.4 s.
    std::pair<double, double> Listen(const HeadTurn& head) {
        engine::SetListenerHead(head);
        constexpr size_t kPiece = 480;  // 10 ms at 48 kHz
        std::vector<float> out(kPiece * 2);
        double left = 0, right = 0;
        size_t counted = 0;
        for (int i = 0; i < 60; ++i) {
            for (int wait = 0; wait < 5000 && device->stream->bufferedFrames() < kPiece; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::fill(out.begin(), out.end(), 0.0f);
            device->stream->MixInto(out.data(), kPiece);
            Frames(1);
            if (i < 20) continue;  // the turn glides in, the renderer's block passes
            for (size_t f = 0; f < kPiece; ++f) {
                left += out[f * 2] * out[f * 2];
                right += out[f * 2 + 1] * out[f * 2 + 1];
            }
            counted += kPiece;
        }
        return {std::sqrt(left / static_cast<double>(counted)),
                std::sqrt(right / static_cast<double>(counted))};
    }

    sctest::TempDir dir;
    sctest::HandDrainedDevice* device = nullptr;
};

TEST_F(SpatialSoundTest, AmbisonicSoundTurnsWithTheHeadAndTheRestDoesNot) {
    std::string error;
    // A source at the left in first-order AmbiX: W and Y carry it, Z and X are silent.
    const std::string left = Movie("left.mov", "4.0|c0=c0|c1=c0|c2=0*c0|c3=0*c0");
    ASSERT_TRUE(sctest::AddSpatialAudioBox(left, 1, 4, error)) << error;
    // The same as 4-channel AAC in MP4.
    const std::string leftAac = Movie("left.mp4", "4.0|c0=c0|c1=c0|c2=0*c0|c3=0*c0", "aac");
    ASSERT_TRUE(sctest::AddSpatialAudioBox(leftAac, 1, 4, error)) << error;
    // Silent ambisonic channels and a head-locked pair with the tone on its left.
    const std::string locked =
        Movie("locked.mov", "5.1|c0=0*c0|c1=0*c0|c2=0*c0|c3=0*c0|c4=c0|c5=0*c0");
    ASSERT_TRUE(sctest::AddSpatialAudioBox(locked, 1, 6, error)) << error;
    // Marked ambisonic, but with two channels: played as the stereo it is.
    const std::string twoChannels = Movie("two.mov", "stereo|c0=c0|c1=0*c0");
    ASSERT_TRUE(sctest::AddSpatialAudioBox(twoChannels, 1, 2, error)) << error;
    // Plain stereo.
    const std::string stereo = Movie("stereo.mov", "stereo|c0=c0|c1=0*c0");

    struct Case {
        std::string path;
        bool ambisonic;
        bool leftAhead, leftBehind;  // which ear is louder
        bool warned;
    };
    const std::vector<Case> cases = {
        {left, true, true, false, false},   {leftAac, true, true, false, false},
        {locked, true, true, true, false},  {twoChannels, false, true, true, true},
        {stereo, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::LogCapture log;
        auto* player = world->CreateObject("Movie")->AddComponent<MediaPlayer>();
        player->OpenMedia(c.path);
        ASSERT_TRUE(StepUntil([&] { return player->isPlaying(); }, 5));
        EXPECT_EQ(player->info().sound != engine::video::VideoInfo::Sound::Plain, c.ambisonic);
        // The binaural filters are made on a thread of their own; until then the field is heard
        // on two virtual speakers.
        for (int i = 0; i < 60000 && !device->stream->rendererSettled(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(device->stream->rendererSettled());
        const int warnings = log.Count(
            "MediaPlayer: " + c.path +
            ": the sound track is marked ambisonic but it has 2 channels, not the 4 of first "
            "order (or 6 with head-locked stereo); it plays as plain sound");
        EXPECT_EQ(warnings, c.warned ? 1 : 0);
        // Debian's libmysofa ships the HRTFs of a dummy head.
        EXPECT_EQ(log.Count("MediaPlayer: the sound of " + c.path +
                            " is ambisonic, heard binaurally through the HRTFs of "
                            "/usr/share/libmysofa/default.sofa"),
                  c.ambisonic ? 1 : 0);
        for (const auto& [head, leftLouder] :
             {std::pair{kAhead, c.leftAhead}, std::pair{kBehind, c.leftBehind}}) {
            const auto [l, r] = Listen(head);
            SCOPED_TRACE(::testing::Message()
                         << "head w=" << head.w << ": left " << l << ", right " << r);
            // Louder by at least 3 dB (a first-order field heard through HRTFs parts the ears
            // by some 4 dB), and clearly heard.
            EXPECT_GT(std::max(l, r), 0.02);
            if (leftLouder) {
                EXPECT_GT(l, 1.4 * r);
            } else {
                EXPECT_GT(r, 1.4 * l);
            }
        }
        // A seek drops the sound held, the renderer's included; it comes back on the same side.
        player->SeekTo(1000);
        const auto [l, r] = Listen(kAhead);
        EXPECT_GT(c.leftAhead ? l : r, 1.4 * (c.leftAhead ? r : l)) << "after a seek";
        player->Stop();
        world->Destroy(player);
        Frames(1);
    }
}

}  // namespace
