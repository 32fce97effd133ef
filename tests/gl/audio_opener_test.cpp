// The sound device opens beside the first frame: the opener hands over SDL's device once it is
// open, or says why there is none, exactly once; an opener dropped mid-open finishes cleanly.
// ctest runs this binary with SDL's dummy sound driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "engine/sdl_frontend/sdl_audio_device.h"

namespace {

using engine::sdl::SdlAudioDevice;
using engine::sdl::SdlAudioOpener;

// Polls as the window's frames do until the open has finished (or a generous minute has passed).
bool PollUntilDone(SdlAudioOpener& opener, std::unique_ptr<SdlAudioDevice>& device,
                   std::string& error) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < giveUp) {
        if (opener.Poll(device, error)) return true;
        std::this_thread::yield();
    }
    return false;
}

class ScopedDriver {
  public:
    explicit ScopedDriver(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) _old = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~ScopedDriver() {
        if (_old.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", _old.c_str(), 1);
    }

  private:
    std::string _old;
};

TEST(SdlAudioOpener, HandsOverTheOpenedDeviceOnce) {
    ScopedDriver driver("dummy");
    SdlAudioOpener opener;
    opener.Start();
    EXPECT_TRUE(opener.pending());
    std::unique_ptr<SdlAudioDevice> device;
    std::string error;
    ASSERT_TRUE(PollUntilDone(opener, device, error));
    ASSERT_NE(device, nullptr) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(opener.pending());
    std::unique_ptr<SdlAudioDevice> again;
    EXPECT_FALSE(opener.Poll(again, error)) << "only once";
    EXPECT_EQ(again, nullptr);
}

TEST(SdlAudioOpener, WithoutSoundSaysWhyOnce) {
    ScopedDriver driver("spherecast-no-such-driver");
    SdlAudioOpener opener;
    opener.Start();
    std::unique_ptr<SdlAudioDevice> device;
    std::string error;
    ASSERT_TRUE(PollUntilDone(opener, device, error));
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(error.rfind("no sound: ", 0), 0u) << error;
    std::string second;
    EXPECT_FALSE(opener.Poll(device, second));
    EXPECT_TRUE(second.empty());
}

TEST(SdlAudioOpener, DroppedWhileOpeningFinishesAndClosesTheDevice) {
    ScopedDriver driver("dummy");
    for (int i = 0; i < 3; ++i) {
        SdlAudioOpener opener;
        opener.Start();
    }  // each waits for its open and closes what it opened
    SdlAudioOpener opener;
    opener.Start();
    std::unique_ptr<SdlAudioDevice> device;
    std::string error;
    ASSERT_TRUE(PollUntilDone(opener, device, error));
    EXPECT_NE(device, nullptr) << "the sound system is still usable: " << error;
}

}  // namespace
