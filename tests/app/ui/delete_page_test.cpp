// The delete page with movies stored as downloads leave them: the row of thumbnails six to a
// page, deleting through the confirmation (files and movie_files.json), the drop, fade and slide,
// the page change when a page empties, the done message, and confirmations that come while an
// earlier deletion is still animating.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/utils.h"
#include "app/settings/lang_manager.h"
#include "app/ui/panels/panel.h"
#include "app/ui/panels/ui_utils.h"
#include "engine/ui2d/event_system.h"
#include "engine/ui2d/graphic.h"
#include "engine/ui2d/rect_transform.h"
#include "engine/ui2d/screen.h"
#include "settings_fixture.h"

namespace uitest {
namespace {

class DeletePageTest : public SettingsTest {
  protected:
    // Opens the settings with count stored movies and goes to the delete page.
    UI::SettingPanelDelete* OpenDeletePage(int count, int missingThumb = -1) {
        StartRoot();
        if (HasFatalFailure()) return nullptr;
        Seed(count, missingThumb);
        if (HasFatalFailure()) return nullptr;
        view = Open();
        if (!view) return nullptr;
        EXPECT_EQ(Touch(Find("MenuDelete")), Find("MenuDelete"));
        EXPECT_TRUE(StepUntil([&] { return !view->changing(); }, 2));
        return DeletePage();
    }
    static bool Visible(engine::Button* b) { return b && UI::UIUtils::ButtonGraphic(b)->enabled(); }
    static float Alpha(engine::Button* b) { return UI::UIUtils::ButtonGraphic(b)->color.a; }
    static float X(engine::Button* b) { return b->gameObject().transform().localPosition().x; }
    std::string StoreFile() const {
        auto text = engine::files::ReadText(Services::MovieFileManager::instance()->fileListPath());
        return text.ok() ? text.value() : std::string();
    }
    // Touches thumbnail n (by its place in the live list) and answers the confirmation.
    void DeleteAt(size_t place, bool ok = true) {
        auto* del = DeletePage();
        engine::Button* b = del->buttonList().at(place);
        ASSERT_EQ(Touch(&b->gameObject()), &b->gameObject());
        const size_t before = StoredMovies().size();
        ASSERT_TRUE(Answer(ok));
        // The answer comes once the dialog has faded out.
        UI::Dialog* dialog = UI::MessageBox::Origin()->dialog();
        ASSERT_TRUE(StepUntil([&] { return !dialog->opened(); }, 2));
        if (ok) {
            ASSERT_TRUE(StepUntil([&] { return StoredMovies().size() < before; }, 1));
        }
    }

