#include "engine/audio/audio_device.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

namespace engine {
namespace {
std::unique_ptr<AudioDevice>& Slot() {
    static std::unique_ptr<AudioDevice> device = std::make_unique<NullAudioDevice>();
    return device;
}

// Lives as a slot of the world the sounds played in; clears the record when that world goes.
struct PlaysOfWorld {
    PlaysOfWorld() = default;
    PlaysOfWorld(const PlaysOfWorld&) = delete;
    PlaysOfWorld& operator=(const PlaysOfWorld&) = delete;
    ~PlaysOfWorld() {
        if (auto* null = NullAudioDevice::Current()) null->Clear();
    }
};
}  // namespace

AudioDevice& AudioDevice::Current() {
    return *Slot();
}

void AudioDevice::SetCurrent(std::unique_ptr<AudioDevice> device) {
    Slot() = device ? std::move(device) : std::make_unique<NullAudioDevice>();
}

NullAudioDevice* NullAudioDevice::Current() {
    return dynamic_cast<NullAudioDevice*>(Slot().get());
}

void NullAudioDevice::Play(const AudioSource& source, const std::shared_ptr<AudioClip>& clip,
                           bool loop, float volume, bool oneShot) {
    World* w = World::CurrentOrNull();
    // What played belongs to the world it played in: forget it when that world ends.
    if (w) w->services().Get<PlaysOfWorld>();
    _plays.push_back({clip ? clip->name() : std::string(), w ? w->time() : 0.0, source.id(), volume,
                      loop, oneShot});
}

void NullAudioDevice::Stop(const AudioSource& source) {
    _stops.push_back(source.id());
}

}  // namespace engine
