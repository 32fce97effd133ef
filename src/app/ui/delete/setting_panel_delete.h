#pragma once
// The delete page of the touch settings view: the stored movies as a row of thumbnail buttons,
// six to a page, with previous and next. A touched thumbnail asks for confirmation; on OK the
// movie leaves the store at once, its button drops with a bounce and fades out, the buttons after
// it slide one place to the left, and "delete_complete" shows for a while. A companion on the
// page's object: it follows the page's Panel (alpha, render switch) and choice panel (OnShow,
// OnHide, ChangeEnabled).
//
// Each thumbnail is made from the template "Prefabs/DeleteThumbnail" (its rectangle, place of the
// first thumbnail in the row, framed picture material and button), as the movie list makes its
// panels; the page gives it its picture, frame colour and place.
//
// Buttons are tracked by handle, not by position: the lists are brought up to date at the
// confirmation itself, so a second confirmation while an animation runs still deletes the movie
// whose thumbnail was touched.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/event_dispatcher.h"
#include "app/core/interfaces/ui_event_type.h"
#include "app/records/types.h"
#include "app/ui/delete/delete_page_model.h"
#include "app/ui/panels/panel.h"
#include "app/ui/panels/panel_event_type.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/texture2d.h"
#include "engine/ui2d/button.h"
#include "engine/ui2d/graphic.h"

namespace UI {

class SettingPanelDelete : public engine::Component {
  public:
    static constexpr float BUTTON_WIDTH = 308;
    static constexpr float BUTTON_MARGIN = 24;
    static constexpr float kButtonStep = BUTTON_WIDTH + BUTTON_MARGIN;
    static constexpr int PAGE_BUTTON_NUM = DeletePageModel::kPageSize;
    static constexpr float kPageWidth = kButtonStep * PAGE_BUTTON_NUM;
    // Loaded once per stored movie; the first is named "Thumb", the next "Thumb1", "Thumb2"...
    static constexpr const char* kThumbnailTemplate = "DeleteThumbnail";

    // Set when the template is built.
    engine::Ref<engine::GameObject> buttons;  // container of the thumbnail buttons
    engine::Ref<engine::Button> btnPrev;
    engine::Ref<engine::Button> btnNext;
    engine::Ref<engine::Text> deleteMsg;
    std::string buttonShader;  // shader of the per-category thumbnail materials
    // Shown on a thumbnail whose picture is gone (the cache folder may have been cleared).
    std::shared_ptr<engine::Texture2D> missingThumb;
    // The page buttons' "disabled" tint alpha.
    float disabledAlpha = 0.35f;

    bool buttonEnabled() const { return _buttonEnabled; }
    void setButtonEnabled(bool enabled);

    int page() const { return _model.page(); }
    // The live buttons in store order (deleted ones leave at the confirmation).
    std::vector<engine::Button*> buttonList() const;
    // Creation position -> current store position; -1 once deleted.
    const std::vector<int>& indexList() const { return _model.indexList(); }
    bool messageShown() const { return _showFlag; }
    // Whether the thumbnail at this store position has its picture (or the stand-in) yet.
    bool pictured(size_t position) const {
        return position < _buttonList.size() && _buttonList[position].pictured;
    }
    double fadeOutTime() const { return _fadeOutTime; }

    // A thumbnail pressed (n its creation position): asks, and deletes on OK.
    void PressButton(int n);
    // Next (+1) or previous (-1) page.
    void PageAnimation(int direction);
    // The OK of the confirmation for the thumbnail created at n: the movie leaves the store and
    // the lists at once, the animation follows. A thumbnail already deleted deletes nothing.
    void DeleteMovie(int created);

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    struct Entry {
        engine::Ref<engine::Button> button;
        int created = 0;    // creation position
        std::string thumb;  // the stored movie's thumbnail, read when it first comes into view
        bool pictured = false;
    };

    void MakeButton();
    engine::Button* MakeThumbnail(int i);
    void InitButtons();
    // Reads the pictures of the thumbnails at store positions [head, head + a page) that have
    // none yet: a page's pictures are decoded when it comes into view, not all on arrival.
    void LoadPictures(int head);
    void LoadPicture(Entry& entry);
    void ChangeAlpha(const Services::EventDispatcher<PanelEventType>::Event& e);
    void ChangeEnabled(const Services::EventDispatcher<PanelEventType>::Event& e);
    void SettingPanelChangeEnabled(const Services::EventDispatcher<UI::EventType>::Event& e);
    void SettingPanelOnShow(const Services::EventDispatcher<UI::EventType>::Event& e);
    void SettingPanelOnHide(const Services::EventDispatcher<UI::EventType>::Event& e);
    void ListShorten(const engine::Ref<engine::Button>& gone,
                     const std::vector<engine::Ref<engine::Button>>& after);
    void ShowDeleteMessage();
    void HideDeleteMessage();
    void SetNavigationAlpha(engine::Button* button, float alpha);
    bool OnCurrentPage(size_t position) const { return _model.OnPage(position); }
    float ButtonX(size_t position) const {
        return _x0 + kButtonStep * static_cast<float>(position);
    }

    engine::Ref<Panel> _panel;
    engine::Ref<Services::EventDispatcher<UI::EventType>> _choice;
    std::map<Types::MovieListCategoryID, std::shared_ptr<engine::Material>> _materials;
    std::vector<Entry> _buttonList;  // in store order, as the model counts them
    DeletePageModel _model;
    engine::Vec3 _initPosition{0};
    engine::Vec3 _basePosition{0};
    float _x0 = 0;
    double _fadeOutTime = 0;
    bool _showFlag = false;
    bool _buttonEnabled = false;
    bool _enabledOnce = false;
};

}  // namespace UI
