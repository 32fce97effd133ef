/*
 * Does the page arithmetic and the renumbering after a deletion. A turn runs CanTurn, BeginTurn,
 * EndTurn, and changes the page number only at its end, so during it OnPage still answers for the
 * old page.
 */
#include "app/ui/delete/delete_page_model.h"

#include <utility>

namespace UI {

void DeletePageModel::Assign(std::vector<int> storePositions, int count) {
    _indexList = std::move(storePositions);
    _count = count;
}

void DeletePageModel::Reset() {
    _page = 0;
    _paging = false;
}

bool DeletePageModel::OnPage(size_t position) const {
    const size_t head = static_cast<size_t>(kPageSize * _page);
    return position >= head && position < head + kPageSize;
}

bool DeletePageModel::CanTurn(int direction) const {
    const int inHead = Head(direction);
    return !_paging && direction != 0 && inHead >= 0 && inHead < _count;
}

void DeletePageModel::EndTurn(int direction) {
    _page += direction;
    _paging = false;
}

int DeletePageModel::StorePosition(int created) const {
    if (created < 0 || created >= static_cast<int>(_indexList.size())) return -1;
    return _indexList[static_cast<size_t>(created)];
}

// With positions 0 1 2 3, Remove(1) leaves 0 -1 1 2 and count 3; Remove(2) then finds position 1
// and leaves 0 -1 -1 1 and count 2. A second call for the same thumbnail does nothing.
void DeletePageModel::Remove(int created) {
    const int k = StorePosition(created);
    if (k < 0) return;
    _indexList[static_cast<size_t>(created)] = -1;
    for (int& index : _indexList) {
        if (index > k) --index;
    }
    if (_count > k) --_count;
}

}  // namespace UI
