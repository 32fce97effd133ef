/*
 * Builds a curved, paged list of movie thumbnails and reports which one is pressed.
 * InitMenuObjects sorts the loader's catalogue newest first, cuts it into pages per category and
 * builds the first page; MakeMenuPanel lays out a page and MakeVRButtonOnce fills a panel. Pages
 * and buttons both carry indices into _movieParamList, and PressMovie checks such an index against
 * the page shown before handing on the entry. New thumbnails start transparent, unrendered and
 * without colliders; the element switches change these states for the whole page, and SetDropStep
 * moves and fades the list.
 */
#include "app/ui/movie_list/vr_movie_list.h"

#include <algorithm>

#include "app/core/prefab_loader.h"
#include "app/core/utils.h"
#include "app/ui/dialogs/object_children.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace UI {

using Types::MovieListCategoryID;

namespace {
// The enum value doubles as the slot in _categorySortList.
int CategoryIndex(MovieListCategoryID c) { return static_cast<int>(c); }
}  // namespace

// --- building ---

void VRMovieList::Start() {
    if (VRButton* b = prev.get()) b->setRenderEnabled(false);
    if (VRButton* b = next.get()) b->setRenderEnabled(false);
    if (VRButton* b = categoryReturn.get()) {
        b->setColliderEnabled(false);
        b->setRenderEnabled(false);
    }
}

void VRMovieList::OnDestroy() {
    if (!_handlersAdded) return;
    auto remove = [this](const engine::Ref<VRButton>& button, void (VRMovieList::*method)(const VRButton::Event&)) {
        if (VRButton* b = button.get())
            b->RemoveEventListener(Types::VRButtonEventType::Press, VRButton::Delegate::Bind(this, method));
    };
    // Mirrors the add calls in InitMenuObjects: a button bound there needs its removal here, with
    // the same method.
    remove(next, &VRMovieList::NextPress);
    remove(prev, &VRMovieList::PrevPress);
    remove(categoryReturn, &VRMovieList::CategoryReturnPress);
    remove(labelButton[0], &VRMovieList::ClearwardLabelPress);
    remove(labelButton[1], &VRMovieList::FunLabelPress);
}

// Both values are local, so the arc moves along with the object's parent.
void VRMovieList::SetPanelPosition(engine::GameObject& obj, float angle) {
    obj.transform().setLocalPosition(MovieListPages::ArcPosition(angle));
    obj.transform().setLocalRotation(MovieListPages::ArcRotation(angle));
}

// May be called again to rebuild the list. A null or unloaded loader is not refused: the list is
// then built empty, with a warning, and the callback still runs.
void VRMovieList::InitMenuObjects(Services::MovieListLoader* loader, Callback callback) {
    _listLoader = loader;
    // Thumbnails fetched since the last build replace their stand-ins.
    _thumbCache.clear();
    if (!loader || !loader->loaded()) {
        engine::Log::Warning("MovieListLoader is uninited");
        _hasMovieParamList = false;
        _movieParamList.clear();
    } else {
        // The pages hold indices into this sorted copy, so both must be rebuilt together; old
        // pages over a new list would point at other movies.
        _movieParamList = MovieListPages::NewestFirst(loader->lastLoadList().movieList());
        _hasMovieParamList = true;
    }
    for (MovieListCategoryID c :
         {MovieListCategoryID::All, MovieListCategoryID::Clearward, MovieListCategoryID::Fun}) {
        auto& pages = _categorySortList[static_cast<size_t>(CategoryIndex(c))];
        // Cleared before the check, so that without a catalogue pageCount gives 0 and not the
        // count of the previous build.
        pages.clear();
        if (!_hasMovieParamList) {
            engine::Log::Warning("_movieParamList is uninited");
            continue;
        }
        pages = MovieListPages::MakeSortedMovieList(_movieParamList, c);
    }

    // A rebuilt list starts from a clean page under a new parent.
    DestroyMovieMenu();
    engine::World& w = world();
    engine::GameObject* previousParent = _menuParent.get();
    engine::GameObject* parent = w.CreateObject(PARENT_NAME, &transform());
    _menuParent = parent;
    if (engine::GameObject* labels = labelContainer.get()) {
        labels->transform().SetParent(&parent->transform(), false);
        _labelPanel = labels->GetComponent<VRPanel>();
        if (VRPanel* panel = _labelPanel.get()) panel->setRenderEnabled(false);
    }
    if (engine::GameObject* nav = navigations.get()) nav->transform().SetParent(&parent->transform(), false);
    // The labels and the navigation have moved to the new parent by now; destroyed earlier, the
    // old one would take them with it.
    if (previousParent) w.Destroy(previousParent);
    _menuPanels = w.CreateObject(PANELS_NAME, &parent->transform());
    parent->transform().setPosition({0, BASE_Y, 0});

    if (engine::GameObject* labels = labelContainer.get()) {
        // Labels are of use with at least two categories to choose from. Without a loaded
        // catalogue their active state is left as it was.
        if (loader && loader->loaded())
            labels->SetActive(MovieListPages::HasSeveralCategories(loader->lastLoadList().movieList()));
    }

    // A (re)built list shows the first page of all categories.
    _activeCategory = MovieListCategoryID::All;
    _pageCurrent = 0;
    for (size_t i = 0; i < labelButton.size(); ++i) {
        VRButton* b = labelButton[i].get();
        // The list restarts on All, so neither label may keep a selected look.
        if (engine::SpriteRenderer* sprite = b ? b->spriteRenderer() : nullptr) sprite->sprite = labelDefaultSprites[i];
    }
    MakeMenuPanel(MovieListCategoryID::All, 0);
    SetThumbsCollider(false);

    if (!_handlersAdded) {
        // These buttons outlast a rebuild, so they are bound once; binding them again could run a
        // handler twice for one press. Thumbnail buttons are new with each page and are bound in
        // MakeVRButtonOnce.
        _handlersAdded = true;
        auto add = [this](const engine::Ref<VRButton>& button, void (VRMovieList::*method)(const VRButton::Event&)) {
            if (VRButton* b = button.get())
                b->AddEventListener(Types::VRButtonEventType::Press, VRButton::Delegate::Bind(this, method));
        };
        add(next, &VRMovieList::NextPress);
        add(prev, &VRMovieList::PrevPress);
        add(categoryReturn, &VRMovieList::CategoryReturnPress);
        add(labelButton[0], &VRMovieList::ClearwardLabelPress);
        add(labelButton[1], &VRMovieList::FunLabelPress);
    }
    if (callback) callback();
}

