#pragma once
// What the delete page shows, without the objects that show it: the stored movies in store
// order, six to a page, the page in view, whether a page change is under way, and which store
// position each thumbnail (known by the order it was made in) stands for now. Deleting a movie
// shortens the store at once; the thumbnails after it move one place forward.
#include <cstddef>
#include <vector>

namespace UI {

class DeletePageModel {
  public:
    static constexpr int kPageSize = 6;

    // The thumbnails made, by creation position: the store position each stands for.
    void Assign(std::vector<int> storePositions, int count);
    // Back to the first page, no change under way.
    void Reset();

    int page() const { return _page; }
    int count() const { return _count; }
    bool paging() const { return _paging; }
    const std::vector<int>& indexList() const { return _indexList; }

    // Whether the movie at this store position is on the page in view.
    bool OnPage(size_t position) const;
    bool HasNext() const { return kPageSize * _page + kPageSize < _count; }
    bool HasPrev() const { return _page > 0; }
    // The first store position of the page `direction` pages away.
    int Head(int direction = 0) const { return kPageSize * (_page + direction); }
    // One change at a time, and never onto a page that has no movies.
    bool CanTurn(int direction) const;
    void BeginTurn() { _paging = true; }
    void EndTurn(int direction);
    // The page in view has no movie left (its last one was deleted) and is not the first.
    bool PageEmptied() const { return Head() >= _count && _page > 0; }

    // The store position of the thumbnail made at `created`; -1 once deleted or when unknown.
    int StorePosition(int created) const;
    // The thumbnail made at `created` is deleted: later positions move one forward.
    void Remove(int created);

  private:
    std::vector<int> _indexList;
    int _count = 0;
    int _page = 0;
    bool _paging = false;
};

}  // namespace UI
