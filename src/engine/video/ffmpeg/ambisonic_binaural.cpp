#include "engine/video/ffmpeg/ambisonic_binaural.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <thread>

namespace engine::video {
namespace {

// The rotation, in the ambisonic frame (x ahead, y left, z up), that carries a direction of the
// movie's sound field to where the turned head hears it: the inverse of the head's turn. The
// engine's frame is x right, y up, z ahead.
void FieldTurn(const engine::HeadTurn& q, float m[9]) {
    // The inverse turn of a vector v: v + 2w(u x v) + 2u x (u x v), with u = -(x, y, z).
    auto turn = [&](const float v[3], float r[3]) {
        const float u[3] = {-q.x, -q.y, -q.z};
        const float c1[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                             u[0] * v[1] - u[1] * v[0]};
        const float c2[3] = {u[1] * c1[2] - u[2] * c1[1], u[2] * c1[0] - u[0] * c1[2],
                             u[0] * c1[1] - u[1] * c1[0]};
        for (int i = 0; i < 3; ++i) r[i] = v[i] + 2 * q.w * c1[i] + 2 * c2[i];
    };
    // Each ambisonic axis in the engine's frame, turned, and read back.
    const float axes[3][3] = {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}};  // ahead, left, up
    for (int col = 0; col < 3; ++col) {
        float r[3];
        turn(axes[col], r);
        m[0 * 3 + col] = r[2];   // ahead
        m[1 * 3 + col] = -r[0];  // left
        m[2 * 3 + col] = r[1];   // up
    }
}

}  // namespace

std::shared_ptr<AmbisonicBinaural> AmbisonicBinaural::Create(int sampleRate, int headLocked,
                                                             const std::string& hrtfFile,
                                                             std::string& how) {
    if (sampleRate <= 0 || (headLocked != 0 && headLocked != 2)) return nullptr;
    std::shared_ptr<AmbisonicBinaural> r(new AmbisonicBinaural(headLocked));
    const auto rate = static_cast<unsigned>(sampleRate);
    if (!r->_field.Configure(1, true, kBlock)) return nullptr;
    if (!r->_speakers.Configure(1, true, kAmblib_Stereo)) return nullptr;
    struct stat st {};
    // The library would print its own complaint about a missing file; look first.
    if (!hrtfFile.empty() && ::stat(hrtfFile.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        auto filters = std::make_shared<Filters>();
        try {
            std::thread([filters, rate, hrtfFile] {
                unsigned tail = 0;
                const bool ok = filters->binaural.Configure(1, true, rate, kBlock, tail, hrtfFile);
                filters->state.store(ok ? 1 : 2, std::memory_order_release);
            }).detach();
            r->_filters = std::move(filters);
        } catch (const std::system_error&) {
            // No thread to make them on: the speakers it is.
        }
    }
    how = r->_filters ? "binaurally through the HRTFs of " + hrtfFile
                      : "on two virtual speakers (no HRTFs in " + hrtfFile + ")";
    r->_in.assign(kBlock * static_cast<size_t>(r->inputChannels()), 0.0f);
    r->_out.assign(kBlock * 2, 0.0f);
    for (auto& c : r->_channel) c.assign(kBlock, 0.0f);
    for (auto& e : r->_ear) e.assign(kBlock, 0.0f);
    return r;
}

bool AmbisonicBinaural::settled() const {
    return !_filters || _filters->state.load(std::memory_order_acquire) != 0;
}

void AmbisonicBinaural::Reset() {
    std::fill(_in.begin(), _in.end(), 0.0f);
    std::fill(_out.begin(), _out.end(), 0.0f);
    _at = 0;
}

void AmbisonicBinaural::Render(const float* in, size_t frames, const engine::HeadTurn& head,
                               float* out) {
    const auto inCh = static_cast<size_t>(inputChannels());
    for (size_t i = 0; i < frames; ++i) {
        std::copy_n(in + i * inCh, inCh, _in.begin() + static_cast<ptrdiff_t>(_at * inCh));
        out[i * 2] = _out[_at * 2];
        out[i * 2 + 1] = _out[_at * 2 + 1];
        if (++_at == kBlock) {
            ProcessBlock(head);
            _at = 0;
        }
    }
}

void AmbisonicBinaural::ProcessBlock(const engine::HeadTurn& head) {
    const auto inCh = static_cast<size_t>(inputChannels());
    float to[9];
    FieldTurn(head, to);
    // The turn glides from the last block's to this one's, so a quick head turn makes no step.
    for (size_t i = 0; i < kBlock; ++i) {
        const float t = static_cast<float>(i + 1) / static_cast<float>(kBlock);
        float m[9];
        for (int k = 0; k < 9; ++k) m[k] = _turn[k] + (to[k] - _turn[k]) * t;
        const float* f = &_in[i * inCh];
        const float w = f[0], y = f[1], z = f[2], x = f[3];  // ACN order
        _channel[0][i] = w;
        _channel[3][i] = m[0] * x + m[1] * y + m[2] * z;
        _channel[1][i] = m[3] * x + m[4] * y + m[5] * z;
        _channel[2][i] = m[6] * x + m[7] * y + m[8] * z;
    }
    std::copy_n(to, 9, _turn);
    for (unsigned c = 0; c < 4; ++c) _field.InsertStream(_channel[c].data(), c, kBlock);
    float* ears[2] = {_ear[0].data(), _ear[1].data()};
    const bool hrtf = _filters && _filters->state.load(std::memory_order_acquire) == 1;
    if (hrtf && _hrtf) {
        _filters->binaural.Process(&_field, ears);
    } else {
        _speakers.Process(&_field, kBlock, ears);
    }
    if (hrtf && !_hrtf) {
        // The filters just became ready: fade from the speakers to them over this block. The
        // speakers' block waits in the channel buffers, which the binaural pass no longer reads.
        for (int e = 0; e < 2; ++e) _channel[e].swap(_ear[e]);
        float* filtered[2] = {_ear[0].data(), _ear[1].data()};
        _filters->binaural.Process(&_field, filtered);
        for (size_t i = 0; i < kBlock; ++i) {
            const float t = static_cast<float>(i + 1) / static_cast<float>(kBlock);
            for (int e = 0; e < 2; ++e)
                _ear[e][i] = _channel[e][i] + (_ear[e][i] - _channel[e][i]) * t;
        }
        _hrtf = true;
    }
    for (size_t i = 0; i < kBlock; ++i) {
        float l = _ear[0][i], r = _ear[1][i];
        if (_headLocked == 2) {
            l += _in[i * inCh + 4];
            r += _in[i * inCh + 5];
        }
        _out[i * 2] = l;
        _out[i * 2 + 1] = r;
    }
}

}  // namespace engine::video