// Gives null for a category outside the array, which callers treat as having no pages. The pointer
// leads to the member itself, so a rebuild changes what it shows.
const std::vector<MovieListPages::Page>* VRMovieList::Pages(MovieListCategoryID category) const {
    const int i = CategoryIndex(category);
    if (i < 0 || i >= static_cast<int>(_categorySortList.size())) return nullptr;
    return &_categorySortList[static_cast<size_t>(i)];
}

size_t VRMovieList::pageCount(MovieListCategoryID category) const {
    const auto* pages = Pages(category);
    return pages ? pages->size() : 0;
}

// Builds the given page but does not destroy the panels of the one before: it just empties the
// lists that refer to them. DestroyMovieMenu therefore has to run first, or the old panels stay in
// the scene with nothing here to find them by.
void VRMovieList::MakeMenuPanel(MovieListCategoryID category, int page) {
    if (!_hasMovieParamList) {
        // No catalogue: an empty page, the pager at -4 and +4 degrees.
        const float x = MovieListPages::BaseAngle(0);
        if (VRButton* b = prev.get()) SetPanelPosition(b->gameObject(), x - NAVI_POS_ANGLE);
        // The general formula further down with n = 0: 8 + 16 * (0 - 1) + 12 = 4.
        if (VRButton* b = next.get()) SetPanelPosition(b->gameObject(), x - PANEL_POS_ANGLE + NAVI_POS_ANGLE);
        SetPagerCollider(category, page);
        SetPagerAlpha(0);
        return;
    }
    const auto* pages = Pages(category);
    MovieListPages::Page indices;
    // A page number out of range leaves indices empty, which lays out an empty page.
    if (pages && page >= 0 && page < static_cast<int>(pages->size())) indices = (*pages)[static_cast<size_t>(page)];
    _menuBtnList.clear();
    _thumbs.clear();
    // With three entries x is -16: the thumbnails stand at -16, 0 and 16 degrees, the previous
    // button at -28 and the next button at 28.
    const float x = MovieListPages::BaseAngle(indices.size());
    auto* loader = Services::PrefabLoader::Init();
    for (size_t j = 0; j < indices.size(); ++j) {
        engine::GameObject* panel = loader->LoadPrefab(PANEL_TEMPLATE);
        if (!panel) {
            engine::Log::Error(engine::Fmt("Not get the template {0}", PANEL_TEMPLATE));
            // The slot stays empty. Angles come from j, so the other thumbnails keep their places.
            continue;
        }
        if (engine::GameObject* parent = _menuPanels.get()) panel->transform().SetParent(&parent->transform(), false);
        SetPanelPosition(*panel, x + PANEL_POS_ANGLE * static_cast<float>(j));
        MakeVRButtonOnce(*panel, indices[j]);
    }
    const float n = static_cast<float>(indices.size());
    if (VRButton* b = prev.get()) SetPanelPosition(b->gameObject(), x - NAVI_POS_ANGLE);
    if (VRButton* b = next.get()) SetPanelPosition(b->gameObject(), x + PANEL_POS_ANGLE * (n - 1) + NAVI_POS_ANGLE);
    SetPagerCollider(category, page);
    SetPagerAlpha(0);
}

