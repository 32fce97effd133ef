// Audio: WAV decoding from real files, sources on the frame clock, the recording null device,
// and loading packed sounds by name.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/resources.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "support/app_folders.h"
#include "support/test_support.h"

using namespace engine;

namespace {

// RIFF numbers are little-endian, so the low byte goes first: 0x1234 is stored as 34 12. Put32
// follows the same order.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A WAV file: format tag, channels, rate, bits and the raw sample bytes; an optional extra chunk
// before "fmt " to check that unknown chunks are skipped.
std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         const std::vector<uint8_t>& samples, bool extraChunk = false) {
    std::vector<uint8_t> b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    Put32(b, 0);  // patched below
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    if (extraChunk) {
        b.insert(b.end(), {'L', 'I', 'S', 'T'});
        // The size leaves out the pad byte: 3 is written, yet four bytes follow. A reader that
        // skips only 3 would land on the pad and miss "fmt ".
        Put32(b, 3);
        b.insert(b.end(), {1, 2, 3, 0});  // odd size, padded
    }
    b.insert(b.end(), {'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, format);
    Put16(b, channels);
    Put32(b, rate);
    // Bytes per second, then bytes per frame: 48000 Hz mono at 32 bits gives 192000 and 4.
    Put32(b, rate * channels * bits / 8);
    Put16(b, static_cast<uint16_t>(channels * bits / 8));
    Put16(b, bits);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, static_cast<uint32_t>(samples.size()));
    b.insert(b.end(), samples.begin(), samples.end());
    // The RIFF size counts what follows the "RIFF" tag and the size field itself, hence minus 8.
    // It is known only once every chunk has been appended.
    uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    std::memcpy(&b[4], &riff, 4);
    return b;
}

std::vector<uint8_t> Pcm16(const std::vector<int16_t>& s) {
    std::vector<uint8_t> b;
    // The cast keeps the two's complement bits, so -32768 becomes 0x8000 and is stored as 00 80.
    for (int16_t v : s) Put16(b, static_cast<uint16_t>(v));
    return b;
}

// ASSERT_TRUE needs a void function and leaves only this helper when it fails; the calling test
// runs on.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(files::CreateDirectories(files::DirectoryName(path)).ok());
    ASSERT_TRUE(files::WriteAtomic(path, std::string(bytes.begin(), bytes.end())).ok());
}

TEST(AudioClip, LoadsPcm16Pcm8AndFloatWavFiles) {
    sctest::TempDir dir;
    WriteFile(dir / "mono16.wav", Wav(1, 1, 8000, 16, Pcm16({0, 16384, -32768, 32767}), true));
    WriteFile(dir / "stereo8.wav", Wav(1, 2, 22050, 8, {128, 255, 0, 128}));
    std::vector<uint8_t> floats(8);
    float f[2] = {0.25f, -1.0f};
    std::memcpy(floats.data(), f, 8);
    // Format tag 3 is IEEE float and tag 1 is PCM; the eight bytes are the two floats copied bit
    // for bit.
    WriteFile(dir / "float.wav", Wav(3, 1, 48000, 32, floats));

    auto mono = AudioClip::LoadWav(dir / "mono16.wav");
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->name(), "mono16");
    EXPECT_EQ(mono->frequency(), 8000);
    EXPECT_EQ(mono->channels(), 1);
    EXPECT_EQ(mono->samples(), 4);
    EXPECT_DOUBLE_EQ(mono->length(), 4.0 / 8000);
    // 16-bit samples are divided by 32768, so 16384 gives 0.5 and -32768 gives exactly -1, while
    // 32767 stays just below 1.
    EXPECT_EQ(mono->data(), (std::vector<float>{0, 0.5f, -1, 32767 / 32768.0f}));

    auto stereo = AudioClip::LoadWav(dir / "stereo8.wav");
    ASSERT_NE(stereo, nullptr);
    EXPECT_EQ(stereo->channels(), 2);
    // samples() counts frames, not single values: four bytes over two channels make 2.
    EXPECT_EQ(stereo->samples(), 2);
    // 8-bit WAV samples are unsigned with silence at 128: 255 becomes (255 - 128) / 128 and 0
    // becomes -1.
    EXPECT_EQ(stereo->data(), (std::vector<float>{0, 127 / 128.0f, -1, 0}));

    auto fl = AudioClip::LoadWav(dir / "float.wav");
    ASSERT_NE(fl, nullptr);
    EXPECT_EQ(fl->data(), (std::vector<float>{0.25f, -1.0f}));
}

