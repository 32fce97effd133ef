#include "engine/audio/listener_head.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {
namespace {

// Four 16-bit fixed-point components in one word: one store publishes the whole turn, so the
// device never reads half of an old turn and half of a new one.
std::atomic<uint64_t> g_head{uint64_t{32767}};
static_assert(std::atomic<uint64_t>::is_always_lock_free);

uint64_t Pack(float v, int slot) {
    const auto q = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    return uint64_t{static_cast<uint16_t>(q)} << (16 * slot);
}

float Unpack(uint64_t word, int slot) {
    const auto q = static_cast<int16_t>(static_cast<uint16_t>(word >> (16 * slot)));
    return static_cast<float>(q) / 32767.0f;
}

}  // namespace

void SetListenerHead(const HeadTurn& t) {
    float n = std::sqrt(t.w * t.w + t.x * t.x + t.y * t.y + t.z * t.z);
    if (!(n > 1e-6f)) return;  // no turn (or not a number): keep the last one
    g_head.store(Pack(t.w / n, 0) | Pack(t.x / n, 1) | Pack(t.y / n, 2) | Pack(t.z / n, 3),
                 std::memory_order_relaxed);
}

HeadTurn ListenerHead() {
    const uint64_t word = g_head.load(std::memory_order_relaxed);
    return {Unpack(word, 0), Unpack(word, 1), Unpack(word, 2), Unpack(word, 3)};
}

}  // namespace engine