// Expects the VRButton on the panel's first child and, optionally, the title text on the second.
// On false the panel has been entered in neither _thumbs nor _menuBtnList.
bool VRMovieList::MakeVRButtonOnce(engine::GameObject& panel, int index) {
    auto* children = panel.GetComponent<ObjectChildren>();
    VRButton* button = nullptr;
    if (children && !children->children.empty()) {
        if (engine::GameObject* first = children->children[0].get()) button = first->GetComponent<VRButton>();
    }
    if (!children || children->children.empty()) {
        engine::Log::Error("Not get component UI.Objectchildrenren from MoviePanel");
        return false;
    }
    if (!_hasMovieParamList || index < 0 || index >= static_cast<int>(_movieParamList.size())) {
        engine::Log::Error("Not movie param list");
        return false;
    }
    if (!button) {
        engine::Log::Error("Not get component UI.VRButton from MoviePanel");
        return false;
    }
    const Models::MovieParams& entry = _movieParamList[static_cast<size_t>(index)];
    button->setColliderEnabled(false);
    button->AddEventListener(Types::VRButtonEventType::Press, VRButton::Delegate::Bind(this, &VRMovieList::PressMovie));
    // All thumbnails share one press handler, which finds the movie by this index.
    button->setIndex(index);
    button->setAlpha(0);
    button->setRenderEnabled(false);

    if (engine::Renderer* r = button->targetRenderer()) {
        const auto& m = r->material();
        m->SetTexture("_MainTex", ThumbnailFor(entry));
        m->SetColor("_FrameColor", Services::AppUtils::GetCategoryColor(entry.categoryID()));
        // Decided when the page is built, so a thumbnail keeps its mark until it is built again.
        m->SetFloat("_NewFlag", MovieListPages::IsNew(entry.date, Now()) ? 1.0f : 0.0f);
    }

    Thumb thumb;
    thumb.button = button;
    thumb.panel = &panel;
    if (children->children.size() > 1) {
        if (engine::GameObject* t = children->children[1].get()) {
            if (auto* text = t->GetComponent<engine::TextMesh>()) {
                text->text = MovieListPages::WrapTitle(entry.title);
                thumb.title = text;
                // The template's colour is kept because fades multiply its alpha: a title of alpha
                // 0.8 at a fade value of 0.5 is drawn at 0.4.
                thumb.titleColour = text->color;
                text->color = text->color.WithAlpha(0);
                text->setEnabled(false);
            }
        }
    }
    _thumbs.push_back(thumb);
    _menuBtnList.push_back(button);
    return true;
}

std::shared_ptr<engine::Texture2D> VRMovieList::ThumbnailFor(const Models::MovieParams& entry) {
    std::optional<std::string> path;
    if (auto* loader = _listLoader.get()) path = loader->GetThumbPath(engine::files::FileName(entry.thumbPath()));
    const std::string key = path.value_or(std::string());
    // An empty key means no path was resolved; such entries bypass the cache, as they would
    // otherwise share one slot.
    if (auto it = _thumbCache.find(key); !key.empty() && it != _thumbCache.end()) return it->second;
    std::shared_ptr<engine::Texture2D> texture;
    if (path && engine::files::FileExists(*path)) {
        texture = Services::Utils::TextureLoader(*path);
        // A file that holds no picture stays the loader's empty 2x2 texture.
        if (texture && texture->width() <= 2 && texture->height() <= 2) texture = nullptr;
    } else {
        engine::Log::Warning(engine::Fmt("thumbnail of \"{0}\" is missing", entry.thumbPath()));
    }
    if (!texture) texture = standInThumbnail ? standInThumbnail : engine::Texture2D::Create(2, 2, engine::Color(0.5f, 0.5f, 0.5f, 1));
    if (!key.empty()) _thumbCache[key] = texture;
    return texture;
}

int64_t VRMovieList::Now() const {
    // A clock set from outside replaces the system time. It has to count in seconds since 1970,
    // like the entry dates it is compared with.
    if (clock) return clock();
    return Services::Utils::FromDateTime(Services::Utils::Clock::now());
}

void VRMovieList::SetPagerCollider(MovieListCategoryID category, int page) {
    // Signed on purpose of the comparison below: with no pages, pages - 1 is -1 and next stays
    // off, where an unsigned count would wrap to a huge number. With three pages, page 0 offers
    // next, page 1 both buttons and page 2 previous.
    const int pages = static_cast<int>(pageCount(category));
    if (VRButton* b = prev.get()) {
        b->setRenderEnabled(page != 0);
        b->setColliderEnabled(page != 0);
    }
    if (VRButton* b = next.get()) {
        b->setRenderEnabled(page < pages - 1);
        b->setColliderEnabled(page < pages - 1);
    }
}

