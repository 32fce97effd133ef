// The movie list: arc placement, page splits and their pager, the "new" rule, the order within a
// page, the category filter and its return, one change at a time, and presses that are not on
// the page. The catalogue comes from a real loader fetching it from a loopback HTTP server.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/content/movie_list_loader.h"
#include "app/core/prefab_loader.h"
#include "app/templates/app_bootstrap.h"
#include "app/templates/movie_list_templates.h"
#include "app/ui/movie_list/movie_list_pages.h"
#include "app/ui/movie_list/vr_movie_list.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/tasks.h"
#include "engine/core/templates.h"
#include "engine/net/web_request.h"
#include "support/test_support.h"
#include "thumb_server.h"

namespace uitest {
namespace {

using Types::MovieListCategoryID;
using UI::MovieListPages::Page;
// A fixed present, in seconds, which the fixture also hands to the list as its clock. The "new"
// marks therefore do not depend on the day the tests run.
constexpr int64_t kNow = 1800000000;
constexpr int64_t kDay = 86400;

// The title may stay empty where a test looks at dates, categories or counts alone.
Models::MovieParams Entry(int64_t date, MovieListCategoryID category, std::string title = "") {
    Models::MovieParams p;
    p.date = date;
    p.category_id = category;
    p.title = std::move(title);
    return p;
}

// --- the arithmetic ---

TEST(MovieListPagesTest, ArcPlacesPanelsOnARadiusOfFiveAroundMinusSix) {
    // The circle has its centre at z = -6, so x = 5 sin(a) and z = 5 cos(a) - 6. Angle 0 gives z =
    // -1, and 90 degrees gives x = 5 at the centre's own depth.
    struct Case {
        float angle;
        engine::Vec3 position;
    } cases[] = {
        {0, {0, 0, -1}},
        {16, {5 * std::sin(16 * 3.1415927f / 180), 0, 5 * std::cos(16 * 3.1415927f / 180) - 6}},
        {-40, {5 * std::sin(-40 * 3.1415927f / 180), 0, 5 * std::cos(-40 * 3.1415927f / 180) - 6}},
        {90, {5, 0, -6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const engine::Vec3 p = UI::MovieListPages::ArcPosition(c.angle);
        EXPECT_NEAR(p.x, c.position.x, 1e-4f);
        EXPECT_NEAR(p.y, 0, 1e-6f);
        EXPECT_NEAR(p.z, c.position.z, 1e-4f);
        // The Euler angle comes back between 0 and 360, so a panel at -40 degrees is compared with
        // 320.
        EXPECT_NEAR(engine::EulerAngles(UI::MovieListPages::ArcRotation(c.angle)).y,
                    c.angle < 0 ? c.angle + 360 : c.angle, 1e-3f);
    }
}

TEST(MovieListPagesTest, BaseAngleCentresThePage) {
    // Panels stand 16 degrees apart, which puts the first at -8 * (count - 1). Six panels run from
    // -40 to 40, with the pager 12 degrees beyond each end at -52 and 52.
    struct Case {
        size_t count;
        float first, prev, next;
    } cases[] = {
        {0, 8, -4, 4},  // no thumbnails: the pager at -4 and +4 degrees
        {1, 0, -12, 12},
        {2, -8, -20, 20},
        {6, -40, -52, 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const float x = UI::MovieListPages::BaseAngle(c.count);
        EXPECT_FLOAT_EQ(x, c.first);
        EXPECT_FLOAT_EQ(x - 12, c.prev);
        // The count becomes a float before 1 is taken off. In size_t a count of zero would wrap to
        // a huge number, where the empty page needs 8 - 16 + 12 = 4.
        EXPECT_FLOAT_EQ(x + 16 * (static_cast<float>(c.count) - 1) + 12, c.next);
    }
}

TEST(MovieListPagesTest, NewMeansYoungerThanSixtyDaysToTheSecond) {
    // The limit is 60 * 86400 = 5184000 seconds and is exclusive: an age of exactly that is no
    // longer new, one second less is. A date in the future counts as new.
    struct Case {
        int64_t date;
        bool isNew;
    } cases[] = {
        {kNow - 5184000, false},  // exactly 60 days
        {kNow - 5184000 + 1, true},
        {kNow - 5184000 - 1, false},
        {kNow, true},
        {kNow + 3600, true},
        {0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UI::MovieListPages::IsNew(c.date, kNow), c.isNew) << c.date;
}

TEST(MovieListPagesTest, PagesAreCutNewestFirstThenGroupedByCategory) {
    // Newest first: f5 c4 f3 c2 f1 c0 (dates 5..0); one page of six.
    std::vector<Models::MovieParams> catalogue;
    // The index serves as the date, so odd entries are Fun, even ones are Clearward, and the
    // catalogue starts out oldest first.
    for (int i = 0; i < 6; ++i)
        catalogue.push_back(Entry(i,
                                  i % 2 ? MovieListCategoryID::Fun : MovieListCategoryID::Clearward,
                                  (i % 2 ? "f" : "c") + std::to_string(i)));
    const auto sorted = UI::MovieListPages::NewestFirst(catalogue);
    ASSERT_EQ(sorted.front().title, "f5");
    // A page holds indices, not entries. They refer to the very vector given to
    // MakeSortedMovieList, so they must be looked up in sorted and not in catalogue.
    auto titles = [&](const Page& page) {
        std::vector<std::string> out;
        for (int i : page) out.push_back(sorted[static_cast<size_t>(i)].title);
        return out;
    };
    // Within a page the Clearward entries come first, from the oldest to the newest, and the Fun
    // entries follow from the newest to the oldest. The newest of both groups, c4 and f5, thus
    // meet in the middle.
    struct Case {
        MovieListCategoryID category;
        std::vector<std::string> page0;
    } cases[] = {
        {MovieListCategoryID::All, {"c0", "c2", "c4", "f5", "f3", "f1"}},
        {MovieListCategoryID::Clearward, {"c0", "c2", "c4"}},
        {MovieListCategoryID::Fun, {"f5", "f3", "f1"}},
    };
    for (const Case& c : cases) {
        const auto pages = UI::MovieListPages::MakeSortedMovieList(sorted, c.category);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(titles(pages[0]), c.page0) << static_cast<int>(c.category);
    }
}

TEST(MovieListPagesTest, EqualDatesKeepTheirCatalogueOrder) {
    // Three entries share date 7. Only c, with date 9, may move to the front; a, b and d must keep
    // their order, which calls for a stable sort.
    std::vector<Models::MovieParams> catalogue = {
        Entry(7, MovieListCategoryID::Fun, "a"), Entry(7, MovieListCategoryID::Fun, "b"),
        Entry(9, MovieListCategoryID::Fun, "c"), Entry(7, MovieListCategoryID::Fun, "d")};
    const auto sorted = UI::MovieListPages::NewestFirst(catalogue);
    std::vector<std::string> order;
    for (const auto& e : sorted) order.push_back(e.title);
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "b", "d"}));
}

TEST(MovieListPagesTest, ThirteenMoviesMakeSixSixAndOne) {
    std::vector<Models::MovieParams> catalogue;
    for (int i = 0; i < 13; ++i) catalogue.push_back(Entry(i, MovieListCategoryID::Fun));
    // The catalogue goes in unsorted, oldest first, because only the sizes of the pages matter
    // here.
    const auto pages = UI::MovieListPages::MakeSortedMovieList(catalogue, MovieListCategoryID::All);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].size(), 6u);
    EXPECT_EQ(pages[1].size(), 6u);
    EXPECT_EQ(pages[2].size(), 1u);
    const auto none =
        UI::MovieListPages::MakeSortedMovieList(catalogue, MovieListCategoryID::Clearward);
    // The one empty page lets page 0 be looked up for any category without a special case.
    ASSERT_EQ(none.size(), 1u) << "an empty category has one empty page";
    EXPECT_TRUE(none[0].empty());
}

TEST(MovieListPagesTest, SeveralCategoriesAndTitleLines) {
    EXPECT_FALSE(UI::MovieListPages::HasSeveralCategories({}));
    EXPECT_FALSE(UI::MovieListPages::HasSeveralCategories(
        {Entry(1, MovieListCategoryID::Fun), Entry(2, MovieListCategoryID::Fun)}));
    EXPECT_TRUE(UI::MovieListPages::HasSeveralCategories(
        {Entry(1, MovieListCategoryID::Fun), Entry(2, MovieListCategoryID::Clearward)}));
    // A title gets two lines of at most 18 columns. A line breaks at a space if it can, otherwise
    // inside the word after 18 letters. What overflows the second line is cut to 15 columns plus
    // three dots. Nine wide characters fill a line, since each takes two columns.
    struct Case {
        std::string title, lines;
    } cases[] = {
        {"Night Race", "Night Race"},
        {"Crossroads: Choose Your Route", "Crossroads: Choose\nYour Route"},
        {"A very long title that goes on and on", "A very long title\nthat goes on an..."},
        {"Supercalifragilisticexpialidocious", "Supercalifragilist\nicexpialidocious"},
        // Wide characters count double and are never cut inside their bytes.
        {"\u5feb\u901f\u9053\u8def\u4e4b\u65c5\u7a7f\u8d8a\u57ce\u5e02\u591c\u666f",
         "\u5feb\u901f\u9053\u8def\u4e4b\u65c5\u7a7f\u8d8a\u57ce\n\u5e02\u591c\u666f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UI::MovieListPages::WrapTitle(c.title), c.lines) << c.title;
}

// --- the list itself, built from a loader with a real catalogue ---

std::string CatalogueJson(const std::vector<Models::MovieParams>& entries) {
    // Titles are pasted in without escaping, so they must not contain quotes or backslashes. The
    // title also names the thumbnail and the movie file, which is how the tests tell from a
    // request which entry it was for.
    std::string items;
    for (const auto& e : entries) {
        if (!items.empty()) items += ",";
        items += "{\"date\": " + std::to_string(e.date) + ", \"title\": \"" + e.title +
                 "\", \"thumb\": \"thumbs/" + e.title + ".png\", \"movie\": \"m/" + e.title +
                 ".mp4\", \"category_id\": " + std::to_string(static_cast<int>(e.category_id)) +
                 "}";
    }
    return R"({"version": 1, "android_version": 2, "language": "en", "region": "other", "movie_list": [)" +
           items + "]}";
}

class MovieListTest : public sctest::WorldTest {
  protected:
    // Background tasks finish first, and the world goes while the folders and the server still
    // exist, since members are destroyed after this body. The base fixture is left with a fresh,
    // empty world.
    ~MovieListTest() override {
        engine::Tasks::WaitIdle();
        world.reset();
        world = std::make_unique<engine::World>();
    }

    // Leaves the catalogue as the offline copy, loads it with a real loader and builds the list.
    // host: the content server; by default nothing listens there.
    UI::VRMovieList* Build(const std::vector<Models::MovieParams>& entries,
                           const std::string& host = "http://127.0.0.1:1/") {
        // The check is an EXPECT, not an ASSERT, because a fatal assertion can only be used in a
        // function returning void.
        EXPECT_TRUE(
            engine::files::WriteText(data.path() + "/movie_list.json", CatalogueJson(entries))
                .ok());
        Services::MovieListLoader::Settings s;
        s.movieListPath = "movie_list.json";
        s.thumbDir = "thumb";
        s.movieDir = "movie";
        // With the default host the requests fail, so the catalogue has to come from the copy just
        // written and the thumbnails stay missing.
        s.cmsHost = host;
        s.cmsHostMovieList = "api/movie_list";
        s.dataPath = data.path();
        s.cachePath = cache.path();
        auto* loader = Services::MovieListLoader::Init(s);
        bool done = false;
        loader->LoadList([&done](Types::LoadState) { done = true; }, true);
        // The limit is on the wall clock, because loading takes real time while a world step only
        // advances frame time. The short sleep leaves the other threads room to work.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            world->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(done && loader->loaded()) << "the catalogue did not load";
        // Taken before the list exists, so requests the load made are kept apart from those the
        // list makes later. It is empty when the test runs without a server.
        hitsAtLoad = server ? server->Hits() : std::map<std::string, int>{};

        Services::RegisterAppTemplates();
        engine::GameObject* obj = Services::InstantiateTemplate("VRMovieList");
        auto* list = obj->GetComponent<UI::VRMovieList>();
        // The clock has to be replaced before InitMenuObjects builds the first page, because the
        // "new" marks of its thumbnails are checked against kNow.
        list->clock = [] { return kNow; };
        Frames(1);
        list->InitMenuObjects(loader);
        return list;
    }

    void Show(UI::VRMovieList* list) {
        bool shown = false;
        list->DropMenuAnimation([&shown] { shown = true; });
        // Waits for both the callback and the end of the move, so the test goes on with a list
        // that accepts presses. The 3 s limit leaves ample room for the 1 s drop.
        ASSERT_TRUE(StepUntil([&] { return shown && !list->transitionRunning(); }, 3));
    }
    void Settle(UI::VRMovieList* list) {
        // Returns at once if nothing is moving, so it can also follow a press that the list
        // ignored.
        ASSERT_TRUE(StepUntil([&] { return !list->transitionRunning(); }, 3));
    }

    // The tests pass this event straight to the list's handlers, without any pointing or hit test.
    // A disabled collider therefore does not hold a press back, and the list itself has to refuse
    // it.
    static UI::VRButton::Event Press(UI::VRButton* b) {
        return {Types::VRButtonEventType::Press, b};
    }

    std::vector<Models::MovieParams> Thirteen() {
        std::vector<Models::MovieParams> out;
        // Entries 0, 3, 6, 9 and 12 are Clearward, which makes 5, and the other 8 are Fun.
        // Clearward thus fits on one page while Fun needs two, with 6 and 2 thumbnails.
        for (int i = 0; i < 13; ++i)
            out.push_back(Entry(kNow - i * kDay,
                                i % 3 ? MovieListCategoryID::Fun : MovieListCategoryID::Clearward,
                                "movie" + std::to_string(i)));
        return out;
    }

    void StepTo(double t) {
        while (world->time() + 1e-9 < t) world->Step();
    }
    // Steps paced to real time (fetches and decodes run elsewhere) until pred holds.
    bool Wait(const std::function<bool()>& pred, double wallSeconds = 20) {
        // Unlike StepUntil, which suits moves on the frame clock, this is bounded by real time.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            world->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // 60 movies, a day apart (newest first: movie0 ... movie59), alternating categories.
    std::vector<Models::MovieParams> Sixty() {
        std::vector<Models::MovieParams> out;
        // At six to a page this makes ten pages, and movie n is on page n / 6 when no category is
        // chosen. The request counts in the paging test rely on that.
        for (int i = 0; i < 60; ++i)
            out.push_back(Entry(kNow - i * kDay,
                                i % 2 ? MovieListCategoryID::Fun : MovieListCategoryID::Clearward,
                                "movie" + std::to_string(i)));
        return out;
    }
    std::vector<std::string> PageTitles(UI::VRMovieList* list) {
        std::vector<std::string> out;
        // A button's index points into the whole parameter list; it is not the button's place on
        // the page.
        for (const auto& b : list->menuBtnList())
            out.push_back(list->movieParamList()[static_cast<size_t>(b->index())].title);
        return out;
    }
    // The returned pointer shares ownership. A test that wants to see a texture released must not
    // hold on to it, or the texture would stay alive.
    static std::shared_ptr<engine::Texture2D> Picture(const engine::Ref<UI::VRButton>& b) {
        return b->targetRenderer()->material()->GetTexture("_MainTex");
    }
    bool PagePictured(UI::VRMovieList* list) {
        for (const auto& b : list->menuBtnList()) {
            auto t = Picture(b);
            // The served pictures are 64 pixels wide, so the width tells a decoded one from
            // anything else a button may carry in the meantime.
            if (!t || t == list->standInThumbnail || t->width() != 64) return false;
        }
        // An empty page does not count as pictured; otherwise a wait would succeed before there
        // was anything to see.
        return !list->menuBtnList().empty();
    }

    // The server is declared after the folder it serves, so it is destroyed first and does not
    // outlive its files.
    sctest::TempDir data, cache, served;
    std::unique_ptr<ThumbServer> server;
    std::map<std::string, int> hitsAtLoad;  // thumbnail requests made by the load itself
};

TEST_F(MovieListTest, ThirteenMoviesPageThroughSixSixAndOneWithThePagerShownWhereItLeads) {
    UI::VRMovieList* list = Build(Thirteen());
    EXPECT_EQ(list->pageCount(MovieListCategoryID::All), 3u);
    Show(list);
    // Each row is checked and then left through the next button. The last row has no next page, so
    // the loop ends on page 2 with its single thumbnail.
    struct Step {
        int page;
        size_t thumbs;
        bool prevOn, nextOn;
    } steps[] = {{0, 6, false, true}, {1, 6, true, true}, {2, 1, true, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.page);
        EXPECT_EQ(list->pageCurrent(), s.page);
        EXPECT_EQ(list->menuBtnList().size(), s.thumbs);
        EXPECT_EQ(list->prev->renderEnabled(), s.prevOn);
        EXPECT_EQ(list->prev->colliderEnabled(), s.prevOn);
        EXPECT_EQ(list->next->renderEnabled(), s.nextOn);
        EXPECT_EQ(list->next->colliderEnabled(), s.nextOn);
        for (const auto& b : list->menuBtnList()) EXPECT_TRUE(b->colliderEnabled());
        if (s.nextOn) {
            list->NextPress(Press(list->next.get()));
            Settle(list);
        }
    }
    // The single thumbnail of the last page stands at angle 0, the pager at -12 and +12.
    const engine::Vec3 p =
        list->menuBtnList()[0]->gameObject().transform().parent()->localPosition();
    // The position read is that of the button's parent, the panel, because that is what stands on
    // the arc. One thumbnail gives a base angle of 0, hence x = 0 and z = 5 - 6 = -1.
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.z, -1, 1e-4f);
    EXPECT_NEAR(list->prev->transform().localPosition().x, 5 * std::sin(-12 * 3.1415927f / 180),
                1e-4f);
    list->PrevPress(Press(list->prev.get()));
    Settle(list);
    EXPECT_EQ(list->pageCurrent(), 1);
}

TEST_F(MovieListTest, ThumbnailsCarryFrameColourNewMarkAndTheStandInForAMissingFile) {
    // The two dates lie one second apart on either side of the 60 day limit, so exactly one of the
    // entries is new.
    UI::VRMovieList* list =
        Build({Entry(kNow - 60 * kDay, MovieListCategoryID::Clearward, "old"),
               Entry(kNow - 60 * kDay + 1, MovieListCategoryID::Fun, "recent")});
    // The first page is built by InitMenuObjects, so its thumbnails can be checked without
    // lowering the list.
    ASSERT_EQ(list->menuBtnList().size(), 2u);
    for (const auto& b : list->menuBtnList()) {
        const auto& entry = list->movieParamList()[static_cast<size_t>(b->index())];
        const auto& m = b->targetRenderer()->material();
        SCOPED_TRACE(entry.title);
        // Only the Fun entry is young enough to be new, so this one flag gives both the expected
        // colour and the expected mark.
        const bool fun = entry.categoryID() == MovieListCategoryID::Fun;
        const engine::Color expected = fun ? engine::Color(7 / 255.f, 186 / 255.f, 27 / 255.f, 1)
                                           : engine::Color(2 / 255.f, 177 / 255.f, 228 / 255.f, 1);
        EXPECT_EQ(m->GetColor("_FrameColor"), expected);
        EXPECT_EQ(m->GetFloat("_NewFlag"), fun ? 1.0f : 0.0f)
            << "new only when younger than 60 days";
        // No thumbnail files were fetched: each shows the stand-in, never an empty texture.
        EXPECT_EQ(m->GetTexture("_MainTex"), list->standInThumbnail);
    }
    // Neither in the folder nor on the server (nothing listens): the stand-in stays.
    EXPECT_TRUE(
        StepUntil([&] { return log.Contains("thumbnail of \"thumbs/old.png\" is missing"); }, 15));
    for (const auto& b : list->menuBtnList())
        EXPECT_EQ(b->targetRenderer()->material()->GetTexture("_MainTex"), list->standInThumbnail);
}

TEST_F(MovieListTest, CategoryLabelsFilterAndTheReturnButtonClearsTheFilter) {
    UI::VRMovieList* list = Build(Thirteen());
    ASSERT_TRUE(list->labelContainer->activeSelf()) << "two categories show the labels";
    Show(list);
    EXPECT_FALSE(list->categoryReturn->colliderEnabled());
    // The rows build on each other, each starting from the filter the one before left. Clearward
    // shows all of its 5 movies, and Fun shows the first 6 of its 8.
    struct Step {
        const char* press;
        MovieListCategoryID after;
        size_t thumbs;
        bool returnPressable;
    } steps[] = {
        {"clearward", MovieListCategoryID::Clearward, 5, true},
        {"clearward", MovieListCategoryID::All, 6, false},  // the same label twice: back to all
        {"fun", MovieListCategoryID::Fun, 6, true},
        {"return", MovieListCategoryID::All, 6, false},
        {"return", MovieListCategoryID::All, 6, false},  // nothing to clear
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.press);
        const std::string p = s.press;
        if (p == "clearward") list->ClearwardLabelPress(Press(list->labelButton[0].get()));
        if (p == "fun") list->FunLabelPress(Press(list->labelButton[1].get()));
        if (p == "return") list->CategoryReturnPress(Press(list->categoryReturn.get()));
        // The last row changes nothing and may start no transition, so the check applies only
        // while one is running.
        if (list->transitionRunning()) {
            EXPECT_FALSE(list->categoryReturn->colliderEnabled())
                << "never pressable while the page changes";
        }
        Settle(list);
        Frames(20);  // the return button's own fade
        EXPECT_EQ(list->activeCategory(), s.after);
        EXPECT_EQ(list->pageCurrent(), 0);
        EXPECT_EQ(list->menuBtnList().size(), s.thumbs);
        for (const auto& b : list->menuBtnList()) {
            // Under All the page may hold both categories, so there is no single one to compare
            // with.
            if (s.after != MovieListCategoryID::All) {
                EXPECT_EQ(list->movieParamList()[static_cast<size_t>(b->index())].categoryID(),
                          s.after);
            }
        }
        EXPECT_EQ(list->categoryReturn->colliderEnabled(), s.returnPressable);
        EXPECT_EQ(list->categoryReturn->renderEnabled(), s.returnPressable);
        // Label 0 belongs to Clearward and label 1 to Fun. Choosing Fun or clearing the filter
        // must give label 0 its default sprite back.
        const bool clearward = s.after == MovieListCategoryID::Clearward;
        EXPECT_EQ(list->labelButton[0]->spriteRenderer()->sprite,
                  clearward ? list->labelsActiveSprites[0] : list->labelDefaultSprites[0]);
    }
}

TEST_F(MovieListTest, ASingleCategoryHidesTheLabels) {
    UI::VRMovieList* list = Build(
        {Entry(kNow, MovieListCategoryID::Fun, "a"), Entry(kNow, MovieListCategoryID::Fun, "b")});
    EXPECT_FALSE(list->labelContainer->activeSelf());
}

TEST_F(MovieListTest, AChangeStartedDuringAnotherDoesNothing) {
    UI::VRMovieList* list = Build(Thirteen());
    Show(list);
    list->NextPress(Press(list->next.get()));
    ASSERT_TRUE(list->transitionRunning());
    Frames(10);  // the old page is sliding out
    EXPECT_FALSE(list->next->colliderEnabled());
    EXPECT_FALSE(list->labelButton[0]->colliderEnabled());
    // All three handlers are called while the first change is still running. Had one been queued
    // or carried out, the page or the category would differ at the end.
    list->NextPress(Press(list->next.get()));
    list->ClearwardLabelPress(Press(list->labelButton[0].get()));
    list->CategoryReturnPress(Press(list->categoryReturn.get()));
    // Into the page-in: the new page is there but nothing is pressable until it has arrived.
    ASSERT_TRUE(StepUntil([&] { return list->pageCurrent() == 1; }, 2));
    // pageCurrent changes when the new page is built, between the slide out and the slide in. Two
    // more frames bring the test into the second half of the change.
    Frames(2);
    ASSERT_TRUE(list->transitionRunning());
    EXPECT_FALSE(list->next->colliderEnabled());
    EXPECT_FALSE(list->prev->colliderEnabled());
    EXPECT_FALSE(list->labelButton[1]->colliderEnabled());
    for (const auto& b : list->menuBtnList()) EXPECT_FALSE(b->colliderEnabled());
    list->PrevPress(Press(list->prev.get()));
    list->FunLabelPress(Press(list->labelButton[1].get()));
    Settle(list);
    EXPECT_EQ(list->pageCurrent(), 1) << "only the first press counted";
    EXPECT_EQ(list->activeCategory(), MovieListCategoryID::All);
    // Six children mean that the old page's panels are gone and that no ignored press built
    // another page beside the new one.
    EXPECT_EQ(list->menuParent()->transform().Find(UI::VRMovieList::kPanelsName)->childCount(), 6)
        << "one page built";
    // A raise asked during a change waits for it, then runs, and calls back.
    list->NextPress(Press(list->next.get()));
    bool raised = false;
    // The page feed has just begun when the raise is asked for. The page reaching 2 and the list
    // being hidden afterwards show that both ran to their end, one after the other.
    list->UpMenuAnimation([&raised] { raised = true; });
    ASSERT_TRUE(StepUntil([&] { return raised; }, 4));
    EXPECT_EQ(list->pageCurrent(), 2);
    EXPECT_FALSE(list->shown());
}

TEST_F(MovieListTest, PanelsOrTheListGoingAwayMidChangeAreNeverWritten) {
    UI::VRMovieList* list = Build(Thirteen());
    Show(list);
    // A thumbnail's panel destroyed while the page slides out: the other steps go on.
    list->NextPress(Press(list->next.get()));
    Frames(3);
    // Three frames in, the buttons still belong to the outgoing page. Destroying the button's
    // parent takes the whole panel away from under the running slide.
    world->Destroy(&list->menuBtnList()[2]->transform().parent()->gameObject());
    Settle(list);
    EXPECT_EQ(list->pageCurrent(), 1);
    // The whole list destroyed in the middle of a category change: no step reaches it.
    list->FunLabelPress(Press(list->labelButton[1].get()));
    Frames(5);
    // The owner is taken while the list still exists. Once it is destroyed, list and everything
    // reached through it must not be used, so the rest of the test looks at the log alone.
    engine::GameObject* owner = &list->gameObject();
    world->Destroy(owner);
    // Sixty frames run well past the 0.75 s that a category change takes, so its later steps and
    // its completion would have come due as well.
    Frames(60);  // under the sanitizers: no step or completion touches what is gone
    EXPECT_FALSE(log.ContainsPart("failed"));
}

TEST_F(MovieListTest, PressesHandTheEntryToTheMenuAndOthersAreIgnored) {
    UI::VRMovieList* list = Build(Thirteen());
    std::vector<std::string> pressed;
    list->SetPressMovieHandler(
        [&pressed](const Models::MovieParams& m) { pressed.push_back(m.title); });
    Show(list);
    UI::VRButton* first = list->menuBtnList()[0].get();
    // The title is looked up through the button's index, so the test does not depend on how the
    // page is ordered.
    const std::string title = list->movieParamList()[static_cast<size_t>(first->index())].title;
    list->PressMovie(Press(first));
    EXPECT_EQ(pressed, std::vector<std::string>{title});
    EXPECT_TRUE(log.Contains(engine::Fmt("Press : {0}", first->index())));
    // An index outside the page (or the catalogue) is logged and ignored.
    first->setIndex(12);
    // Index 12 is a real entry, the last of 13, but it sits on page 2 while page 0 is shown. It
    // must be refused for not being on the page, while -1 and 99 lie outside the catalogue
    // altogether.
    list->PressMovie(Press(first));
    first->setIndex(-1);
    list->PressMovie(Press(first));
    first->setIndex(99);
    list->PressMovie(Press(first));
    EXPECT_EQ(pressed.size(), 1u);
    EXPECT_TRUE(log.Contains("Press : 99 is not on the page; ignored"));
    EXPECT_TRUE(log.Contains("Press : -1 is not on the page; ignored"));
}

TEST_F(MovieListTest, WithoutACatalogueTheListIsEmpty) {
    Services::RegisterAppTemplates();
    auto* list = Services::InstantiateTemplate("VRMovieList")->GetComponent<UI::VRMovieList>();
    Frames(1);
    // A null loader is accepted: the list logs what it lacks and goes on with no entries, so it
    // can still be placed and shown.
    list->InitMenuObjects(nullptr);
    EXPECT_TRUE(log.Contains("MovieListLoader is uninited"));
    EXPECT_TRUE(log.Contains("_movieParamList is uninited"));
    EXPECT_TRUE(list->menuBtnList().empty());
    // With no thumbnails the base angle is 8, which puts the previous button at 8 - 12 = -4
    // degrees.
    EXPECT_NEAR(list->prev->transform().localPosition().x, 5 * std::sin(-4 * 3.1415927f / 180),
                1e-4f);
    // The drop must still finish and call back when the list has no panels to move.
    Show(list);
    EXPECT_FALSE(list->next->renderEnabled());
}

// The load fetches the first page's thumbnails only; the list fetches the rest as pages come
// near, keeps the textures of the page shown and its neighbours, and lets far pages' go: coming
// back decodes them again from the folder (no new request).
TEST_F(MovieListTest, ThumbnailsComeByPageAndFarPagesLetTheirTexturesGo) {
    // The server has to run before Build, which passes its address to the loader and records the
    // requests made during the load.
    server = std::make_unique<ThumbServer>(served.path());
    UI::VRMovieList* list = Build(Sixty(), server->base());
    std::map<std::string, int> first;
    for (int i = 0; i < 6; ++i) first["movie" + std::to_string(i)] = 1;
    // Comparing whole maps checks both sides: the six pictures were asked for once each, and
    // nothing else was asked for.
    EXPECT_EQ(hitsAtLoad, first) << "the load waits for the first page only";
    // 64 x 32 RGBA: 8,192 bytes a texture; room for four pages.
    list->setThumbnailTextureBytes(4 * 6 * 8192);
    // The page shown and its two neighbours need 18 textures, or 147,456 bytes. The limit of
    // 196,608 leaves one page to spare, so textures of pages further away have to go.
    Show(list);
    ASSERT_TRUE(Wait([&] { return PagePictured(list); }));
    // The next page is made ready meanwhile; the one after it is not asked for.
    ASSERT_TRUE(
        Wait([&] { return server->Hits("movie11") == 1 && list->thumbnailsLoading() == 0; }));
    // movie11 is the last picture of page 1. With nothing loading any more, a request for page 2
    // or beyond would already have been counted.
    for (int i = 12; i < 60; ++i) EXPECT_EQ(server->Hits("movie" + std::to_string(i)), 0) << i;

    // Weak pointers watch the textures without keeping them alive, and the shared pointer Picture
    // returns is gone at the end of each statement.
    std::vector<std::weak_ptr<engine::Texture2D>> page0;
    for (const auto& b : list->menuBtnList()) page0.push_back(Picture(b));
    const auto titles0 = PageTitles(list);
    // Waiting on each page for its pictures makes the cache really fill up. At page 5 the
    // neighbours are 4 and 6, so page 0 is long out of reach.
    for (int page = 1; page <= 5; ++page) {
        list->NextPress(Press(list->next.get()));
        Settle(list);
        ASSERT_EQ(list->pageCurrent(), page);
        ASSERT_TRUE(Wait([&] { return PagePictured(list) && list->thumbnailsLoading() == 0; }))
            << page;
    }
    Frames(2);  // the old pages' panels are gone at the end of their frame
    EXPECT_LE(list->thumbnailTextures().bytes(), 4 * 6 * 8192);
    for (size_t j = 0; j < page0.size(); ++j)
        EXPECT_TRUE(page0[j].expired()) << "page 0 texture " << j << " kept";
    // Page 6 starts at movie 6 * 6 = 36 and page 7 at 42. The first has been fetched ahead, the
    // second is still too far away.
    EXPECT_EQ(server->Hits("movie36"), 1) << "page 6 is a neighbour now";
    EXPECT_EQ(server->Hits("movie42"), 0);

    // The way back does not wait for pictures, so pages are left while their thumbnails may still
    // be decoding.
    for (int page = 4; page >= 0; --page) {
        list->PrevPress(Press(list->prev.get()));
        Settle(list);
    }
    ASSERT_EQ(PageTitles(list), titles0);
    ASSERT_TRUE(Wait([&] { return PagePictured(list); })) << "page 0 decoded again";
    // The count is still 1, so the pictures came back from the files in the cache folder, although
    // their textures had been released.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(server->Hits("movie" + std::to_string(i)), 1) << "fetched again: " << i;
}

// A category change from a page past the first starts on the category's first page.
TEST_F(MovieListTest, ACategoryChangeFromALaterPageStartsOnTheFirstPage) {
    // A page number kept from the old filter could point past the end of the new one, so the
    // change has to go back to page 0. From page 1 of All, Fun would otherwise open on its last
    // page.
    UI::VRMovieList* list = Build(Thirteen());
    Show(list);
    list->NextPress(Press(list->next.get()));
    Settle(list);
    ASSERT_EQ(list->pageCurrent(), 1);
    list->FunLabelPress(Press(list->labelButton[1].get()));
    Settle(list);
    EXPECT_EQ(list->activeCategory(), MovieListCategoryID::Fun);
    EXPECT_EQ(list->pageCurrent(), 0);
    EXPECT_FALSE(list->prev->colliderEnabled());
    EXPECT_TRUE(list->next->colliderEnabled()) << "eight Fun movies: two pages";
}

// The timings and heights of the list's moves, sampled on the frame clock: the drop and the raise
// (1 s, between heights 4.5 and 2.5), the page feed (0.5 s), the category's page drop (0.25 s,
// down to -0.4) and page up (0.5 s, back to 0).
TEST_F(MovieListTest, MovesTakeTheirTimesAndReachTheirHeights) {
    // The blocks below share one list and depend on their order: the drop lowers it, the page feed
    // leaves it on page 2, the category change starts from there, and the raise starts from the
    // lowered height.
    UI::VRMovieList* list = Build(Thirteen());
    auto height = [&] { return list->menuParent()->transform().position().y; };
    // The first button is looked up anew at each call, because a page change replaces the buttons
    // and a stored one would belong to the old page.
    auto panelY = [&] { return list->menuBtnList()[0]->transform().parent()->localPosition().y; };
    auto run = [&](auto start, double seconds) {
        // Still running a frame before its end, done a frame after.
        const double t0 = world->time();
        start();
        // The margin of 0.05 s is three frames at 60 Hz, enough to allow for the frame on which a
        // move starts or ends.
        StepTo(t0 + seconds - 0.05);
        EXPECT_TRUE(list->transitionRunning()) << "ended before " << seconds << " s";
        StepTo(t0 + seconds + 0.05);
        EXPECT_FALSE(list->transitionRunning()) << "still running after " << seconds << " s";
    };
    {
        SCOPED_TRACE("drop");
        const double t0 = world->time();
        list->DropMenuAnimation();
        // One step lets the move write its first height, which is then close to 4.5 but may
        // already be slightly below it.
        world->Step();
        EXPECT_NEAR(height(), 4.5f, 0.2f) << "starts from 4.5";
        EXPECT_GT(height(), 4.0f);
        StepTo(t0 + 0.95);
        EXPECT_TRUE(list->transitionRunning());
        EXPECT_GT(height(), 2.5f);
        StepTo(t0 + 1.05);
        EXPECT_FALSE(list->transitionRunning());
        EXPECT_FLOAT_EQ(height(), 2.5f);
    }
    {
        SCOPED_TRACE("page feed");
        run([&] { list->NextPress(Press(list->next.get())); }, 1.0);  // out 0.5 s, in 0.5 s
        EXPECT_EQ(list->pageCurrent(), 1);
        const double t0 = world->time();
        list->NextPress(Press(list->next.get()));
        // The page number changes when the old page has gone, so 0.05 s on either side of 0.5 s
        // pins down the slide out by itself.
        StepTo(t0 + 0.45);
        EXPECT_EQ(list->pageCurrent(), 1) << "the page out takes 0.5 s";
        StepTo(t0 + 0.55);
        EXPECT_EQ(list->pageCurrent(), 2);
        Settle(list);
    }
    {
        SCOPED_TRACE("category change");
        const double t0 = world->time();
        list->FunLabelPress(Press(list->labelButton[1].get()));
        StepTo(t0 + 0.2);
        EXPECT_EQ(list->pageCurrent(), 2) << "the old page still drops";
        // After 0.2 of the 0.25 s the old page is near the bottom; at an even speed it would be at
        // -0.4 * 0.8 = -0.32.
        EXPECT_LT(panelY(), -0.3f);
        while (list->pageCurrent() != 0 && world->time() < t0 + 1) world->Step();
        // The switch is noticed by the page going from 2 to 0, which works because the change
        // starts on a page other than the first. The loop above gives up after 1 s, and this check
        // then fails.
        EXPECT_NEAR(world->time() - t0, 0.25, 0.04) << "the page drop takes 0.25 s";
        EXPECT_NEAR(panelY(), -0.4f, 0.05f) << "the new page rises from -0.4";
        // The rise is timed from the frame on which the new page appeared, so an error in the
        // drop's length does not carry over.
        const double up = world->time();
        StepTo(up + 0.45);
        EXPECT_TRUE(list->transitionRunning()) << "the page up takes 0.5 s";
        StepTo(up + 0.55);
        EXPECT_FALSE(list->transitionRunning());
        EXPECT_FLOAT_EQ(panelY(), 0.0f);
    }
    {
        SCOPED_TRACE("raise");
        const double t0 = world->time();
        // Called without a callback, so the end of the raise is read from transitionRunning alone.
        list->UpMenuAnimation();
        StepTo(t0 + 0.95);
        EXPECT_TRUE(list->transitionRunning());
        EXPECT_LT(height(), 4.5f);
        StepTo(t0 + 1.05);
        EXPECT_FALSE(list->transitionRunning());
        EXPECT_FLOAT_EQ(height(), 4.5f);
    }
}

}  // namespace
}  // namespace uitest