    // Set by OpenDeletePage and null until then; used by tests that need the menu around the page.
    UI::SettingMenu* view = nullptr;
};

TEST_F(DeletePageTest, SevenMoviesLayOutSixToAPageWithNextOn) {
    auto* del = OpenDeletePage(7);
    ASSERT_NE(del, nullptr);
    auto buttons = del->buttonList();
    ASSERT_EQ(buttons.size(), 7u);
    EXPECT_TRUE(log.Contains("MakeButton 7"));
    EXPECT_TRUE(log.Contains("SettingPanelOnShow"));
    EXPECT_EQ(del->page(), 0);
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        // Made from the template, one per movie, under the row and named as scripts touch them.
        EXPECT_EQ(buttons[i]->gameObject().name(), i == 0 ? "Thumb" : "Thumb" + std::to_string(i));
        EXPECT_EQ(buttons[i]->gameObject().transform().parent(), &del->buttons->transform());
        EXPECT_FLOAT_EQ(X(buttons[i]) - X(buttons[0]), 332.0f * i);
        EXPECT_EQ(Visible(buttons[i]), i < 6);
        EXPECT_EQ(buttons[i]->enabled(), i < 6);
        EXPECT_FLOAT_EQ(Alpha(buttons[i]), i < 6 ? 1 : 0);
        auto* raw = buttons[i]->gameObject().GetComponent<engine::RawImage>();
        ASSERT_TRUE(raw->material);
        EXPECT_EQ(
            raw->material->GetColor("_FrameColor"),
            Services::AppUtils::GetCategoryColor(i % 2 ? Types::MovieListCategoryID::Fun
                                                       : Types::MovieListCategoryID::Clearward));
    }
    EXPECT_EQ(del->indexList(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(del->btnNext->enabled());
    EXPECT_FALSE(del->btnPrev->enabled());
    EXPECT_LT(Alpha(del->btnPrev.get()), 0.5f) << "a disabled page button is drawn dim";
}

// The caption says how to delete while movies are stored and that none are once the store is
// empty, whether it was empty on arrival or the last movie was just deleted.
class DeletePageCaption : public DeletePageTest {
  protected:
    void Check(int stored, int deleted, bool noneBefore, bool noneAfter) {
        const std::string hint = "Click a movie to delete it from this device";
        const std::string none =
            "No movies are stored on this device. Movies you watch appear here.";
        auto* del = OpenDeletePage(stored);
        ASSERT_NE(del, nullptr);
        engine::GameObject* caption = del->gameObject().FindChild("Caption");
        ASSERT_NE(caption, nullptr);
        auto* text = caption->GetComponent<engine::Text>();
        world->Step();
        EXPECT_EQ(text->text, noneBefore ? none : hint);
        for (int i = 0; i < deleted; ++i) DeleteAt(0);
        world->Step();
        EXPECT_EQ(text->text, noneAfter ? none : hint);
    }
};

TEST_F(DeletePageCaption, NoMovieOnArrival) {
    Check(0, 0, true, true);
}
TEST_F(DeletePageCaption, TheLastMovieDeleted) {
    Check(1, 1, false, true);
}
TEST_F(DeletePageCaption, OneOfTwoDeleted) {
    Check(2, 1, false, false);
}

TEST_F(DeletePageTest, DeletingOnPageZeroRemovesTheFileAndEntryAndSlidesTheSeventhIn) {
    auto* del = OpenDeletePage(7);
    ASSERT_NE(del, nullptr);
    auto before = del->buttonList();
    const float x2 = X(before[2]);
    DeleteAt(2);
    // Removed from the store at the confirmation.
    EXPECT_EQ(StoredMovies().size(), 6u);
    EXPECT_FALSE(engine::files::FileExists(MoviePath("clip02.mp4")));
    EXPECT_EQ(StoreFile().find("clip02.mp4"), std::string::npos);
    EXPECT_NE(StoreFile().find("clip03.mp4"), std::string::npos);
    EXPECT_EQ(del->indexList(), (std::vector<int>{0, 1, -1, 2, 3, 4, 5}));

    ASSERT_TRUE(StepUntil([&] { return del->messageShown(); }, 2));
    StepTo(world->time() + 0.3);
    EXPECT_FALSE(before[2]->gameObject().activeSelf());
    auto after = del->buttonList();
    ASSERT_EQ(after.size(), 6u);
    EXPECT_EQ(after[2], before[3]);
    EXPECT_FLOAT_EQ(X(after[2]), x2);
    EXPECT_EQ(after[5], before[6]);
    EXPECT_TRUE(Visible(before[6])) << "the seventh moved into place six";
    EXPECT_FLOAT_EQ(Alpha(before[6]), 1);
    EXPECT_TRUE(before[6]->enabled());
    EXPECT_FALSE(del->btnNext->enabled());
    EXPECT_EQ(del->deleteMsg->text,
              Services::LangManager::Origin()->GetText("delete_complete", 0).value());
}

// A page's pictures are read when it comes into view, not every stored movie's on arrival; every
// thumbnail in view has its picture, and the one a deletion pulls in has it before it shows.
TEST_F(DeletePageTest, PicturesAreReadPageByPageAsThePagesComeIntoView) {
    auto* del = OpenDeletePage(13);
    ASSERT_NE(del, nullptr);
    auto pictured = [&](size_t from, size_t to) {
        std::string out;
        for (size_t i = from; i < to; ++i) out += del->pictured(i) ? '1' : '0';
        return out;
    };
    auto textured = [&](size_t i) {
        auto* raw = del->buttonList()[i]->gameObject().GetComponent<engine::RawImage>();
        return raw && raw->texture != nullptr;
    };
    auto reads = [&] {
        int n = 0;
        for (const std::string& t : log.Texts()) n += t.rfind("ThumbPath : ", 0) == 0 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(pictured(0, 13), "1111110000000");
    EXPECT_EQ(reads(), 6);
    for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(textured(i)) << i;

    ASSERT_EQ(Touch(&del->btnNext->gameObject()), &del->btnNext->gameObject());
    // The incoming page has its pictures from the first frame of the change.
    EXPECT_EQ(pictured(0, 13), "1111111111110");
    for (size_t i = 6; i < 12; ++i) EXPECT_TRUE(textured(i)) << i;
    ASSERT_TRUE(StepUntil([&] { return del->page() == 1 && del->buttonEnabled(); }, 2));

    // Deleting on page 1 pulls the thirteenth movie into the page: its picture comes with it.
    DeleteAt(6);
    EXPECT_TRUE(del->pictured(11));
    EXPECT_TRUE(textured(11));
    ASSERT_TRUE(StepUntil([&] { return Visible(del->buttonList()[11]); }, 2));
    EXPECT_EQ(reads(), 13);
}

TEST_F(DeletePageTest, DeletingTheOnlyMovieOfPageOneReturnsToPageZero) {
    auto* del = OpenDeletePage(7);
    ASSERT_NE(del, nullptr);
    ASSERT_EQ(Touch(&del->btnNext->gameObject()), &del->btnNext->gameObject());
    ASSERT_TRUE(StepUntil([&] { return del->page() == 1; }, 2));
    engine::GameObject* row = del->buttons.get();
    const float rowX = row->transform().localPosition().x;
    EXPECT_TRUE(del->btnPrev->enabled());
    EXPECT_FALSE(del->btnNext->enabled());
    EXPECT_TRUE(Visible(del->buttonList()[6]));
    EXPECT_FALSE(Visible(del->buttonList()[0]));
    DeleteAt(6);
    ASSERT_TRUE(StepUntil([&] { return del->page() == 0; }, 3));
    // One page back: 1992 units of the row's own, which is drawn at 0.92.
    EXPECT_FLOAT_EQ(row->transform().localPosition().x, rowX + 1992 * 0.92f);
    EXPECT_EQ(StoredMovies().size(), 6u);
    EXPECT_FALSE(engine::files::FileExists(MoviePath("clip06.mp4")));
    for (auto* b : del->buttonList()) EXPECT_TRUE(Visible(b));
}

TEST_F(DeletePageTest, EachConfirmationDeletesTheMovieWhoseThumbnailWasTouched) {
    auto* del = OpenDeletePage(5);
    ASSERT_NE(del, nullptr);
    auto created = del->buttonList();
    // First, third as created, then second, each through the dialog.
    for (int n : {0, 2, 1}) {
        engine::Button* b = created[static_cast<size_t>(n)];
        ASSERT_EQ(Touch(&b->gameObject()), &b->gameObject()) << n;
        ASSERT_TRUE(Answer(true));
        ASSERT_TRUE(StepUntil(
            [&] { return engine::files::FileExists(MoviePath(Name(n) + ".mp4")) == false; }, 2))
            << n;
    }
    EXPECT_EQ(StoredMovies(), (std::vector<std::string>{"clip03.mp4", "clip04.mp4"}));
    EXPECT_TRUE(engine::files::FileExists(MoviePath("clip03.mp4")));
    EXPECT_TRUE(engine::files::FileExists(MoviePath("clip04.mp4")));
}

TEST_F(DeletePageTest, AConfirmationWhileTheListIsStillShorteningDeletesTheRightMovie) {
    auto* del = OpenDeletePage(6);
    ASSERT_NE(del, nullptr);
    auto created = del->buttonList();
    // Confirmations at 0, 0.3 s (inside the slide) and 0.45 s, by creation position.
    del->DeleteMovie(0);
    StepTo(world->time() + 0.3);
    del->DeleteMovie(2);
    StepTo(world->time() + 0.15);
    del->DeleteMovie(5);
    del->DeleteMovie(2);  // already gone: deletes nothing else
    EXPECT_EQ(StoredMovies(), (std::vector<std::string>{"clip01.mp4", "clip03.mp4", "clip04.mp4"}));
    EXPECT_EQ(del->indexList(), (std::vector<int>{-1, 0, -1, 1, 2, -1}));
    StepTo(world->time() + 1.5);
    auto live = del->buttonList();
    ASSERT_EQ(live.size(), 3u);
    EXPECT_EQ(live[0], created[1]);
    EXPECT_EQ(live[1], created[3]);
    EXPECT_EQ(live[2], created[4]);
    for (size_t i = 0; i < live.size(); ++i)
        EXPECT_FLOAT_EQ(X(live[i]) - X(created[1]), 332.0f * i) << i;
    EXPECT_FLOAT_EQ(X(live[0]), -1992.0f / 2 + 166);
    EXPECT_TRUE(log.ContainsPart("already deleted"));
}

TEST_F(DeletePageTest, CancelDeletesNothingAndShowsNoMessage) {
    auto* del = OpenDeletePage(3);
    ASSERT_NE(del, nullptr);
    DeleteAt(1, false);
    // A second of extra time, so that a deletion or message wrongly started by the cancel would
    // show up.
    StepTo(world->time() + 1);
    EXPECT_EQ(StoredMovies().size(), 3u);
    EXPECT_TRUE(engine::files::FileExists(MoviePath("clip01.mp4")));
    EXPECT_FALSE(del->messageShown());
    EXPECT_FALSE(del->deleteMsg->enabled());
}

TEST_F(DeletePageTest, TheDoneMessageStaysUntilTwoSecondsAndThreeQuartersAfterTheLastDeletion) {
    auto* del = OpenDeletePage(4);
    ASSERT_NE(del, nullptr);
    del->DeleteMovie(0);
    ASSERT_TRUE(StepUntil([&] { return del->messageShown(); }, 1));
    StepTo(world->time() + 1);
    del->DeleteMovie(1);
    // The second deletion sets a new fade-out time only at its message step, some frames after the
    // call. Waiting for the value to change finds that frame, from which the 2.75 s are counted.
    const double first = del->fadeOutTime();
    ASSERT_TRUE(StepUntil([&] { return del->fadeOutTime() != first; }, 1));
    const double second = world->time();  // the second deletion's message step
    EXPECT_DOUBLE_EQ(del->fadeOutTime(), second + 2.75);
    // The next two steps lie on either side of 2.75 s. The text component stays enabled while it
    // fades, so it is checked later, at 3.1 s.
    StepTo(second + 2.7);
    EXPECT_TRUE(del->messageShown());
    StepTo(second + 2.8);
    EXPECT_FALSE(del->messageShown());
    StepTo(second + 3.1);
    EXPECT_FALSE(del->deleteMsg->enabled());
}

TEST_F(DeletePageTest, LeavingThePageFadesTheMessageOutAtOnce) {
    auto* del = OpenDeletePage(2);
    ASSERT_NE(del, nullptr);
    del->DeleteMovie(0);
    ASSERT_TRUE(StepUntil([&] { return del->messageShown(); }, 1));
    ASSERT_EQ(Touch(&view->btnBack->gameObject()), &view->btnBack->gameObject());
    ASSERT_TRUE(StepUntil([&] { return !del->messageShown(); }, 0.5));
    // The scheduled fade-out had not come yet, so it was leaving the page that ended the message
    // and not the timer.
    EXPECT_LT(world->time(), del->fadeOutTime());
}

TEST_F(DeletePageTest, AMovieWithoutItsThumbnailStillGetsAButtonWithTheStandIn) {
    auto* del = OpenDeletePage(3, /*missingThumb=*/1);
    ASSERT_NE(del, nullptr);
    auto buttons = del->buttonList();
    ASSERT_EQ(buttons.size(), 3u);
    auto* raw = buttons[1]->gameObject().GetComponent<engine::RawImage>();
    EXPECT_EQ(raw->texture, del->missingThumb);
    EXPECT_NE(buttons[0]->gameObject().GetComponent<engine::RawImage>()->texture,
              del->missingThumb);
    EXPECT_TRUE(Visible(buttons[1]));
    DeleteAt(1);
    EXPECT_EQ(StoredMovies(), (std::vector<std::string>{"clip00.mp4", "clip02.mp4"}));
}

TEST_F(DeletePageTest, AnEmptyStoreHasNoButtonsAndBothPageButtonsOff) {
    auto* del = OpenDeletePage(0);
    ASSERT_NE(del, nullptr);
    EXPECT_TRUE(del->buttonList().empty());
    EXPECT_FALSE(del->btnNext->enabled());
    EXPECT_FALSE(del->btnPrev->enabled());
    EXPECT_LT(Alpha(del->btnNext.get()), 0.5f);
    EXPECT_TRUE(del->buttons->transform().children().empty()) << "no thumbnail is made";
}

// Where the thumbnails stand on screen, page after page: every page's buttons take the places the
// first page's buttons had, inside the screen, and each is what a touch at its centre reaches.
struct PlacesCase {
    int movies;
    std::vector<int> pages;  // pages to look at, from 0, in increasing order
};
void PrintTo(const PlacesCase& c, std::ostream* out) {
    *out << c.movies << " movies";
}
class DeletePagePlacesTest : public DeletePageTest,
                             public ::testing::WithParamInterface<PlacesCase> {};

TEST_P(DeletePagePlacesTest, EveryPageShowsItsThumbnailsWhereTheFirstPageShowedItsOwn) {
    const PlacesCase& c = GetParam();
    auto* del = OpenDeletePage(c.movies);
    ASSERT_NE(del, nullptr);
    auto buttons = del->buttonList();
    ASSERT_EQ(buttons.size(), static_cast<size_t>(c.movies));
    auto rect = [](engine::Button* b) {
        return b->gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
    };
    std::vector<engine::Rect> places;
    for (size_t i = 0; i < 6; ++i) places.push_back(rect(buttons[i]));
    const float width = static_cast<float>(engine::Screen::width());
    for (int page : c.pages) {
        SCOPED_TRACE(page);
        while (del->page() < page) {
            const int from = del->page();
            ASSERT_EQ(Touch(&del->btnNext->gameObject()), &del->btnNext->gameObject());
            ASSERT_TRUE(
                StepUntil([&] { return del->page() == from + 1 && del->buttonEnabled(); }, 2));
        }
        const size_t head = static_cast<size_t>(6 * page);
        for (size_t i = head; i < std::min(head + 6, buttons.size()); ++i) {
            SCOPED_TRACE(i);
            const engine::Rect r = rect(buttons[i]);
            const engine::Rect& place = places[i - head];
            EXPECT_NEAR(r.x, place.x, 0.01f);
            EXPECT_NEAR(r.y, place.y, 0.01f);
            EXPECT_NEAR(r.width, place.width, 0.01f);
            EXPECT_GE(r.x, 0.0f) << "cut off on the left";
            EXPECT_LE(r.x + r.width, width) << "cut off on the right";
            EXPECT_TRUE(Visible(buttons[i]));
            EXPECT_TRUE(buttons[i]->enabled());
            std::vector<engine::RaycastResult> hits;
            engine::EventSystem::RaycastCanvases(*world, r.center(), hits);
            ASSERT_FALSE(hits.empty());
            EXPECT_EQ(hits.front().gameObject.get(), &buttons[i]->gameObject())
                << "not what a touch reaches";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, DeletePagePlacesTest,
    ::testing::Values(PlacesCase{7, {0, 1}},
                      PlacesCase{100, {0, 1, 15, 16}}));  // 16: the last page, four movies

// The page change takes 0.5 s and moves the row one page (1992 units of its own, drawn at 0.92)
// to the left; a deleted button drops 300 units.
TEST_F(DeletePageTest, APageChangeTakesHalfASecondAndADeletedButtonDropsThreeHundredUnits) {
    auto* del = OpenDeletePage(7);
    ASSERT_NE(del, nullptr);
    engine::GameObject* row = del->buttons.get();
    const float x0 = row->transform().localPosition().x;
    const double start = world->time();
    del->PageAnimation(+1);
    StepTo(start + 0.45);
    EXPECT_EQ(del->page(), 0) << "still changing at 0.45 s";
    const float page = 1992 * 0.92f;
    EXPECT_GT(row->transform().localPosition().x, x0 - page);
    EXPECT_LT(row->transform().localPosition().x, x0 - page + 100);
    StepTo(start + 0.55);
    EXPECT_EQ(del->page(), 1) << "done by 0.55 s";
    EXPECT_FLOAT_EQ(row->transform().localPosition().x, x0 - page);

    engine::Button* seventh = del->buttonList()[6];
    const float y0 = seventh->gameObject().transform().localPosition().y;
    del->DeleteMovie(6);
    float lowest = y0;
    const double dropStart = world->time();
    while (world->time() < dropStart + 0.3) {
        world->Step();
        lowest = std::min(lowest, seventh->gameObject().transform().localPosition().y);
    }
    EXPECT_FLOAT_EQ(lowest, y0 - 300);
    EXPECT_FLOAT_EQ(seventh->gameObject().transform().localPosition().y, y0 - 300)
        << "it ends 300 units down";
}

}  // namespace
}  // namespace uitest
