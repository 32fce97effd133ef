#include "engine/core/service_slots.h"

#include <algorithm>
#include <atomic>

namespace engine {

size_t detail::NextServiceSlotIndex() {
    static std::atomic<size_t> next{0};
    return next++;
}

void ServiceSlots::DropIndex(size_t index) {
    if (index >= _slots.size() || !_slots[index]) return;
    // Out of the table before its destructor runs, so the destructor may use other slots.
    std::unique_ptr<HolderBase> gone = std::move(_slots[index]);
    _order.erase(std::remove(_order.begin(), _order.end(), index), _order.end());
    gone.reset();
}

void ServiceSlots::Clear() {
    while (!_order.empty()) DropIndex(_order.back());
}

}  // namespace engine
