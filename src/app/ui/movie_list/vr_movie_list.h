#pragma once
// The catalogue browser of the menu: one page of at most six thumbnails on an arc in front of the
// viewer, pager buttons at the arc's ends, two category labels that filter the list and a return
// button that clears the filter. A pressed thumbnail's entry goes to the menu's press handler.
//
// One transition (drop in, raise out, page feed, category change) runs at a time: a page or
// filter press that arrives while one runs is ignored; a drop or raise asked by the menu waits
// for it and then runs, so the menu's callback always comes. Every control that a transition
// would conflict with stays off until the tween that moves it has ended, and the tween steps
// reach the thumbnails only through handles, so a destroyed page is never written.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/camera/gaze_buttons/vr_button.h"
#include "app/content/movie_list_loader.h"
#include "app/records/movie_params.h"
#include "app/records/types.h"
#include "app/ui/movie_list/movie_list_pages.h"
#include "app/ui/movie_list/thumbnail_textures.h"
#include "app/ui/panels/vr_panel.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/tasks.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace UI {

class VRMovieList : public engine::Component {
  public:
    static constexpr int MAX_BLOCKITEM_NUM = MovieListPages::MAX_BLOCKITEM_NUM;
    static constexpr float PANEL_POS_ANGLE = MovieListPages::PANEL_POS_ANGLE;
    static constexpr float NAVI_POS_ANGLE = MovieListPages::NAVI_POS_ANGLE;
    static constexpr float BASE_Y = 2.5f;
    static constexpr int64_t DAYSECONDS = MovieListPages::DAYSECONDS;
    static constexpr const char* kPanelTemplate = "VRMoviePanel";
    static constexpr const char* kParentName = "MoviePanelParent";
    static constexpr const char* kPanelsName = "menu_panels";

    using Callback = std::function<void()>;
    using PressMovieHandler = std::function<void(const Models::MovieParams&)>;

    // --- set on the template ---
    engine::Ref<engine::GameObject> labelContainer;  // carries a VRPanel
    engine::Ref<engine::GameObject> navigations;
    engine::Ref<VRButton> next, prev, categoryReturn;
    std::array<engine::Ref<VRButton>, 2> labelButton;  // [0] Clearward, [1] Fun
    std::array<std::shared_ptr<engine::Sprite>, 2> labelDefaultSprites, labelsActiveSprites;
    // Shown for a thumbnail whose file is missing or holds no picture.
    std::shared_ptr<engine::Texture2D> standInThumbnail;

    // --- set by the menu ---
    // Switches the stage's three buttons (the drop and the raise switch them off).
    std::function<void(bool)> setStageButtonsEnabled;
    // Closes the stage's settings and tutorial labels (at the start of the raise).
    std::function<void()> closeStageLabels;
    // Seconds since 1970 (UTC) for the "new" rule; the system clock when not set.
    std::function<int64_t()> clock;

    void SetPressMovieHandler(PressMovieHandler handler) { _pressedHandler = std::move(handler); }
    // Builds the list from the loader's last catalogue; callback (when given) at the end.
    void InitMenuObjects(Services::MovieListLoader* loader, Callback callback = nullptr);
    // Show and hide the list (1 s each); the callback runs when it has finished.
    void DropMenuAnimation(Callback callback = nullptr);
    void UpMenuAnimation(Callback callback = nullptr);
    Services::MovieListLoader* listLoader() const { return _listLoader.get(); }

    // The presses, as the buttons deliver them.
    void NextPress(const VRButton::Event& e);
    void PrevPress(const VRButton::Event& e);
    void CategoryReturnPress(const VRButton::Event& e);
    void ClearwardLabelPress(const VRButton::Event& e);
    void FunLabelPress(const VRButton::Event& e);
    void PressMovie(const VRButton::Event& e);

    // --- state, for the menu and tests ---
    Types::MovieListCategoryID activeCategory() const { return _activeCategory; }
    int pageCurrent() const { return _pageCurrent; }
    size_t pageCount(Types::MovieListCategoryID category) const;
    bool hasMovieParamList() const { return _hasMovieParamList; }
    const std::vector<Models::MovieParams>& movieParamList() const {
        static const std::vector<Models::MovieParams> kNone;
        return _entries ? *_entries : kNone;
    }
    const std::vector<engine::Ref<VRButton>>& menuBtnList() const { return _menuBtnList; }
    engine::GameObject* menuParent() const { return _menuParent.get(); }
    engine::GameObject* menuPanels() const { return _menuPanels.get(); }
    bool transitionRunning() const { return _transition; }
    bool shown() const { return _shown; }
    VRPanel* labelPanel() const { return _labelPanel.get(); }
    // The decoded thumbnails kept (the page shown, its neighbours, and what the bound leaves).
    const ThumbnailTextures& thumbnailTextures() const { return _textures; }
    void setThumbnailTextureBytes(int64_t bytes) { _textures.setCapacity(bytes); }
    // Thumbnails being read and decoded, or fetched first.
    size_t thumbnailsLoading() const { return _loading.size(); }

