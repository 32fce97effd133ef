#pragma once
// Whether pictures are decoded by the graphics card: VA-API first, then VDPAU, when the machine
// has a device for it; else in software. Header-only and free of engine code: the movie module
// decides with it at each open, and tests check the choice without a graphics card.
#include <functional>
#include <string>

namespace engine::video {

enum class HwDecoding { No, Auto };
enum class HwDevice { None, Vaapi, Vdpau };

struct HwChoice {
    HwDevice device = HwDevice::None;
    std::string text;  // "VA-API", or "software (why)"
};

inline const char* HwDeviceName(HwDevice d) {
    return d == HwDevice::Vaapi ? "VA-API" : d == HwDevice::Vdpau ? "VDPAU" : "software";
}

// present: the machine has a device node for it; open: the decoder can use it (tried only when
// present). The first device that is present and opens wins.
inline HwChoice ChooseHwDecoding(HwDecoding mode, const std::function<bool(HwDevice)>& present,
                                 const std::function<bool(HwDevice)>& open) {
    if (mode == HwDecoding::No) return {HwDevice::None, "software (hardware decoding is off)"};
    std::string tried;
    for (HwDevice d : {HwDevice::Vaapi, HwDevice::Vdpau}) {
        if (!present(d)) continue;
        if (open(d)) return {d, HwDeviceName(d)};
        tried += tried.empty() ? "" : ", ";
        tried += HwDeviceName(d);
    }
    if (tried.empty()) return {HwDevice::None, "software (no VA-API or VDPAU device)"};
    return {HwDevice::None, "software (" + tried + " could not decode this movie)"};
}

}  // namespace engine::video