void VRMovieList::DestroyMovieMenu() {
    for (const Thumb& t : _thumbs) {
        if (engine::GameObject* panel = t.panel.get()) world().Destroy(panel);
    }
    _thumbs.clear();
    _menuBtnList.clear();
}

// --- element switches ---

void VRMovieList::SetThumbsAlpha(float alpha) {
    for (const Thumb& t : _thumbs) {
        if (VRButton* b = t.button.get()) b->setAlpha(alpha);
        if (engine::TextMesh* text = t.title.get()) text->color = t.titleColour.WithAlpha(t.titleColour.a * alpha);
    }
}

void VRMovieList::SetThumbsRender(bool on) {
    for (const Thumb& t : _thumbs) {
        if (VRButton* b = t.button.get()) b->setRenderEnabled(on);
        if (engine::TextMesh* text = t.title.get()) text->setEnabled(on);
    }
}

void VRMovieList::SetThumbsCollider(bool on) {
    for (const Thumb& t : _thumbs) {
        if (VRButton* b = t.button.get()) b->setColliderEnabled(on);
    }
}

// Changes alpha alone; whether a pager button is drawn or can be pressed is decided in
// SetPagerCollider.
void VRMovieList::SetPagerAlpha(float alpha) {
    if (VRButton* b = prev.get()) b->setAlpha(alpha);
    if (VRButton* b = next.get()) b->setAlpha(alpha);
}

// Uses the collider state as the record of whether there is a page to go to. Call it while the
// colliders still stand as SetPagerCollider left them; once they are switched off, it hides both
// buttons.
void VRMovieList::SyncPagerRender() {
    if (VRButton* b = prev.get()) b->setRenderEnabled(b->colliderEnabled());
    if (VRButton* b = next.get()) b->setRenderEnabled(b->colliderEnabled());
}

void VRMovieList::SetLabelButtonsCollider(bool on) {
    for (const auto& l : labelButton) {
        if (VRButton* b = l.get()) b->setColliderEnabled(on);
    }
}

void VRMovieList::SetStageButtons(bool on) {
    if (setStageButtonsEnabled) setStageButtonsEnabled(on);
}

void VRMovieList::SetDropStep(float v) {
    // At v = 0 the list hangs 2 units above BASE_Y, at 0.5 it is 1 unit above with half its alpha,
    // and at 1 it rests at BASE_Y.
    if (engine::GameObject* parent = _menuParent.get()) parent->transform().setPosition({0, 2.0f - 2.0f * v + BASE_Y, 0});
    SetThumbsAlpha(v);
    if (VRPanel* panel = _labelPanel.get()) panel->setAlpha(v);
    SetPagerAlpha(v);
    if (VRButton* b = categoryReturn.get()) b->setAlpha(v);
}

// --- the movie press ---

void VRMovieList::PressMovie(const VRButton::Event& e) {
    auto* button = dynamic_cast<VRButton*>(e.target);
    if (!button) {
        engine::Log::Error("failed to cast");
        return;
    }
    const int index = button->index();
    // The entry must be one of the page shown, pressed through one of its buttons.
    const bool ownButton = std::any_of(_menuBtnList.begin(), _menuBtnList.end(),
                                       [button](const engine::Ref<VRButton>& b) { return b.get() == button; });
    const auto* pages = Pages(_activeCategory);
    // An index can be valid in the catalogue and still belong to another page or category, so the
    // page itself is searched. The range test on _pageCurrent has to stand before the lookup,
    // which relies on it.
    const bool onPage = ownButton && pages && _pageCurrent >= 0 && _pageCurrent < static_cast<int>(pages->size()) &&
                        std::ranges::find((*pages)[static_cast<size_t>(_pageCurrent)], index) !=
                            (*pages)[static_cast<size_t>(_pageCurrent)].end();
    if (!_hasMovieParamList || index < 0 || index >= static_cast<int>(_movieParamList.size()) || !onPage) {
        engine::Log::Warning(engine::Fmt("Press : {0} is not on the page; ignored", index));
        return;
    }
    // Comes after the page check, so a press on a valid entry is still dropped while the list is
    // moving or not shown.
    if (_transition || !_shown) {
        engine::Log::Info(engine::Fmt("Press : {0} ignored while the list is not shown", index));
        return;
    }
    engine::Log::Info(engine::Fmt("Press : {0}", index));
    // Without a handler the press ends with the log line above.
    if (_pressedHandler) _pressedHandler(_movieParamList[static_cast<size_t>(index)]);
}

}  // namespace UI
