/*
 * Plays clips and streams through one SDL output device, and opens that device on a background
 * thread. The calling side edits the voice and stream lists under SDL's device lock, and SDL's
 * audio thread walks the same lists in Mix, so each access after opening needs that lock.
 * SdlAudioOpener runs Open on its thread and passes the result through a shared State, whose done
 * flag is stored last and read first. Start comes before Poll, and Poll hands over the device
 * once.
 */
#include "engine/sdl_frontend/sdl_audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/format.h"

namespace engine::sdl {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = Fmt("no sound: {0}", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> dev(new SdlAudioDevice());
    // Play keeps at most kMaxVoices entries, so its push_back never has to reallocate while the
    // audio thread waits for the lock.
    dev->_voices.reserve(kMaxVoices);
    dev->_streams.reserve(8);
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = dev.get();
    // Only the rate may differ from the request. SDL converts format and channel count itself,
    // which lets Callback treat the buffer as stereo floats.
    dev->_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (dev->_device == 0) {
        error = Fmt("no sound: {0}", SDL_GetError());
        // The destructor skips its own quit when _device is 0, so the subsystem reference is given
        // back here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens the device paused, so _rate is settled before the first callback can read it.
    dev->_rate = have.freq > 0 ? have.freq : 48000;
    SDL_PauseAudioDevice(dev->_device, 0);
    return dev;
}

void SdlAudioOpener::Start() {
    if (_thread.joinable()) return;
    _state = std::make_shared<State>();
    // The thread holds its own share of the state, which therefore outlives the opener after a
    // detach.
    _thread = std::thread([state = _state] {
        state->device = SdlAudioDevice::Open(state->error);
        // An abandoned open belongs to a process on its way out: closing the device would race
        // with the exit, so it stays open until the process is gone.
        if (state->abandoned.load(std::memory_order_acquire)) (void)state->device.release();
        state->done.store(true, std::memory_order_release);
    });
}

bool SdlAudioOpener::Poll(std::unique_ptr<SdlAudioDevice>& device, std::string& error) {
    if (!_thread.joinable() || !_state->done.load(std::memory_order_acquire)) return false;
    // After the join the thread is no longer joinable, so later polls return false, pending()
    // turns false and Start may run again.
    _thread.join();
    device = std::move(_state->device);
    error = std::move(_state->error);
    return true;
}

void SdlAudioOpener::AbandonForExit() {
    if (!_thread.joinable()) return;
    if (_state->done.load(std::memory_order_acquire)) {
        _thread.join();
        return;
    }
    _state->abandoned.store(true, std::memory_order_release);
    _thread.detach();
}

SdlAudioOpener::~SdlAudioOpener() {
    if (_thread.joinable()) _thread.join();
}

SdlAudioDevice::~SdlAudioDevice() {
    if (_device) {
        SDL_CloseAudioDevice(_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioDevice::Play(const AudioSource& source, const std::shared_ptr<AudioClip>& clip,
                          bool loop, float volume, bool oneShot) {
    if (!clip || clip->samples() == 0 || clip->frequency() <= 0) return;
    SDL_LockAudioDevice(_device);
    // A source has one regular voice, which a new regular Play replaces; its one-shots keep
    // sounding over it.
    if (!oneShot) {
        std::erase_if(_voices,
                      [&](const Voice& v) { return v.source == source.id() && !v.oneShot; });
    }
    // Voices are appended, so the first is the one started longest ago, and it makes room for the
    // 33rd.
    if (static_cast<int>(_voices.size()) >= kMaxVoices) _voices.erase(_voices.begin());
    _voices.push_back(
        {source.id(), clip, 0, loop && !oneShot, oneShot, std::clamp(volume, 0.0f, 1.0f)});
    SDL_UnlockAudioDevice(_device);
}

void SdlAudioDevice::Stop(const AudioSource& source) {
    SDL_LockAudioDevice(_device);
    std::erase_if(_voices, [&](const Voice& v) { return v.source == source.id(); });
    SDL_UnlockAudioDevice(_device);
}

void SdlAudioDevice::SetVolume(const AudioSource& source, float volume) {
    SDL_LockAudioDevice(_device);
    for (Voice& v : _voices) {
        // One-shots keep the volume they were started with.
        if (v.source == source.id() && !v.oneShot) v.volume = std::clamp(volume, 0.0f, 1.0f);
    }
    SDL_UnlockAudioDevice(_device);
}

std::shared_ptr<AudioStream> SdlAudioDevice::OpenStream() {
    auto stream = std::make_shared<AudioStream>(_rate, 2, static_cast<size_t>(_rate) * 2);
    SDL_LockAudioDevice(_device);
    // The device holds streams weakly: a stream lives as long as its caller keeps it, and expired
    // entries are cleared out here.
    std::erase_if(_streams, [](const std::weak_ptr<AudioStream>& w) { return w.expired(); });
    _streams.push_back(stream);
    SDL_UnlockAudioDevice(_device);
    return stream;
}

int SdlAudioDevice::playingVoices() const {
    SDL_LockAudioDevice(_device);
    int n = static_cast<int>(_voices.size());
    SDL_UnlockAudioDevice(_device);
    return n;
}

void SdlAudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
    auto* out = reinterpret_cast<float*>(stream);
    int frames = bytes / static_cast<int>(2 * sizeof(float));
    // Mix adds to the buffer, so it has to start as silence.
    std::memset(stream, 0, static_cast<size_t>(bytes));
    static_cast<SdlAudioDevice*>(self)->Mix(out, frames);
}

void SdlAudioDevice::Mix(float* out, int frames) {
    // Runs on SDL's audio thread with the device lock held; it never allocates.
    for (Voice& v : _voices) {
        const AudioClip& c = *v.clip;
        const auto& data = c.data();
        const int ch = c.channels();
        const int64_t total = c.samples();
        // Clip frames advanced per output frame: a 24000 Hz clip on a 48000 Hz device steps by
        // 0.5, so each clip frame is heard twice.
        const double step = static_cast<double>(c.frequency()) / _rate;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= static_cast<double>(total)) {
                if (!v.loop) break;
                // Subtracting the length instead of resetting to zero keeps the fractional part,
                // so a loop stays in step.
                v.position -= static_cast<double>(total);
            }
            auto idx = static_cast<int64_t>(v.position);
            size_t base = static_cast<size_t>(idx) * static_cast<size_t>(ch);
            float l = data[base];
            float r = ch > 1 ? data[base + 1] : l;
            out[i * 2] += l * v.volume;
            out[i * 2 + 1] += r * v.volume;
            v.position += step;
        }
    }
    std::erase_if(_voices, [](const Voice& v) {
        return !v.loop && v.position >= static_cast<double>(v.clip->samples());
    });
    for (const auto& weak : _streams) {
        if (auto stream = weak.lock()) stream->MixInto(out, static_cast<size_t>(frames));
    }
    // Clamping comes after voices and streams are summed, so loud parts can still cancel each
    // other.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine::sdl