TEST(AudioClip, DamagedOrUnsupportedFilesGiveNull) {
    sctest::TempDir dir;
    auto good = Wav(1, 1, 8000, 16, Pcm16(std::vector<int16_t>(100, 5)));
    // 36 bytes are the 12-byte RIFF header plus the fmt chunk's 8-byte header and 16-byte body, so
    // the file ends just before "data".
    auto noData = std::vector<uint8_t>(good.begin(), good.begin() + 36);
    auto badRiff = good;
    badRiff[0] = 'X';
    auto hugeChunk = good;
    hugeChunk[16] = 0xff;  // fmt chunk size far past the end
    // With both low bytes set the chunk claims 65535 bytes, in a file of 244.
    hugeChunk[17] = 0xff;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}},
        {"bad riff", badRiff},
        {"no data chunk", noData},
        {"huge fmt chunk", hugeChunk},
        {"adpcm", Wav(2, 1, 8000, 4, {1, 2, 3, 4})},
        {"12 bit", Wav(1, 1, 8000, 12, {1, 2, 3, 4})},
        {"zero channels", Wav(1, 0, 8000, 16, {1, 2})},
        {"zero rate", Wav(1, 1, 0, 16, {1, 2})},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same path, so LoadWav has to read the file afresh every time.
        WriteFile(dir / "x.wav", c.bytes);
        EXPECT_EQ(AudioClip::LoadWav(dir / "x.wav"), nullptr) << c.name;
    }
    EXPECT_EQ(AudioClip::LoadWav(dir / "missing.wav"), nullptr);
    // A data chunk cut short keeps the whole frames it has.
    auto cut = std::vector<uint8_t>(good.begin(), good.end() - 11);
    WriteFile(dir / "cut.wav", cut);
    auto clip = AudioClip::LoadWav(dir / "cut.wav");
    ASSERT_NE(clip, nullptr);
    // The 200 data bytes lose 11, leaving 189: 94 whole 16-bit frames, with the odd byte dropped.
    // The header still claims 200.
    EXPECT_EQ(clip->samples(), 94);
}

struct AudioTest : sctest::WorldTest {
    void SetUp() override { AudioDevice::SetCurrent(nullptr); }
    std::shared_ptr<AudioClip> Clip(const char* name, double seconds) {
        // At 1000 Hz mono one sample lasts a millisecond, so 0.5 seconds makes 500 samples.
        return AudioClip::Create(name, 1000, 1,
                                 std::vector<float>(static_cast<size_t>(seconds * 1000), 0.1f));
    }
    const std::vector<AudioPlayRecord>& Plays() { return NullAudioDevice::Current()->plays(); }
};

TEST_F(AudioTest, SourcePlaysUntilTheClipLengthPassesOnTheFrameClock) {
    auto* src = world->CreateObject("speaker")->AddComponent<AudioSource>();
    src->clip = Clip("se_click", 0.5);
    // Six frames at 60 fps put the clock at 0.1 s, the time the play record must carry.
    world->RunFrames(6);
    src->Play();
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_EQ(Plays()[0].clipName, "se_click");
    EXPECT_DOUBLE_EQ(Plays()[0].time, 0.1);
    EXPECT_EQ(Plays()[0].sourceId, src->id());
    int playingFrames = 0;
    // The cap of 100 ends the loop even if the source never stops playing.
    while (src->isPlaying() && playingFrames < 100) {
        world->Step();
        ++playingFrames;
    }
    EXPECT_EQ(playingFrames, 30) << "0.5 s at 60 fps";
    EXPECT_EQ(src->time(), 0.0f);
}

