/*
 * Fills a row with a thumbnail per stored movie, shows six at a time, and deletes the one pressed
 * after a confirmation. OnEnable wires the listeners and builds the row; page turns move the whole
 * row, while deletions move single buttons. A thumbnail keeps its creation number for life, and
 * _model turns that into the present store position, which is also its index in _buttonList.
 * Store, model and list must therefore be shortened together, as DeleteMovie does before any
 * animation. Tween and dialog callbacks run later, so they hold Refs and check them.
 */
#include "app/ui/delete/setting_panel_delete.h"

#include <algorithm>
#include <cstdio>

#include "app/content/movie_file_manager.h"
#include "app/content/movie_list_loader.h"
#include "app/core/prefab_loader.h"
#include "app/core/sound_service.h"
#include "app/core/utils.h"
#include "app/settings/lang_manager.h"
#include "app/ui/dialogs/message_box.h"
#include "app/ui/panels/ui_utils.h"
#include "app/ui/setting_menu/setting_menu_page.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"
#include "engine/ui2d/rect_transform.h"

namespace UI {
namespace {

constexpr float kPageTime = 0.5f;
constexpr float kDropTime = 0.25f;
constexpr float kDropDistance = 300;
constexpr float kSlideTime = 0.25f;
constexpr float kFadeTime = 0.25f;
constexpr float kMessageFadeTime = 0.25f;
// Counted from the start of the fade-in: 0.25 s fading in, 2.5 s in full, then 0.25 s fading out,
// 3 s in all.
constexpr float kMessageShownTime = 2.75f;

void Click() {
    Services::SoundService<Types::SoundType>::IPlay(Types::SoundType::Click);
}

std::string Text(const char* id) {
    if (auto* lang = Services::LangManager::Origin()) {
        if (auto text = lang->GetText(id, 0)) return *text;
    }
    return id;
}

std::string ColorText(const engine::Color& c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return buf;
}

void SetX(engine::GameObject& obj, float x) {
    engine::Vec3 p = obj.transform().localPosition();
    p.x = x;
    obj.transform().setLocalPosition(p);
}

}  // namespace

std::vector<engine::Button*> SettingPanelDelete::buttonList() const {
    std::vector<engine::Button*> out;
    for (const Entry& e : _buttonList) out.push_back(e.button.get());
    return out;
}

// The setup runs once: a second pass would register the listeners twice and build a second row
// over the first. Later showings are reset by SettingPanelOnShow instead. A missing page component
// is logged, but the row is still built and starts disabled.
void SettingPanelDelete::OnEnable() {
    if (_enabledOnce) return;
    _enabledOnce = true;
    _materials.clear();
    _buttonList.clear();

    _panel = Services::Utils::GetComponent<Panel>(&gameObject());
    if (Panel* panel = _panel.get()) {
        using D = Services::EventDispatcher<PanelEventType>::Delegate;
        panel->AddEventListener(PanelEventType::ChangeAlpha,
                                D::Bind(this, &SettingPanelDelete::ChangeAlpha));
        panel->AddEventListener(PanelEventType::ChangeEnabled,
                                D::Bind(this, &SettingPanelDelete::ChangeEnabled));
    }
    if (engine::GameObject* container = buttons.get()) {
        // The row's first place, to which InitButtons returns it; _basePosition is where the row
        // rests on the page in view and changes with every completed turn.
        _initPosition = container->transform().localPosition();
        _basePosition = _initPosition;
    }
    auto* page = gameObject().GetComponent<ISettingMenuPage>();
    _choice = page ? page->pageEvents() : nullptr;
    if (auto* choice = _choice.get()) {
        using D = Services::EventDispatcher<UI::EventType>::Delegate;
        choice->AddEventListener(UI::EventType::ChangeEnabled,
                                 D::Bind(this, &SettingPanelDelete::SettingPanelChangeEnabled));
        choice->AddEventListener(UI::EventType::OnShow,
                                 D::Bind(this, &SettingPanelDelete::SettingPanelOnShow));
        choice->AddEventListener(UI::EventType::OnHide,
                                 D::Bind(this, &SettingPanelDelete::SettingPanelOnHide));
    } else {
        engine::Log::Error("not add component");
    }

    // Has to come before InitButtons, which loads the first page's pictures and asks the model
    // whether a next page exists.
    MakeButton();

    engine::Ref<SettingPanelDelete> self(this);
    if (engine::Button* next = btnNext.get()) {
        next->onClick.AddListener([self] {
            Click();
            if (auto* p = self.get()) p->PageAnimation(+1);
        });
        UIUtils::SetVisibility(next, false);
    }
    if (engine::Button* prev = btnPrev.get()) {
        prev->onClick.AddListener([self] {
            Click();
            if (auto* p = self.get()) p->PageAnimation(-1);
        });
        UIUtils::SetVisibility(prev, false);
    }
    if (engine::Text* msg = deleteMsg.get()) msg->setEnabled(false);
    InitButtons();
    // The page may have been set up before this companion listened: take its state as it is.
    ChangeEnabled({PanelEventType::ChangeEnabled, nullptr});
    ChangeAlpha({PanelEventType::ChangeAlpha, nullptr});
    setButtonEnabled(page && page->buttonEnabled());
}

// Returns null when the row, the template or its Button component is missing; a copy without a
// Button is destroyed so it does not stay behind in the row. MakeButton stops at the first null.
engine::Button* SettingPanelDelete::MakeThumbnail(int i) {
    engine::GameObject* container = buttons.get();
    if (!container) return nullptr;
    engine::GameObject* obj = Services::PrefabLoader::Init()->LoadPrefab(kThumbnailTemplate);
    if (!obj) return nullptr;
    obj->setName(i == 0 ? std::string("Thumb") : engine::Fmt("Thumb{0}", i));
    obj->transform().SetParent(&container->transform(), false);
    auto* button = obj->GetComponent<engine::Button>();
    if (!button) world().Destroy(obj);
    return button;
}

// Builds the buttons in store order, so that at first creation number, list index and store
// position are equal. Pictures are not loaded here but page by page in LoadPictures, so a long
// list does not read every file at once. A failed thumbnail ends the loop, and the count given to
// the model covers just the buttons made.
void SettingPanelDelete::MakeButton() {
    auto* store = Services::MovieFileManager::instance();
    if (!store) engine::Log::Error("the local movie store is not initialized");
    static const std::vector<Models::MovieFile> kNone;
    const std::vector<Models::MovieFile>& list = store ? store->fileList() : kNone;
    _x0 = 0;
    std::vector<int> indexList(list.size(), 0);
    engine::Log::Info(engine::Fmt("MakeButton {0}", list.size()));

    engine::Ref<SettingPanelDelete> self(this);
    for (size_t i = 0; i < list.size(); ++i) {
        const Models::MovieFile& entry = list[i];
        engine::Button* button = MakeThumbnail(static_cast<int>(i));
        if (!button) {
            engine::Log::Error(
                engine::Fmt("the delete page has no thumbnail template {0}", kThumbnailTemplate));
            break;
        }
        // The template stands the first thumbnail at the row's first place.
        if (_buttonList.empty()) _x0 = button->gameObject().transform().localPosition().x;
        auto* raw = button->gameObject().GetComponent<engine::RawImage>();
        // The template's own material, as a base for the frame colour of each category.
        std::shared_ptr<engine::Material> base = raw ? raw->material : nullptr;

        // One material per category, shared by its thumbnails, because the frame colour depends on
        // the category alone. It is a copy of the material on the first thumbnail met in that
        // category, so the template's own material is left unchanged.
        auto found = _materials.find(entry.category_id);
        if (found == _materials.end()) {
            const engine::Color colour = Services::AppUtils::GetCategoryColor(entry.category_id);
            engine::Log::Info("_FrameColor " + ColorText(colour));
            auto material = base ? std::make_shared<engine::Material>(*base)
                                 : std::make_shared<engine::Material>();
            if (!buttonShader.empty()) material->setShader(buttonShader);
            material->SetColor("_FrameColor", colour);
            found = _materials.emplace(entry.category_id, std::move(material)).first;
        }
        if (raw) raw->material = found->second;

        // All pages lie in one long row: with a step of 332, thumbnail 6, the first of the second
        // page, stands 6 * 332 = 1992 units from the first.
        SetX(button->gameObject(), _x0 + kButtonStep * static_cast<float>(i));
        // The listener keeps the creation number, not the store position: once an earlier movie is
        // deleted, the old position would point at a neighbour.
        const int created = static_cast<int>(i);
        button->onClick.AddListener([self, created] {
            Click();
            if (auto* p = self.get()) p->PressButton(created);
        });
        indexList[i] = created;
        _buttonList.push_back({button, created, entry.thumb});
    }
    _model.Assign(std::move(indexList), static_cast<int>(_buttonList.size()));
}

// The flag is set before the file is looked for, so an entry with a live button is tried once, and
// a missing file leaves it with missingThumb even if the file turns up later.
void SettingPanelDelete::LoadPicture(Entry& entry) {
    if (entry.pictured) return;
    engine::Button* button = entry.button.get();
    if (!button) return;
    entry.pictured = true;
    auto* loader = Services::MovieListLoader::instance();
    std::optional<std::string> path = loader ? loader->GetThumbPath(entry.thumb) : std::nullopt;
    std::shared_ptr<engine::Texture2D> texture;
    if (path && engine::files::FileExists(*path)) {
        texture = Services::Utils::TextureLoader(*path);
        engine::Log::Info("ThumbPath : " + *path);
    } else {
        // The cache folder may have been cleared: the movie is still there to be deleted.
        texture = missingThumb;
        engine::Log::Warning(
            engine::Fmt("ThumbPath : no thumbnail \"{0}\", showing the stand-in", entry.thumb));
    }
    if (auto* raw = button->gameObject().GetComponent<engine::RawImage>()) raw->texture = texture;
}

void SettingPanelDelete::LoadPictures(int head) {
    const int end = std::min(head + PAGE_BUTTON_NUM, static_cast<int>(_buttonList.size()));
    for (int i = std::max(head, 0); i < end; ++i) LoadPicture(_buttonList[static_cast<size_t>(i)]);
}

void SettingPanelDelete::InitButtons() {
    _basePosition = _initPosition;
    if (engine::GameObject* container = buttons.get()) {
        engine::Tween::KillAll(*container);  // a page change cut short by leaving the page
        container->transform().setLocalPosition(_initPosition);
    }
    // Also clears the paging flag; left set by a turn cut short, it would make CanTurn refuse all
    // later turns.
    _model.Reset();
    LoadPictures(_model.Head());
    if (engine::Button* prev = btnPrev.get()) prev->setEnabled(false);
    if (engine::Button* next = btnNext.get()) next->setEnabled(_model.HasNext());
}

// A disabled arrow is drawn fainter, not hidden. The result depends on the enabled state at the
// time of the call, so change that state first.
void SettingPanelDelete::SetNavigationAlpha(engine::Button* button, float alpha) {
    if (!button) return;
    UIUtils::SetAlpha(button, button->enabled() ? alpha : alpha * disabledAlpha);
}

// Only the page in view takes the panel's alpha; the rest of the row is put at 0 so that it does
// not show beside it. Without a panel everything gets 0.
void SettingPanelDelete::ChangeAlpha(
    const Services::EventDispatcher<PanelEventType>::Event& /*e*/) {
    const float a = _panel ? _panel->alpha() : 0;
    for (size_t i = 0; i < _buttonList.size(); ++i)
        UIUtils::SetAlpha(_buttonList[i].button.get(), OnCurrentPage(i) ? a : 0);
    SetNavigationAlpha(btnPrev.get(), a);
    SetNavigationAlpha(btnNext.get(), a);
}

void SettingPanelDelete::ChangeEnabled(
    const Services::EventDispatcher<PanelEventType>::Event& /*e*/) {
    const bool r = _panel && _panel->renderEnabled();
    if (r) LoadPictures(_model.Head());
    for (size_t i = 0; i < _buttonList.size(); ++i)
        UIUtils::SetVisibility(_buttonList[i].button.get(), OnCurrentPage(i) && r);
    UIUtils::SetVisibility(btnPrev.get(), r);
    UIUtils::SetVisibility(btnNext.get(), r);
}

void SettingPanelDelete::SettingPanelChangeEnabled(
    const Services::EventDispatcher<UI::EventType>::Event& /*e*/) {
    auto* page = gameObject().GetComponent<ISettingMenuPage>();
    setButtonEnabled(page && page->buttonEnabled());
}

void SettingPanelDelete::SettingPanelOnShow(
    const Services::EventDispatcher<UI::EventType>::Event& /*e*/) {
    engine::Log::Info("SettingPanelOnShow");
    InitButtons();
}

void SettingPanelDelete::SettingPanelOnHide(
    const Services::EventDispatcher<UI::EventType>::Event& /*e*/) {
    HideDeleteMessage();
}

// Thumbnails off the page are disabled even when enabled is true. The value is remembered for
// ListShorten, which consults it when a button has slid into place.
void SettingPanelDelete::setButtonEnabled(bool enabled) {
    for (size_t i = 0; i < _buttonList.size(); ++i) {
        if (engine::Button* b = _buttonList[i].button.get())
            b->setEnabled(enabled && OnCurrentPage(i));
    }
    _buttonEnabled = enabled;
}

// Slides the row by one page over 0.5 s while the old page fades out and the new one fades in.
// CanTurn refuses a direction of 0, a second turn while one is running and a page without movies;
// a refused call changes nothing.
void SettingPanelDelete::PageAnimation(int direction) {
    engine::GameObject* container = buttons.get();
    if (!container || !_model.CanTurn(direction)) return;
    const int outHead = _model.Head();
    const int inHead = _model.Head(direction);
    _model.BeginTurn();
    LoadPictures(inHead);
    if (engine::Button* prev = btnPrev.get()) prev->setEnabled(false);
    if (engine::Button* next = btnNext.get()) next->setEnabled(false);
    // One page of buttons in the frame the row moves in: the buttons stand 332 units apart in the
    // row's own frame, so a scaled row moves by its scale times a page.
    const float move =
        static_cast<float>(direction) * -kPageWidth * container->transform().localScale().x;
    setButtonEnabled(false);

    auto range = [this](int head) {
        std::vector<engine::Ref<engine::Button>> out;
        for (int i = head; i < head + PAGE_BUTTON_NUM && i < static_cast<int>(_buttonList.size());
             ++i)
            out.push_back(_buttonList[static_cast<size_t>(i)].button);
        return out;
    };
    auto outgoing = range(outHead);
    auto incoming = range(inHead);
    // Alpha goes to 0 before the buttons are made visible, or the new page could flash up at
    // whatever alpha it last had.
    for (auto& b : incoming) {
        UIUtils::SetAlpha(b.get(), 0);
        UIUtils::SetVisibility(b.get(), true);
    }
    engine::Ref<SettingPanelDelete> self(this);
    engine::Ref<engine::GameObject> box(container);
    const engine::Vec3 base = _basePosition;
    engine::Tween::Value(*container, 0, 1, kPageTime)
        .SetEase(engine::Ease::InOutCubic)
        .OnUpdate([box, base, move, outgoing, incoming](float v) {
            if (auto* c = box.get())
                c->transform().setLocalPosition(base + engine::Vec3(move * v, 0, 0));
            for (auto& b : outgoing) UIUtils::SetAlpha(b.get(), 1 - v);
            for (auto& b : incoming) UIUtils::SetAlpha(b.get(), v);
        })
        .OnComplete([self, box, outgoing, direction] {
            SettingPanelDelete* p = self.get();
            if (!p) return;
            for (auto& b : outgoing) UIUtils::SetVisibility(b.get(), false);
            if (auto* c = box.get()) p->_basePosition = c->transform().localPosition();
            // EndTurn has to precede the calls below: setButtonEnabled, HasNext and HasPrev all go
            // by the page number it changes.
            p->_model.EndTurn(direction);
            p->setButtonEnabled(true);
            if (auto* next = p->btnNext.get()) next->setEnabled(p->_model.HasNext());
            if (auto* prev = p->btnPrev.get()) prev->setEnabled(p->_model.HasPrev());
            p->SetNavigationAlpha(p->btnNext.get(), 1);
            p->SetNavigationAlpha(p->btnPrev.get(), 1);
        });
}

// The answer comes later, when other deletions may have moved the positions or the page may be
// gone; hence the creation number and the Ref.
void SettingPanelDelete::PressButton(int n) {
    HideDeleteMessage();
    engine::Ref<SettingPanelDelete> self(this);
    MessageBox::ShowOKCancel(Text("delete_agree"), [self, n](DialogEventType result) {
        if (result != DialogEventType::OK) return;
        if (auto* p = self.get()) p->DeleteMovie(n);
    });
}

// Works in two stages: store, model and list are shortened at once, then the button drops and
// ListShorten closes the gap. For example, of 8 movies, deleting number 2 on the first page leaves
// 7; the former number 6 becomes position 5 and gets its picture, and the buttons now at positions
// 2 to 6 are collected to slide.
void SettingPanelDelete::DeleteMovie(int created) {
    const int k = _model.StorePosition(created);
    if (k < 0) {
        engine::Log::Warning(engine::Fmt("DeleteMovie {0}: already deleted", created));
        return;
    }
    auto* store = Services::MovieFileManager::instance();
    if (!store || k >= static_cast<int>(store->fileList().size()) ||
        k >= static_cast<int>(_buttonList.size())) {
        engine::Log::Error(engine::Fmt("DeleteMovie {0}: no stored movie at {1}", created, k));
        return;
    }
    store->Delete(k, true);

    // The lists follow the store at once, so every later confirmation names the right movie.
    _model.Remove(created);
    // Copied before the erase, as the drop and ListShorten still need the button after its entry
    // is gone.
    const Entry gone = _buttonList[static_cast<size_t>(k)];
    _buttonList.erase(_buttonList.begin() + k);
    LoadPictures(_model.Head());  // the next page's first thumbnail now belongs to this one
    std::vector<engine::Ref<engine::Button>> after;
    for (size_t j = static_cast<size_t>(k); j < _buttonList.size(); ++j)
        after.push_back(_buttonList[j].button);

    engine::Button* button = gone.button.get();
    if (!button) return;
    button->setEnabled(false);
    engine::GameObject& obj = button->gameObject();
    engine::Ref<engine::GameObject> target(&obj);
    engine::Ref<SettingPanelDelete> self(this);
    const float y0 = obj.transform().localPosition().y;
    engine::Tween::Value(obj, 0, 1, kDropTime)
        .SetEase(engine::Ease::OutBounce)
        .OnUpdate([target, y0](float v) {
            if (auto* o = target.get()) {
                // Reads the position anew and changes only y, so a sideways slide from an earlier
                // deletion can go on.
                engine::Vec3 p = o->transform().localPosition();
                p.y = y0 - kDropDistance * v;
                o->transform().setLocalPosition(p);
            }
        })
        .OnComplete([self, gone, after] {
            if (auto* p = self.get()) p->ListShorten(gone.button, after);
        });
}

// Closes the gap left by a deleted thumbnail, then fades the dropped button out and brings message
// and arrows up to date. More deletions can happen during the drop, so the list is searched for
// each button instead of relying on its position in DeleteMovie: if two before it are gone by now,
// it slides straight to its present place.
void SettingPanelDelete::ListShorten(const engine::Ref<engine::Button>& gone,
                                     const std::vector<engine::Ref<engine::Button>>& after) {
    engine::Ref<SettingPanelDelete> self(this);
    for (const auto& ref : after) {
        engine::Button* b = ref.get();
        if (!b) continue;
        // Where the button stands now in the list (another deletion may have moved it meanwhile).
        auto at = std::find_if(_buttonList.begin(), _buttonList.end(),
                               [b](const Entry& e) { return e.button.get() == b; });
        if (at == _buttonList.end()) continue;  // deleted itself meanwhile
        const size_t position = static_cast<size_t>(at - _buttonList.begin());
        const float from = b->gameObject().transform().localPosition().x;
        // The first thumbnail of the next page may come into view here.
        if (OnCurrentPage(position)) LoadPicture(*at);
        const float to = ButtonX(position);
        engine::Graphic* graphic = UIUtils::ButtonGraphic(b);
        // The first button of the next page moves into the current page's last place.
        const bool fadeIn =
            OnCurrentPage(position) && graphic && !graphic->enabled() && !_model.paging();
        // Its graphic is still hidden from when it belonged to the next page, so it fades in while
        // it slides.
        if (fadeIn) {
            UIUtils::SetAlpha(b, 0);
            UIUtils::SetVisibility(b, true);
        }
        engine::Ref<engine::Button> slide(b);
        engine::Tween::Value(b->gameObject(), 0, 1, kSlideTime)
            .SetEase(engine::Ease::InOutCubic)
            .OnUpdate([slide, from, to, fadeIn](float v) {
                if (auto* s = slide.get()) {
                    SetX(s->gameObject(), from + (to - from) * v);
                    if (fadeIn) UIUtils::SetAlpha(s, v);
                }
            })
            .OnComplete([self, slide] {
                auto* p = self.get();
                auto* s = slide.get();
                if (!p || !s) return;
                // Another deletion may have shifted or removed the button during the slide, so its
                // position is looked up once more before it is enabled.
                auto pos = std::find_if(p->_buttonList.begin(), p->_buttonList.end(),
                                        [s](const Entry& e) { return e.button.get() == s; });
                if (pos == p->_buttonList.end()) return;
                const size_t i = static_cast<size_t>(pos - p->_buttonList.begin());
                s->setEnabled(p->_buttonEnabled && p->OnCurrentPage(i) && !p->_model.paging());
            });
    }

    engine::Button* button = gone.get();
    if (!button) return;
    engine::Ref<engine::GameObject> target(&button->gameObject());
    UIUtils::FadeOut(button, kFadeTime, [self, target] {
        auto* p = self.get();
        if (!p) return;
        if (auto* o = target.get()) o->SetActive(false);
        p->ShowDeleteMessage();
        engine::Button* next = p->btnNext.get();
        // With 7 movies and the first page in view, deleting one leaves 6 and HasNext turns false,
        // as 0 + 6 < 6 fails. An arrow already disabled, as during a page turn, is left to the end
        // of that turn.
        if (next && next->enabled() && !p->_model.HasNext()) {
            next->setEnabled(false);
            p->SetNavigationAlpha(next, 1);
        }
        // With 7 movies and the second page in view, deleting the last one leaves 6: Head() is 6,
        // which is not below the count, so the row goes back one page.
        if (p->_model.PageEmptied()) p->PageAnimation(-1);
    });
}

// A further deletion while the message is up only pushes its end back, without a new fade-in.
void SettingPanelDelete::ShowDeleteMessage() {
    engine::Text* msg = deleteMsg.get();
    if (!_showFlag && msg) {
        _showFlag = true;
        msg->text = Text("delete_complete");
        engine::Tween::KillAll(msg->gameObject());  // a fade-out still running must not hide it
        UIUtils::FadeIn(msg, kMessageFadeTime);
    }
    _fadeOutTime = world().time() + kMessageShownTime;
}

// Called on a new press, on leaving the page and when the time is up; the flag makes a repeated
// call do nothing and stops Update from starting the fade again each frame.
void SettingPanelDelete::HideDeleteMessage() {
    if (!_showFlag) return;
    _showFlag = false;
    if (engine::Text* msg = deleteMsg.get()) {
        engine::Tween::KillAll(msg->gameObject());
        UIUtils::FadeOut(msg, kMessageFadeTime);
    }
}

void SettingPanelDelete::Update() {
    if (_showFlag && world().time() >= _fadeOutTime) HideDeleteMessage();
}

}  // namespace UI
