#include "app/ui/movie_list/vr_movie_list.h"

#include <algorithm>
#include <unordered_set>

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
int CategoryIndex(MovieListCategoryID c) {
    return static_cast<int>(c);
}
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
    auto remove = [this](const engine::Ref<VRButton>& button,
                         void (VRMovieList::*method)(const VRButton::Event&)) {
        if (VRButton* b = button.get())
            b->RemoveEventListener(Types::VRButtonEventType::Press,
                                   VRButton::Delegate::Bind(this, method));
    };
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

void VRMovieList::InitMenuObjects(Services::MovieListLoader* loader, Callback callback) {
    _listLoader = loader;
    if (!loader || !loader->loaded()) {
        engine::Log::Warning("MovieListLoader is uninited");
        _hasMovieParamList = false;
        _entries.reset();
    } else {
        // The load made the newest-first copy on a worker; a catalogue of thousands of movies
        // would take the frame several milliseconds to copy and sort.
        _entries = loader->newestFirst();
        if (!_entries)
            _entries = std::make_shared<const std::vector<Models::MovieParams>>(
                MovieListPages::NewestFirst(loader->lastLoadList().movieList()));
        _hasMovieParamList = true;
    }
    for (MovieListCategoryID c :
         {MovieListCategoryID::All, MovieListCategoryID::Clearward, MovieListCategoryID::Fun}) {
        auto& pages = _categorySortList[static_cast<size_t>(CategoryIndex(c))];
        pages.clear();
        if (!_hasMovieParamList) {
            engine::Log::Warning("_movieParamList is uninited");
            continue;
        }
        pages = MovieListPages::MakeSortedMovieList(movieParamList(), c);
    }

    // A rebuilt list starts from a clean page under a new parent.
    DestroyMovieMenu();
    engine::World& w = world();
    engine::GameObject* previousParent = _menuParent.get();
    engine::GameObject* parent = w.CreateObject(kParentName, &transform());
    _menuParent = parent;
    if (engine::GameObject* labels = labelContainer.get()) {
        labels->transform().SetParent(&parent->transform(), false);
        _labelPanel = labels->GetComponent<VRPanel>();
        if (VRPanel* panel = _labelPanel.get()) panel->setRenderEnabled(false);
    }
    if (engine::GameObject* nav = navigations.get())
        nav->transform().SetParent(&parent->transform(), false);
    if (previousParent) w.Destroy(previousParent);
    _menuPanels = w.CreateObject(kPanelsName, &parent->transform());
    parent->transform().setPosition({0, BASE_Y, 0});

    if (engine::GameObject* labels = labelContainer.get()) {
        if (loader && loader->loaded())
            labels->SetActive(
                MovieListPages::HasSeveralCategories(loader->lastLoadList().movieList()));
    }

    // A (re)built list shows the first page of all categories.
    _activeCategory = MovieListCategoryID::All;
    _pageCurrent = 0;
    for (size_t i = 0; i < labelButton.size(); ++i) {
        VRButton* b = labelButton[i].get();
        if (engine::SpriteRenderer* sprite = b ? b->spriteRenderer() : nullptr)
            sprite->sprite = labelDefaultSprites[i];
    }
    MakeMenuPanel(MovieListCategoryID::All, 0);
    SetThumbsCollider(false);

    if (!_handlersAdded) {
        _handlersAdded = true;
        auto add = [this](const engine::Ref<VRButton>& button,
                          void (VRMovieList::*method)(const VRButton::Event&)) {
            if (VRButton* b = button.get())
                b->AddEventListener(Types::VRButtonEventType::Press,
                                    VRButton::Delegate::Bind(this, method));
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

void VRMovieList::MakeMenuPanel(MovieListCategoryID category, int page) {
    if (!_hasMovieParamList) {
        // No catalogue: an empty page, the pager at -4 and +4 degrees.
        const float x = MovieListPages::BaseAngle(0);
        if (VRButton* b = prev.get()) SetPanelPosition(b->gameObject(), x - NAVI_POS_ANGLE);
        if (VRButton* b = next.get())
            SetPanelPosition(b->gameObject(), x - PANEL_POS_ANGLE + NAVI_POS_ANGLE);
        SetPagerCollider(category, page);
        SetPagerAlpha(0);
        return;
    }
    const auto* pages = Pages(category);
    MovieListPages::Page indices;
    if (pages && page >= 0 && page < static_cast<int>(pages->size()))
        indices = (*pages)[static_cast<size_t>(page)];
    _menuBtnList.clear();
    _thumbs.clear();
    const float x = MovieListPages::BaseAngle(indices.size());
    auto* loader = Services::PrefabLoader::Init();
    for (size_t j = 0; j < indices.size(); ++j) {
        engine::GameObject* panel = loader->LoadPrefab(kPanelTemplate);
        if (!panel) {
            engine::Log::Error(engine::Fmt("Not get the template {0}", kPanelTemplate));
            continue;
        }
        if (engine::GameObject* parent = _menuPanels.get())
            panel->transform().SetParent(&parent->transform(), false);
        SetPanelPosition(*panel, x + PANEL_POS_ANGLE * static_cast<float>(j));
        MakeVRButtonOnce(*panel, indices[j]);
    }
    const float n = static_cast<float>(indices.size());
    if (VRButton* b = prev.get()) SetPanelPosition(b->gameObject(), x - NAVI_POS_ANGLE);
    if (VRButton* b = next.get())
        SetPanelPosition(b->gameObject(), x + PANEL_POS_ANGLE * (n - 1) + NAVI_POS_ANGLE);
    SetPagerCollider(category, page);
    SetPagerAlpha(0);
    HoldPages(category, page);
}

bool VRMovieList::MakeVRButtonOnce(engine::GameObject& panel, int index) {
    auto* children = panel.GetComponent<ObjectChildren>();
    VRButton* button = nullptr;
    if (children && !children->children.empty()) {
        if (engine::GameObject* first = children->children[0].get())
            button = first->GetComponent<VRButton>();
    }
    if (!children || children->children.empty()) {
        engine::Log::Error("Not get component UI.Objectchildrenren from MoviePanel");
        return false;
    }
    if (!_hasMovieParamList || index < 0 || index >= static_cast<int>(movieParamList().size())) {
        engine::Log::Error("Not movie param list");
        return false;
    }
    if (!button) {
        engine::Log::Error("Not get component UI.VRButton from MoviePanel");
        return false;
    }
    const Models::MovieParams& entry = movieParamList()[static_cast<size_t>(index)];
    button->setColliderEnabled(false);
    button->AddEventListener(Types::VRButtonEventType::Press,
                             VRButton::Delegate::Bind(this, &VRMovieList::PressMovie));
    button->setIndex(index);
    button->setAlpha(0);
    button->setRenderEnabled(false);

    if (engine::Renderer* r = button->targetRenderer()) {
        const auto& m = r->material();
        m->SetTexture("_MainTex", ThumbnailFor(index, true));
        m->SetColor("_FrameColor", Services::AppUtils::GetCategoryColor(entry.categoryID()));
        m->SetFloat("_NewFlag", MovieListPages::IsNew(entry.date, Now()) ? 1.0f : 0.0f);
    }

    Thumb thumb;
    thumb.button = button;
    thumb.panel = &panel;
    thumb.thumbPath = ThumbPathOf(entry).value_or(std::string());
    if (children->children.size() > 1) {
        if (engine::GameObject* t = children->children[1].get()) {
            if (auto* text = t->GetComponent<engine::TextMesh>()) {
                text->text = MovieListPages::WrapTitle(entry.title);
                thumb.title = text;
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

// --- thumbnails ---
// A page shows what is decoded already and stand-ins for the rest; each thumbnail is read and
// decoded on a worker (fetched first when the folder lacks it) and put on its button when it
// arrives. Only the pages near the one shown keep their textures for sure.

std::optional<std::string> VRMovieList::ThumbPathOf(const Models::MovieParams& entry) const {
    if (auto* loader = _listLoader.get())
        return loader->GetThumbPath(engine::files::FileName(entry.thumbPath()));
    return std::nullopt;
}

std::shared_ptr<engine::Texture2D> VRMovieList::StandIn() {
    if (standInThumbnail) return standInThumbnail;
    if (!_grey) _grey = engine::Texture2D::Create(2, 2, engine::Color(0.5f, 0.5f, 0.5f, 1));
    return _grey;
}

std::shared_ptr<engine::Texture2D> VRMovieList::ThumbnailFor(int index, bool urgent) {
    const Models::MovieParams& entry = movieParamList()[static_cast<size_t>(index)];
    std::optional<std::string> path = ThumbPathOf(entry);
    if (!path) {
        engine::Log::Warning(engine::Fmt("thumbnail of \"{0}\" is missing", entry.thumbPath()));
        return StandIn();
    }
    if (auto texture = _textures.Find(*path)) {
        if (urgent) {
            if (auto* loader = _listLoader.get()) loader->ThumbnailUsed(entry);
        }
        return texture;
    }
    LoadThumbnail(index, *path, urgent, false);
    return StandIn();
}

void VRMovieList::LoadThumbnail(int index, const std::string& path, bool urgent, bool fetched) {
    if (_loading.contains(path) && !fetched) return;
    Loading& loading = _loading[path];
    loading.index = index;
    loading.fetched = fetched;
    loading.fetching = false;
    (void)urgent;  // the decode itself is short; only fetches wait their turn
    loading.decode = engine::Tasks::Run([path] {
        Decoded out;
        auto bytes = engine::files::ReadBytes(path);
        if (!bytes) {
            out.missing = true;
            return out;
        }
        out.texture = engine::Texture2D::LoadImage(bytes.value(), engine::files::FileName(path));
        return out;
    });
}

void VRMovieList::Update() {
    if (_loading.empty()) return;
    std::vector<std::pair<std::string, std::shared_ptr<engine::Texture2D>>> arrived;
    for (auto it = _loading.begin(); it != _loading.end();) {
        Loading& loading = it->second;
        if (loading.fetching || !loading.decode.IsCompleted()) {
            ++it;
            continue;
        }
        const Decoded decoded =
            loading.decode.result() ? *loading.decode.result() : Decoded{true, nullptr};
        const int index = loading.index;
        const bool known =
            _hasMovieParamList && index >= 0 && index < static_cast<int>(movieParamList().size());
        Services::MovieListLoader* loader = _listLoader.get();
        if (decoded.missing && !loading.fetched && loader && known) {
            // Not in the folder: fetched first, before the neighbours when it is on the page shown.
            loading.fetching = true;
            const bool urgent = _textures.Holds(it->first) &&
                                std::any_of(_thumbs.begin(), _thumbs.end(), [&](const Thumb& t) {
                                    return t.thumbPath == it->first;
                                });
            engine::Ref<VRMovieList> self(this);
            loader->FetchThumbnail(
                movieParamList()[static_cast<size_t>(index)],
                [self, path = it->first, index](bool fetched) {
                    VRMovieList* list = self.get();
                    if (!list) return;
                    // May come at once, while Update walks the loads: only flags change here.
                    auto found = list->_loading.find(path);
                    if (found == list->_loading.end()) return;
                    if (fetched) {
                        list->LoadThumbnail(index, path, false, true);
                    } else {
                        found->second.fetching = false;
                        found->second.fetched = true;  // nothing more to try: ends as missing
                    }
                },
                urgent);
            ++it;
            continue;
        }
        if (decoded.missing) {
            if (known)
                engine::Log::Warning(
                    engine::Fmt("thumbnail of \"{0}\" is missing",
                                movieParamList()[static_cast<size_t>(index)].thumbPath()));
        } else if (!decoded.texture) {
            engine::Log::Warning(engine::Fmt("thumbnail \"{0}\" holds no picture", it->first));
        } else {
            arrived.emplace_back(it->first, decoded.texture);
        }
        it = _loading.erase(it);
    }
    for (const auto& [path, texture] : arrived) ThumbnailArrived(path, texture);
}

void VRMovieList::ThumbnailArrived(const std::string& path,
                                   const std::shared_ptr<engine::Texture2D>& texture) {
    _textures.Put(path, texture);
    for (const Thumb& t : _thumbs) {
        if (t.thumbPath != path) continue;
        VRButton* b = t.button.get();
        if (engine::Renderer* r = b ? b->targetRenderer() : nullptr)
            r->material()->SetTexture("_MainTex", texture);
    }
}

void VRMovieList::HoldPages(MovieListCategoryID category, int page) {
    const auto* pages = Pages(category);
    if (!pages || !_hasMovieParamList) return;
    std::unordered_set<std::string> held;
    std::vector<std::pair<int, std::string>> neighbours;
    for (int p : {page, page - 1, page + 1}) {
        if (p < 0 || p >= static_cast<int>(pages->size())) continue;
        for (int index : (*pages)[static_cast<size_t>(p)]) {
            if (index < 0 || index >= static_cast<int>(movieParamList().size())) continue;
            auto path = ThumbPathOf(movieParamList()[static_cast<size_t>(index)]);
            if (!path) continue;
            held.insert(*path);
            if (p != page) neighbours.emplace_back(index, std::move(*path));
        }
    }
    _textures.Hold(std::move(held));
    // The neighbours are made ready while the page is looked at, so a page feed shows pictures.
    for (const auto& [index, path] : neighbours) {
        if (!_textures.Find(path)) LoadThumbnail(index, path, false, false);
    }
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
        if (engine::TextMesh* text = t.title.get())
            text->color = t.titleColour.WithAlpha(t.titleColour.a * alpha);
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
    if (engine::GameObject* parent = _menuParent.get())
        parent->transform().setPosition({0, 2.0f - 2.0f * v + BASE_Y, 0});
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
    const bool ownButton =
        std::any_of(_menuBtnList.begin(), _menuBtnList.end(),
                    [button](const engine::Ref<VRButton>& b) { return b.get() == button; });
    const auto* pages = Pages(_activeCategory);
    const bool onPage = ownButton && pages && _pageCurrent >= 0 &&
                        _pageCurrent < static_cast<int>(pages->size()) &&
                        std::ranges::find((*pages)[static_cast<size_t>(_pageCurrent)], index) !=
                            (*pages)[static_cast<size_t>(_pageCurrent)].end();
    if (!_hasMovieParamList || index < 0 || index >= static_cast<int>(movieParamList().size()) ||
        !onPage) {
        engine::Log::Warning(engine::Fmt("Press : {0} is not on the page; ignored", index));
        return;
    }
    if (_transition || !_shown) {
        engine::Log::Info(engine::Fmt("Press : {0} ignored while the list is not shown", index));
        return;
    }
    engine::Log::Info(engine::Fmt("Press : {0}", index));
    if (_pressedHandler) _pressedHandler(movieParamList()[static_cast<size_t>(index)]);
}

}  // namespace UI