TEST_F(AudioTest, StopLoopAndDisableEndPlayback) {
    GameObject* go = world->CreateObject("bgm");
    auto* src = go->AddComponent<AudioSource>();
    src->clip = Clip("bgm", 0.25);
    src->loop = true;
    src->Play();
    // A 0.25 s clip lasts 15 frames, so 60 frames end on a loop boundary.
    world->RunFrames(60);
    EXPECT_TRUE(src->isPlaying()) << "loops play on";
    EXPECT_NEAR(src->time(), 0.0f, 1e-4) << "one second is four whole loops";
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(NullAudioDevice::Current()->stops(), std::vector<uint64_t>{src->id()});

    src->Play();
    go->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(NullAudioDevice::Current()->stops().size(), 2u);
    // One record per Play() call: the four passes of the first loop added none.
    EXPECT_EQ(Plays().size(), 2u);
}

TEST_F(AudioTest, PlayOnAwakeAndOneShots) {
    GameObject* go = world->CreateObject("auto");
    // The object is inactive during setup, so the clip and playOnAwake are in place before
    // activation starts the sound.
    go->SetActive(false);
    auto* src = go->AddComponent<AudioSource>();
    src->clip = Clip("jingle", 1);
    src->playOnAwake = true;
    EXPECT_TRUE(Plays().empty());
    go->SetActive(true);
    ASSERT_EQ(Plays().size(), 1u);
    src->Stop();
    src->PlayOneShot(Clip("pop", 0.1), 0.5f);
    ASSERT_EQ(Plays().size(), 2u);
    EXPECT_TRUE(Plays()[1].oneShot);
    EXPECT_FLOAT_EQ(Plays()[1].volume, 0.5f);
    // isPlaying() also covers one-shots, though the source's own clip was stopped. The 0.1 s pop
    // lasts six frames, so the seven run next go past its end.
    EXPECT_TRUE(src->isPlaying());
    world->RunFrames(7);
    EXPECT_FALSE(src->isPlaying());
    src->clip = nullptr;
    src->Play();
    EXPECT_EQ(Plays().size(), 2u) << "nothing to play";
}

TEST_F(AudioTest, ResourcesFindsPackedSoundsByNameAndCachesThem) {
    sctest::TempDir dir;
    sctest::SavedAppSettings saved;
    Application::SetFolders(dir / "data", dir / "cache", dir / "assets");
    WriteFile(dir / "assets/Sounds/se_click.wav", Wav(1, 1, 8000, 16, Pcm16({1, 2, 3})));
    // The name is relative to the assets folder and needs no extension; the clip is named after
    // its last part.
    auto clip = Resources::LoadAudioClip("Sounds/se_click");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "se_click");
    EXPECT_EQ(Resources::LoadAudioClip("Sounds/se_click"), clip) << "cached";
    EXPECT_EQ(Resources::LoadAudioClip("Sounds/se_click.wav"),
              Resources::LoadAudioClip("Sounds/se_click.wav"));
    EXPECT_EQ(Resources::LoadAudioClip("Sounds/missing"), nullptr);
    // This file really exists just outside the assets folder, so the nulls below come from
    // refusing the path, not from a missing file.
    WriteFile(dir / "secret.wav", Wav(1, 1, 8000, 16, Pcm16({1})));
    EXPECT_EQ(Resources::LoadAudioClip("../secret"), nullptr);
    EXPECT_EQ(Resources::LoadAudioClip("Sounds/../../secret"), nullptr);
    EXPECT_EQ(Resources::LoadAudioClip(dir / "secret"), nullptr) << "absolute paths are refused";
    // A new world starts with an empty cache.
    world.reset();
    world = std::make_unique<World>();
    // The test still holds the old clip, so its address cannot be reused and a different pointer
    // proves a fresh load.
    EXPECT_NE(Resources::LoadAudioClip("Sounds/se_click"), clip);
}

}  // namespace