    // Where a panel stands on the arc at angle (degrees), in its parent's frame.
    static void SetPanelPosition(engine::GameObject& obj, float angle);

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    struct Thumb {
        engine::Ref<VRButton> button;
        engine::Ref<engine::GameObject> panel;
        engine::Ref<engine::TextMesh> title;
        engine::Color titleColour;
        std::string thumbPath;  // the stored thumbnail's path; empty when its name is refused
    };
    // A thumbnail on its way: read and decoded on a worker, or fetched first when missing.
    struct Decoded {
        bool missing = false;
        std::shared_ptr<engine::Texture2D> texture;  // null when the file holds no picture
    };
    struct Loading {
        int index = 0;         // its entry
        bool fetched = false;  // the file was fetched for this load
        bool fetching = false;
        engine::Task<Decoded> decode;
    };

    void MakeMenuPanel(Types::MovieListCategoryID category, int page);
    bool MakeVRButtonOnce(engine::GameObject& panel, int index);
    std::optional<std::string> ThumbPathOf(const Models::MovieParams& entry) const;
    // The decoded thumbnail when kept, else the stand-in (and the thumbnail is loaded).
    std::shared_ptr<engine::Texture2D> ThumbnailFor(int index, bool urgent);
    void LoadThumbnail(int index, const std::string& path, bool urgent, bool fetched);
    void ThumbnailArrived(const std::string& path,
                          const std::shared_ptr<engine::Texture2D>& texture);
    // Holds the textures of the page shown and its neighbours, and loads the neighbours'.
    void HoldPages(Types::MovieListCategoryID category, int page);
    std::shared_ptr<engine::Texture2D> StandIn();
    void SetPagerCollider(Types::MovieListCategoryID category, int page);
    void DestroyMovieMenu();
    void SetCategoryLabels();
    void ChangeCategory(Types::MovieListCategoryID category);
    void PageFeed(bool next);
    void PageDrop(Callback callback);
    void PageUp(Callback callback);
    void PageFeedOut(bool next, Callback callback);
    void PageFeedIn(bool next, Callback callback);
    void StartDrop(Callback callback);
    void StartUp(Callback callback);

    // Transitions: one at a time; a drop or raise asked meanwhile waits.
    bool BeginTransition(const char* what);
    void EndTransition();

    void SetThumbsAlpha(float alpha);
    void SetThumbsRender(bool on);
    void SetThumbsCollider(bool on);
    void SetPagerAlpha(float alpha);
    void SyncPagerRender();
    void SetLabelButtonsCollider(bool on);
    // The pager's previous and next buttons together.
    void SetPagerButtonsCollider(bool on);
    // Nothing in the list takes a press: thumbnails, labels, pager and the return button.
    void LockControls();
    void SetDropStep(float v);
    void SetStageButtons(bool on);
    int64_t Now() const;
    const std::vector<MovieListPages::Page>* Pages(Types::MovieListCategoryID category) const;

    engine::Ref<Services::MovieListLoader> _listLoader;
    // The catalogue's entries newest first, shared with the loader that made them.
    std::shared_ptr<const std::vector<Models::MovieParams>> _entries;
    bool _hasMovieParamList = false;
    std::array<std::vector<MovieListPages::Page>, 3> _categorySortList;
    Types::MovieListCategoryID _activeCategory = Types::MovieListCategoryID::All;
    int _pageCurrent = 0;
    engine::Ref<engine::GameObject> _menuParent;
    engine::Ref<engine::GameObject> _menuPanels;
    engine::Ref<VRPanel> _labelPanel;
    std::vector<engine::Ref<VRButton>> _menuBtnList;
    std::vector<Thumb> _thumbs;
    PressMovieHandler _pressedHandler;
    ThumbnailTextures _textures;
    std::unordered_map<std::string, Loading> _loading;  // by thumbnail path
    std::shared_ptr<engine::Texture2D> _grey;

    bool _transition = false;
    bool _shown = false;
    std::vector<Callback> _waiting;  // drops and raises asked during a transition
    bool _handlersAdded = false;
};

}  // namespace UI
