// The movie list's changes: drop in, raise out, page feeds and category changes, one at a time.
#include "app/ui/movie_list/vr_movie_list.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"

namespace UI {

using engine::Ease;
using engine::Tween;
using Types::MovieListCategoryID;

namespace {
// Length of both the drop and the raise; each is a single tween over the whole list.
constexpr float kDropSeconds = 1.0f;
// One half of a page feed: the old page leaves in 0.5 s, then the new one arrives in 0.5 s, so the
// controls are off for about 1 s.
constexpr float kFeedSeconds = 0.5f;
// A category change is the fall (0.25 s) followed by the rise (0.5 s), about 0.75 s in all.
constexpr float kPageDropSeconds = 0.25f;
constexpr float kPageUpSeconds = 0.5f;
constexpr float kReturnFadeSeconds = 0.25f;
// Local y of a fully fallen page. The steps multiply it by v, so v = 0.5 puts a panel at -0.2 and
// v = 0 at its resting height of 0.
constexpr float kPageDropDepth = -0.4f;

int CategoryIndex(MovieListCategoryID c) {
    return static_cast<int>(c);
}
}  // namespace

// --- transitions ---

bool VRMovieList::BeginTransition(const char* what) {
    // Guards page feeds and category changes, which are dropped when busy. A caller that gets true
    // owns the flag, and its chain of tweens must finish in EndTransition, or every later press is
    // ignored and every later drop or raise waits.
    if (_transition) {
        engine::Log::Info(engine::Fmt("movie list: {0} ignored while another change runs", what));
        return false;
    }
    _transition = true;
    return true;
}

void VRMovieList::EndTransition() {
    _transition = false;
    if (_waiting.empty()) return;
    // The entry leaves the queue before it runs. It sets _transition again through StartDrop or
    // StartUp, so just one waiting change starts here and the rest wait for its own EndTransition,
    // in the order they were asked.
    Callback start = std::move(_waiting.front());
    _waiting.erase(_waiting.begin());
    start();
}

void VRMovieList::DropMenuAnimation(Callback callback) {
    if (_transition) {
        // The queued closure holds a handle instead of this, as the list may be destroyed before
        // its turn comes. It is mutable so that the callback can be moved on into StartDrop.
        engine::Ref<VRMovieList> self(this);
        _waiting.push_back([self, callback = std::move(callback)]() mutable {
            if (VRMovieList* list = self.get()) list->StartDrop(std::move(callback));
        });
        return;
    }
    StartDrop(std::move(callback));
}

void VRMovieList::UpMenuAnimation(Callback callback) {
    if (_transition) {
        engine::Ref<VRMovieList> self(this);
        _waiting.push_back([self, callback = std::move(callback)]() mutable {
            if (VRMovieList* list = self.get()) list->StartUp(std::move(callback));
        });
        return;
    }
    StartUp(std::move(callback));
}

void VRMovieList::StartDrop(Callback callback) {
    // Set directly, without BeginTransition: the flag is known to be clear here, because
    // DropMenuAnimation has tested it or EndTransition has just reset it.
    _transition = true;
    SetStageButtons(false);
    LockControls();  // nothing is pressable while the list moves
    SetThumbsRender(true);
    if (VRPanel* panel = _labelPanel.get()) {
        // Alpha goes to 0 before rendering is switched on, so the labels don't flash at their old
        // alpha ahead of the first step.
        panel->setAlpha(0);
        panel->setRenderEnabled(true);
    }
    engine::Ref<VRMovieList> self(this);
    Tween::Value(gameObject(), 0, 1, kDropSeconds)
        .SetEase(Ease::OutCubic)
        .OnUpdate([self](float v) {
            if (VRMovieList* list = self.get()) list->SetDropStep(v);
        })
        .OnComplete([self, callback = std::move(callback)] {
            VRMovieList* list = self.get();
            if (!list) return;
            // The callback runs with the thumbnails pressable and _shown set, but with _transition
            // still true. A raise asked from inside it is therefore queued and starts at the
            // EndTransition below, after the remaining controls have been set.
            list->SetThumbsCollider(true);
            list->_shown = true;
            if (callback) callback();
            // The callback may have destroyed the list, so the handle is asked again before list
            // is used.
            if (!self.get()) return;
            list->SetPagerCollider(list->_activeCategory, list->_pageCurrent);
            list->SyncPagerRender();
            list->SetLabelButtonsCollider(true);
            if (VRButton* b = list->categoryReturn.get())
                b->setColliderEnabled(list->_activeCategory != MovieListCategoryID::All);
            list->EndTransition();
        });
}

void VRMovieList::StartUp(Callback callback) {
    _transition = true;
    // Cleared at the start of the raise, while the drop sets it at its end. Page and category
    // presses are thus refused for the whole time the list is moving or hidden.
    _shown = false;
    SetStageButtons(false);
    LockControls();
    if (VRPanel* panel = _labelPanel.get()) {
        panel->setAlpha(0);
        panel->setRenderEnabled(true);
    }
    engine::Ref<VRMovieList> self(this);
    // The same step as the drop, run backwards from 1 to 0.
    Tween::Value(gameObject(), 1, 0, kDropSeconds)
        .SetEase(Ease::OutCubic)
        .OnUpdate([self](float v) {
            if (VRMovieList* list = self.get()) list->SetDropStep(v);
        })
        .OnComplete([self, callback = std::move(callback)] {
            VRMovieList* list = self.get();
            if (!list) return;
            list->SetThumbsRender(false);
            if (VRPanel* panel = list->_labelPanel.get()) panel->setRenderEnabled(false);
            // The transition ends before the menu hears of it, so whatever it starts next runs.
            list->EndTransition();
            if (callback) callback();
        });
    if (closeStageLabels) closeStageLabels();
}

void VRMovieList::NextPress(const VRButton::Event&) {
    // With 3 pages the last index is 2, and 2 + 1 >= 3 stops the press. An empty category has 0
    // pages and stops too, since 0 + 1 >= 0. PageFeed itself checks no bounds and relies on this
    // test and the one in PrevPress.
    if (!_shown || _pageCurrent + 1 >= static_cast<int>(pageCount(_activeCategory))) return;
    PageFeed(true);
}

void VRMovieList::PrevPress(const VRButton::Event&) {
    if (!_shown || _pageCurrent <= 0) return;
    PageFeed(false);
}

void VRMovieList::PageFeed(bool nextPage) {
    if (!BeginTransition(nextPage ? "next page" : "previous page")) return;
    // Off for both halves of the feed; PageFeedIn switches it back on at its end if a filter is
    // active.
    if (VRButton* b = categoryReturn.get()) b->setColliderEnabled(false);
    engine::Ref<VRMovieList> self(this);
    PageFeedOut(nextPage, [self, nextPage] {
        VRMovieList* list = self.get();
        if (!list) return;
        // The index changes between the halves, when the old page has faded out and before
        // PageFeedIn builds the new one from it. No other change can alter it meanwhile, because
        // the transition is still held.
        list->_pageCurrent += nextPage ? 1 : -1;
        list->PageFeedIn(nextPage, nullptr);
    });
}

void VRMovieList::PageFeedOut(bool nextPage, Callback callback) {
    SetPagerButtonsCollider(false);
    SetLabelButtonsCollider(false);
    SetThumbsCollider(false);
    // The base angle depends on how many thumbnails the page has, so each half computes it for its
    // own page; a short last page starts from a different angle than a full one.
    const float x = MovieListPages::BaseAngle(_thumbs.size());
    const float s = nextPage ? 1.0f : -1.0f;
    engine::Ref<VRMovieList> self(this);
    std::vector<Thumb> thumbs = _thumbs;  // the page being moved, through its handles
    Tween::Value(gameObject(), 0, 1, kFeedSeconds)
        .SetEase(Ease::OutCubic)
        .OnUpdate([self, thumbs, x, s](float v) {
            VRMovieList* list = self.get();
            if (!list) return;
            for (size_t j = 0; j < thumbs.size(); ++j) {
                // Each panel moves one slot along the arc. On a next feed, thumbnail 2 goes from x
                // + 2 steps to x + 3 steps, and at v = 0.5 it stands at x + 2.5; on a previous
                // feed s is -1 and it ends at x + 1.
                if (engine::GameObject* panel = thumbs[j].panel.get())
                    SetPanelPosition(*panel, x + (static_cast<float>(j) + s * v) * PANEL_POS_ANGLE);
            }
            list->SetThumbsAlpha(1 - v);
            list->SetPagerAlpha(1 - v);
        })
        .OnComplete([callback = std::move(callback)] {
            if (callback) callback();
        });
}

void VRMovieList::PageFeedIn(bool nextPage, Callback callback) {
    DestroyMovieMenu();
    MakeMenuPanel(_activeCategory, _pageCurrent);
    SetThumbsRender(true);
    // The pager shows what the new page allows, but nothing is pressable until it has arrived.
    SyncPagerRender();
    // The states the new page calls for are read before both colliders are switched off, and are
    // put back when the tween ends. Read any later, they would both be false and the pager would
    // stay dead.
    const bool prevOn = prev && prev->colliderEnabled();
    const bool nextOn = next && next->colliderEnabled();
    SetPagerButtonsCollider(false);
    const float x = MovieListPages::BaseAngle(_thumbs.size());
    const float s = nextPage ? 1.0f : -1.0f;
    engine::Ref<VRMovieList> self(this);
    // Copied after MakeMenuPanel, so these are the handles of the new page.
    std::vector<Thumb> thumbs = _thumbs;
    // The sign is opposite to the one in PageFeedOut and v runs from 1 to 0, so both pages travel
    // the same way. On a next feed, thumbnail 0 starts at x - 1 step and ends at x, following the
    // old page as it moved towards x + 1.
    auto step = [self, thumbs, x, s](float v) {
        VRMovieList* list = self.get();
        if (!list) return;
        for (size_t j = 0; j < thumbs.size(); ++j) {
            if (engine::GameObject* panel = thumbs[j].panel.get())
                SetPanelPosition(*panel, x + (static_cast<float>(j) - s * v) * PANEL_POS_ANGLE);
        }
        list->SetThumbsAlpha(1 - v);
        list->SetPagerAlpha(1 - v);
    };
    // Puts the page at its starting place with alpha 0 at once. Otherwise it could be drawn in its
    // final place until the tween's first update.
    step(1);
    Tween::Value(gameObject(), 1, 0, kFeedSeconds)
        .SetEase(Ease::OutCubic)
        .OnUpdate(step)
        .OnComplete([self, prevOn, nextOn, callback = std::move(callback)] {
            VRMovieList* list = self.get();
            if (!list) return;
            list->SetThumbsCollider(true);
            if (VRButton* b = list->prev.get()) b->setColliderEnabled(prevOn);
            if (VRButton* b = list->next.get()) b->setColliderEnabled(nextOn);
            list->SetLabelButtonsCollider(true);
            if (VRButton* b = list->categoryReturn.get())
                b->setColliderEnabled(list->_activeCategory != MovieListCategoryID::All);
            if (callback) callback();
            engine::Log::Info(engine::Fmt("movie list page {0} of category {1}", list->_pageCurrent,
                                          CategoryIndex(list->_activeCategory)));
            // Last, since a waiting raise may start inside this call and lock the controls;
            // anything switched on after it would undo that lock.
            list->EndTransition();
        });
}

// --- categories ---

void VRMovieList::ClearwardLabelPress(const VRButton::Event&) {
    // A label works as a toggle: pressing the one already active goes back to the whole catalogue.
    ChangeCategory(_activeCategory == MovieListCategoryID::Clearward
                       ? MovieListCategoryID::All
                       : MovieListCategoryID::Clearward);
}

void VRMovieList::FunLabelPress(const VRButton::Event&) {
    ChangeCategory(_activeCategory == MovieListCategoryID::Fun ? MovieListCategoryID::All
                                                               : MovieListCategoryID::Fun);
}

void VRMovieList::CategoryReturnPress(const VRButton::Event&) {
    if (_activeCategory == MovieListCategoryID::All) return;
    ChangeCategory(MovieListCategoryID::All);
}

void VRMovieList::ChangeCategory(MovieListCategoryID category) {
    if (!_shown) return;
    // The filter is changed only after the transition is granted, so an ignored press leaves the
    // category, the labels and the page in agreement.
    if (!BeginTransition("category change")) return;
    _activeCategory = category;
    if (VRButton* b = categoryReturn.get()) b->setColliderEnabled(false);
    // Reads _activeCategory, so it has to follow the assignment above.
    SetCategoryLabels();
    engine::Ref<VRMovieList> self(this);
    PageDrop([self] {
        if (VRMovieList* list = self.get()) list->PageUp(nullptr);
    });
}

void VRMovieList::SetCategoryLabels() {
    for (size_t i = 0; i < labelButton.size(); ++i) {
        VRButton* b = labelButton[i].get();
        engine::SpriteRenderer* sprite = b ? b->spriteRenderer() : nullptr;
        if (!sprite) continue;
        // Label i stands for the category with value i + 1: for value 2, label 1 gets its active
        // sprite and label 0 its default one.
        const bool active = CategoryIndex(_activeCategory) == static_cast<int>(i) + 1;
        sprite->sprite = active ? labelsActiveSprites[i] : labelDefaultSprites[i];
    }
    VRButton* back = categoryReturn.get();
    if (!back) return;
    const bool filtered = _activeCategory != MovieListCategoryID::All;
    // Going straight from one filter to the other leaves the return button as it is, without a
    // second fade.
    if (back->renderEnabled() == filtered) return;
    // Its collider follows at the end of the page change, once the new page is in place.
    if (filtered) back->setRenderEnabled(true);
    engine::Ref<VRMovieList> self(this);
    engine::Ref<VRButton> button(back);
    Tween::Value(back->gameObject(), filtered ? 0.0f : 1.0f, filtered ? 1.0f : 0.0f,
                 kReturnFadeSeconds)
        .SetEase(Ease::Linear)
        .OnUpdate([button](float v) {
            if (VRButton* b = button.get()) b->setAlpha(v);
        })
        .OnComplete([self, button, filtered] {
            VRMovieList* list = self.get();
            VRButton* b = button.get();
            if (!list || !b || filtered) return;
            // The category is read again at the end of the fade-out, so the button is hidden only
            // if no filter has been chosen since.
            if (list->_activeCategory == MovieListCategoryID::All) {
                b->setColliderEnabled(false);
                b->setRenderEnabled(false);
            }
        });
}

void VRMovieList::PageDrop(Callback callback) {
    SyncPagerRender();
    SetPagerButtonsCollider(false);
    SetLabelButtonsCollider(false);
    // A thumbnail pressed while its page falls away would start a movie in the middle of the
    // change.
    SetThumbsCollider(false);
    engine::Ref<VRMovieList> self(this);
    std::vector<Thumb> thumbs = _thumbs;
    Tween::Value(gameObject(), 0, 1, kPageDropSeconds)
        .SetEase(Ease::OutExpo)
        .OnUpdate([self, thumbs](float v) {
            VRMovieList* list = self.get();
            if (!list) return;
            for (const Thumb& t : thumbs) {
                if (engine::GameObject* panel = t.panel.get()) {
                    // Only y changes; x and z keep the panel at its place on the arc.
                    engine::Vec3 p = panel->transform().localPosition();
                    panel->transform().setLocalPosition({p.x, kPageDropDepth * v, p.z});
                }
            }
            list->SetThumbsAlpha(1 - v);
            list->SetPagerAlpha(1 - v);
        })
        .OnComplete([callback = std::move(callback)] {
            if (callback) callback();
        });
}

void VRMovieList::PageUp(Callback callback) {
    DestroyMovieMenu();
    // The old index may not exist in the new category: page 3 of the whole list means nothing in a
    // filter with one page.
    _pageCurrent = 0;
    MakeMenuPanel(_activeCategory, 0);
    SetThumbsRender(true);
    SyncPagerRender();
    // As in PageFeedIn, the pager's states are saved before the lock and restored at the end.
    const bool prevOn = prev && prev->colliderEnabled();
    const bool nextOn = next && next->colliderEnabled();
    SetPagerButtonsCollider(false);
    engine::Ref<VRMovieList> self(this);
    std::vector<Thumb> thumbs = _thumbs;
    auto step = [self, thumbs](float v) {
        VRMovieList* list = self.get();
        if (!list) return;
        for (const Thumb& t : thumbs) {
            if (engine::GameObject* panel = t.panel.get()) {
                engine::Vec3 p = panel->transform().localPosition();
                panel->transform().setLocalPosition({p.x, kPageDropDepth * v, p.z});
            }
        }
        list->SetThumbsAlpha(1 - v);
        list->SetPagerAlpha(1 - v);
    };
    // Starts the new page fallen (y = -0.4) and transparent, before the tween's first update lifts
    // it.
    step(1);
    Tween::Value(gameObject(), 1, 0, kPageUpSeconds)
        .SetEase(Ease::OutCubic)
        .OnUpdate(step)
        .OnComplete([self, prevOn, nextOn, callback = std::move(callback)] {
            VRMovieList* list = self.get();
            if (!list) return;
            list->SetLabelButtonsCollider(true);
            if (callback) callback();
            list->SetThumbsCollider(true);
            if (VRButton* b = list->prev.get()) b->setColliderEnabled(prevOn);
            if (VRButton* b = list->next.get()) b->setColliderEnabled(nextOn);
            if (VRButton* b = list->categoryReturn.get())
                b->setColliderEnabled(list->_activeCategory != MovieListCategoryID::All);
            engine::Log::Info(engine::Fmt("movie list page {0} of category {1}", list->_pageCurrent,
                                          CategoryIndex(list->_activeCategory)));
            list->EndTransition();
        });
}

void VRMovieList::SetPagerButtonsCollider(bool on) {
    if (VRButton* b = prev.get()) b->setColliderEnabled(on);
    if (VRButton* b = next.get()) b->setColliderEnabled(on);
}

void VRMovieList::LockControls() {
    SetThumbsCollider(false);
    SetLabelButtonsCollider(false);
    SetPagerButtonsCollider(false);
    if (VRButton* b = categoryReturn.get()) b->setColliderEnabled(false);
}

}  // namespace UI
