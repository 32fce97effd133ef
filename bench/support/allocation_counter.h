#pragma once
// Counts heap allocations in a benchmark binary: linking allocation_counter.cpp replaces the
// global operator new and delete with counting ones.
#include <cstdint>

namespace scbench {
// Allocations made through operator new since the program started.
uint64_t AllocationCount();
}  // namespace scbench
