// The delete page's model without any object: which stored movies are on which page, the page
// moves, and which store position a thumbnail stands for after deletions.
#include "app/ui/delete/delete_page_model.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using UI::DeletePageModel;

DeletePageModel Stored(int count) {
    std::vector<int> positions(static_cast<size_t>(count));
    std::iota(positions.begin(), positions.end(), 0);
    DeletePageModel model;
    model.Assign(positions, count);
    model.Reset();
    return model;
}

// Turns page by page; false when a turn is refused.
bool TurnTo(DeletePageModel& model, int page) {
    while (model.page() != page) {
        const int direction = page > model.page() ? 1 : -1;
        if (!model.CanTurn(direction)) return false;
        model.BeginTurn();
        model.EndTurn(direction);
    }
    return true;
}

TEST(DeletePageModel, PagesOfSixWithTheirTurns) {
    struct Case {
        int count, page;
        int firstInView, lastInView;  // store positions on the page in view
        bool next, prev;
    };
    const Case cases[] = {
        {0, 0, -1, -1, false, false}, {1, 0, 0, 0, false, false},   {6, 0, 0, 5, false, false},
        {7, 0, 0, 5, true, false},    {7, 1, 6, 6, false, true},    {12, 1, 6, 11, false, true},
        {13, 1, 6, 11, true, true},   {13, 2, 12, 12, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " movies, page " << c.page);
        DeletePageModel model = Stored(c.count);
        ASSERT_TRUE(TurnTo(model, c.page));
        for (int p = 0; p < c.count; ++p) {
            const bool inView = c.firstInView >= 0 && p >= c.firstInView && p <= c.lastInView;
            EXPECT_EQ(model.OnPage(static_cast<size_t>(p)), inView) << "position " << p;
        }
        EXPECT_EQ(model.HasNext(), c.next);
        EXPECT_EQ(model.HasPrev(), c.prev);
        EXPECT_EQ(model.CanTurn(+1), c.next);
        EXPECT_EQ(model.CanTurn(-1), c.prev);
        EXPECT_FALSE(model.CanTurn(0));
    }
}

TEST(DeletePageModel, OneTurnAtATimeAndResetGoesBackToTheFirstPage) {
    DeletePageModel model = Stored(20);
    ASSERT_TRUE(model.CanTurn(+1));
    model.BeginTurn();
    EXPECT_TRUE(model.paging());
    EXPECT_FALSE(model.CanTurn(+1));  // a second press while the row moves
    EXPECT_EQ(model.page(), 0);       // the page changes when the move ends
    model.EndTurn(+1);
    EXPECT_EQ(model.page(), 1);
    EXPECT_EQ(model.Head(), 6);
    EXPECT_EQ(model.Head(+1), 12);
    model.BeginTurn();
    model.Reset();  // the page left while the row moved
    EXPECT_EQ(model.page(), 0);
    EXPECT_FALSE(model.paging());
}

TEST(DeletePageModel, DeletionsRenumberTheThumbnailsAfterAndEmptyAPage) {
    DeletePageModel model = Stored(8);
    struct Step {
        int created;             // the thumbnail deleted
        int storePosition;       // where it stood when deleted; -1: already gone
        std::vector<int> after;  // every thumbnail's store position afterwards
    };
    const Step steps[] = {
        {1, 1, {0, -1, 1, 2, 3, 4, 5, 6}},
        {1, -1, {0, -1, 1, 2, 3, 4, 5, 6}},  // a second OK for the same thumbnail
        {7, 6, {0, -1, 1, 2, 3, 4, 5, -1}},
        {0, 0, {-1, -1, 0, 1, 2, 3, 4, -1}},
        {9, -1, {-1, -1, 0, 1, 2, 3, 4, -1}},  // never made
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "delete " << s.created);
        EXPECT_EQ(model.StorePosition(s.created), s.storePosition);
        model.Remove(s.created);
        EXPECT_EQ(model.indexList(), s.after);
    }
    EXPECT_EQ(model.count(), 5);
    EXPECT_FALSE(model.HasNext());

    // Seven movies, the seventh alone on the second page: deleting it empties that page.
    DeletePageModel last = Stored(7);
    ASSERT_TRUE(TurnTo(last, 1));
    EXPECT_FALSE(last.PageEmptied());
    last.Remove(6);
    EXPECT_TRUE(last.PageEmptied());
    EXPECT_TRUE(last.CanTurn(-1));
    EXPECT_FALSE(Stored(0).PageEmptied());  // the first page may be empty
}

}  // namespace
