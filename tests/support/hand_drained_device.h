#pragma once
// A sound card the test drains by hand, so the sound clock moves exactly as far as the test says.
#include <memory>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_stream.h"

namespace sctest {

class HandDrainedDevice : public engine::AudioDevice {
  public:
    void Play(const engine::AudioSource&, const std::shared_ptr<engine::AudioClip>&, bool, float,
              bool) override {}
    void Stop(const engine::AudioSource&) override {}
    std::shared_ptr<engine::AudioStream> OpenStream() override {
        stream = std::make_shared<engine::AudioStream>(48000, 2, 96000);
        return stream;
    }
    std::shared_ptr<engine::AudioStream> stream;
};

}  // namespace sctest
