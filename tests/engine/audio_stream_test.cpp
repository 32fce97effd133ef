// The sound stream a movie decoder fills: a seek (Clear) and a change of volume glide instead of
// jumping, so neither clicks; what the decoder wrote is played as written otherwise.
#include "engine/audio/audio_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// 48 kHz mono: the glides last 5 ms, 240 frames.
constexpr int kRate = 48000;

std::vector<float> Mix(engine::AudioStream& s, size_t frames) {
    std::vector<float> out(frames, 0.0f);
    s.MixInto(out.data(), frames);
    return out;
}

float LargestStep(const std::vector<float>& v) {
    float step = 0;
    for (size_t i = 1; i < v.size(); ++i) step = std::max(step, std::fabs(v[i] - v[i - 1]));
    return step;
}

TEST(AudioStream, ASeekFadesTheOldSoundOutAndTheNewInWithoutAJump) {
    engine::AudioStream s(kRate, 1, 96000);
    const std::vector<float> high(4800, 0.8f), low(4800, -0.8f);
    s.Write(high.data(), high.size());
    std::vector<float> out = Mix(s, 1000);
    EXPECT_FLOAT_EQ(out[999], 0.8f);  // as written
    s.Clear();
    EXPECT_LE(s.bufferedFrames(), 240u);
    s.Write(low.data(), low.size());
    std::vector<float> after = Mix(s, 2000);
    after.insert(after.begin(), out.back());
    // A jump from 0.8 to -0.8 would be 1.6 in one sample; gliding over 5 ms keeps each step tiny.
    EXPECT_LT(LargestStep(after), 0.01f);
    EXPECT_FLOAT_EQ(after.back(), -0.8f);
    // The clock counts every frame the device took.
    EXPECT_EQ(s.framesPlayed(), 3000);
}

TEST(AudioStream, MutingGlidesToSilenceAndStaysSilent) {
    engine::AudioStream s(kRate, 1, 96000);
    const std::vector<float> tone(9600, 0.5f);
    s.Write(tone.data(), tone.size());
    std::vector<float> out = Mix(s, 100);
    s.setVolume(0);
    std::vector<float> muted = Mix(s, 1000);
    muted.insert(muted.begin(), out.back());
    EXPECT_LT(LargestStep(muted), 0.01f);
    for (size_t i = 300; i < muted.size(); ++i) ASSERT_EQ(muted[i], 0.0f) << i;
    // A stream muted before it ever played starts silent.
    engine::AudioStream quiet(kRate, 1, 96000);
    quiet.setVolume(0);
    quiet.Write(tone.data(), tone.size());
    for (float v : Mix(quiet, 500)) ASSERT_EQ(v, 0.0f);
}

}  // namespace
