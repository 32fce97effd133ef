#pragma once
// Renders a first-order ambisonic sound field (AmbiX: ACN channel order W, Y, Z, X with SN3D
// weights) for two ears, turned against the listener's head: the field is rotated by the inverse
// of the head's turn, then decoded binaurally through the HRTFs of a SOFA file (libspatialaudio,
// which reads them with libmysofa). Making the binaural filters takes from a tenth of a second to
// seconds (the HRTFs are resampled to the device's rate), so they are made on a thread of their
// own and the field is decoded to a pair of virtual speakers until they are ready (then the two
// cross-fade over one block); without a usable SOFA file it stays on the speakers. Two head-locked
// channels after the four ambisonic ones go to the ears as they are. The device's thread calls
// Render; the work is done a block at a time, so the sound comes out one block (256 frames) late.
#include <spatialaudio/Ambisonics.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound_renderer.h"

namespace engine::video {

// Debian's libmysofa ships this one (the MIT KEMAR dummy head).
inline constexpr const char* kDefaultHrtfFile = "/usr/share/libmysofa/default.sofa";

class AmbisonicBinaural final : public engine::SoundRenderer {
  public:
    static constexpr size_t kBlock = 256;

    // headLocked: 0, or 2 channels after the ambisonic ones. how says what it renders with.
    static std::shared_ptr<AmbisonicBinaural> Create(int sampleRate, int headLocked,
                                                     const std::string& hrtfFile, std::string& how);

    int inputChannels() const override { return 4 + _headLocked; }
    int outputChannels() const override { return 2; }
    void Render(const float* in, size_t frames, const engine::HeadTurn& head, float* out) override;
    void Reset() override;
    bool settled() const override;
    size_t delayFrames() const override { return kBlock; }

  private:
    // The binaural filters, made on a thread of their own that keeps them alive until it ends.
    struct Filters {
        CAmbisonicBinauralizer binaural;
        std::atomic<int> state{0};  // 0 being made, 1 ready, 2 failed
    };
    explicit AmbisonicBinaural(int headLocked) : _headLocked(headLocked) {}
    void ProcessBlock(const engine::HeadTurn& head);

    const int _headLocked;
    std::shared_ptr<Filters> _filters;
    bool _hrtf = false;  // the last block went through the filters
    CAmbisonicDecoder _speakers;
    CBFormat _field;
    std::vector<float> _in, _out;  // one block of input frames, one of rendered frames
    std::vector<float> _channel[4], _ear[2];
    size_t _at = 0;
    float _turn[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // the rotation the last block ended with
};

}  // namespace engine::video
