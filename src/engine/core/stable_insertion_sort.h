#pragma once
// A stable sort that needs no memory of its own (std::stable_sort takes a buffer from the heap
// for every call), for the short lists a frame sorts: cameras, canvases, the hits under a pointer.
#include <iterator>
#include <utility>

namespace engine {

template <class It, class Less>
void StableInsertionSort(It first, It last, Less less) {
    for (It i = first; i != last; ++i) {
        auto value = std::move(*i);
        It j = i;
        for (; j != first && less(value, *std::prev(j)); --j) *j = std::move(*std::prev(j));
        *j = std::move(value);
    }
}

}  // namespace engine
