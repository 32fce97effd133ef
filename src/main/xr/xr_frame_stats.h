#pragma once
// What a headset's frames cost: for each frame, the app's own share (from the runtime's frame
// wait returning to the frame's images being handed back, everything drawn and issued), the
// same up to the frame's end (handing the images back waits for the GL work to finish), and
// whether the end came after the frame's predicted display time. Kept in a fixed store, so adding
// costs no allocation; the summary is worked out once, at the end.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace xr {

class FrameStats {
  public:
    void Add(double appMilliseconds, double toEndMilliseconds, bool late) {
        ++_frames;
        if (late) ++_late;
        if (_count < _shares.size()) {
            _shares[_count] = static_cast<float>(appMilliseconds);
            _toEnd[_count++] = static_cast<float>(toEndMilliseconds);
        }
    }
    int64_t frames() const { return _frames; }
    // "the worst frame: the app's share 9.10 ms, with the GL work done 12.00 ms".
    std::string Worst() const {
        float share = 0, toEnd = 0;
        for (size_t i = 0; i < _count; ++i) {
            share = std::max(share, _shares[i]);
            toEnd = std::max(toEnd, _toEnd[i]);
        }
        char buf[128];
        std::snprintf(buf, sizeof buf,
                      "the worst frame: the app's share %.2f ms, with the GL work done %.2f ms",
                      static_cast<double>(share), static_cast<double>(toEnd));
        return buf;
    }
    int64_t late() const { return _late; }

    // "300 frames, 2 late to their display time, the app's share median 0.81 ms, 95th 1.40 ms,
    // with the GL work done median 3.10 ms, 95th 5.00 ms".
    std::string Summary() const {
        auto at = [&](const std::array<float, kCapacity>& from, double q) -> double {
            std::vector<float> s(from.begin(), from.begin() + static_cast<long>(_count));
            if (s.empty()) return 0;
            const size_t i =
                std::min(s.size() - 1, static_cast<size_t>(q * static_cast<double>(s.size())));
            std::nth_element(s.begin(), s.begin() + static_cast<long>(i), s.end());
            return s[i];
        };
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "%lld frames, %lld late to their display time, the app's share median "
                      "%.2f ms, 95th %.2f ms, with the GL work done median %.2f ms, 95th %.2f ms",
                      static_cast<long long>(_frames), static_cast<long long>(_late),
                      at(_shares, 0.5), at(_shares, 0.95), at(_toEnd, 0.5), at(_toEnd, 0.95));
        return buf;
    }

  private:
    static constexpr size_t kCapacity = 8192;
    std::array<float, kCapacity> _shares{};
    std::array<float, kCapacity> _toEnd{};
    size_t _count = 0;
    int64_t _frames = 0;
    int64_t _late = 0;
};

}  // namespace xr
