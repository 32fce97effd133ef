/*
 * Drives the settings view through opening, page changes and closing. OnEnable sets the pages up
 * once and fades the first one in. A page's Result, or back on a later page, runs FadeAnimation,
 * which pauses, fades the page out, chooses the next and fades it in; back on the first page runs
 * Close, which saves changed settings and dispatches Result. _opened, _changing and _closing shut
 * out presses while a fade runs, and _active serves as the index into panels. Delayed steps hold
 * the view by handle and stop when it is gone.
 */
#include "app/ui/setting_menu/setting_menu_base.h"

#include <algorithm>
#include <string>

#include "app/core/sound_service.h"
#include "app/settings/config.h"
#include "app/ui/panels/view_parts.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"

namespace UI {

// Null for an index past the end, an empty entry or an object without a page component, so callers
// test the pointer instead of the index.
ISettingMenuPage* SettingMenuBase::page(size_t i) const {
    if (i >= panels.size()) return nullptr;
    engine::GameObject* obj = panels[i].get();
    return obj ? obj->GetComponent<ISettingMenuPage>() : nullptr;
}

IFadeGroup* SettingMenuBase::PageFade(size_t i) const {
    engine::GameObject* obj = i < panels.size() ? panels[i].get() : nullptr;
    return obj ? obj->GetComponent<IFadeGroup>() : nullptr;
}

void SettingMenuBase::SetPageAlpha(size_t i, float alpha) {
    if (IFadeGroup* fade = PageFade(i)) fade->setAlpha(alpha);
}

void SettingMenuBase::CheckParts() {
    ViewParts parts(gameObject().name());
    parts.Need("btnBack", back().present());
    // Runs to the larger count: with 3 panels and 5 required pages, panels[3] and panels[4] are
    // reported missing, while panels beyond the required number are checked too.
    for (size_t i = 0; i < std::max(panels.size(), requiredPages()); ++i) {
        const std::string name = engine::Fmt("panels[{0}]", i);
        if (i >= panels.size() || !panels[i]) {
            parts.Need(name, false);
            continue;
        }
        parts.Need(name + " choice panel", page(i) != nullptr);
        parts.Need(name + " fade group", PageFade(i) != nullptr);
    }
    parts.Report();
}

void SettingMenuBase::SubscribeBack() {
    engine::Ref<SettingMenuBase> self(this);
    back().OnPress(*this, [self] {
        auto* m = self.get();
        // BackPressed makes the same checks, but they are needed here as well so that an ignored
        // press plays no click.
        if (!m || !m->opened() || m->changing() || m->closing()) return;
        Services::SoundService<Types::SoundType>::IPlay(Types::SoundType::Click);
        m->BackPressed();
    });
}

void SettingMenuBase::setChildAlpha(float alpha) {
    _childAlpha = alpha;
    ApplyChildAlpha(alpha);
}

void SettingMenuBase::FadeView(float from, float to, float time, std::function<void()> done) {
    engine::Ref<SettingMenuBase> self(this);
    engine::Tween::Value(gameObject(), from, to, time)
        .OnUpdate([self](float v) {
            if (auto* m = self.get()) {
                m->setChildAlpha(v);
                // Only the active page follows the view's fade; the other pages keep the alpha 0
                // they were given in OnEnable.
                m->SetPageAlpha(static_cast<size_t>(m->_active), v);
            }
        })
        .OnComplete([done = std::move(done)] {
            if (done) done();
        });
}

void SettingMenuBase::SetPageButtons(size_t i, bool on) {
    if (ISettingMenuPage* p = page(i)) p->SetButtonEnabled(on);
}

void SettingMenuBase::OnEnable() {
    // A second pass would add the back and Result listeners again and restart the opening fade.
    if (_enabledOnce) return;
    _enabledOnce = true;
    _active = SettingMenuPanelType::Menu;
    // The values at opening, kept for SaveIfChanged to compare with on closing.
    _lang = Services::Config::language();
    _region = Services::Config::region();
    _lens = Services::Config::lens();
    Place();
    CheckParts();
    SubscribeBack();
    for (size_t i = 0; i < panels.size(); ++i) {
        SetPageAlpha(i, 0);
        ISettingMenuPage* p = page(i);
        if (p) {
            p->SetButtonEnabled(false);
            if (auto* events = p->pageEvents()) {
                events->AddEventListener(UI::EventType::Result,
                                         Services::EventDispatcher<UI::EventType>::Delegate::Bind(
                                             this, &SettingMenuBase::PageResult));
            }
        }
        // Page 0 keeps its render switch on, because the opening fade drives only alpha and would
        // not turn rendering back on.
        if (IFadeGroup* fade = PageFade(i); fade && i > 0) fade->setRenderEnabled(false);
        engine::GameObject* obj = panels[i].get();
        engine::Log::Info(
            engine::Fmt("Panel {0} {1}", i, obj && obj->activeSelf() ? "True" : "False"));
    }
    if (ISettingMenuPage* first = page(0)) first->OnShow();
    setChildAlpha(0);
    back().setTakesPresses(false);

    engine::Ref<SettingMenuBase> self(this);
    FadeView(0, 1, kOpenTime, [self] {
        auto* m = self.get();
        if (!m) return;
        engine::Log::Info("FadeInCallback");
        m->SetPageButtons(0, true);
        m->back().setTakesPresses(true);
        m->_opened = true;
    });
}

void SettingMenuBase::PageResult(const Services::EventDispatcher<UI::EventType>::Event& /*e*/) {
    if (!_opened || _changing || _closing) return;  // a press left over from a change
    SetPageButtons(static_cast<size_t>(_active), false);
    // No callback is needed, since this path leaves the back button switched on; a press on it is
    // dropped while _changing is set.
    FadeAnimation(nullptr);
}

void SettingMenuBase::BackPressed() {
    if (!_opened || _changing || _closing) return;
    // This stops presses on a 2D button. A gaze button is still hit through its collider, and
    // there the _changing and _closing checks drop the press.
    back().setSwitchedOn(false);
    if (_active != SettingMenuPanelType::Menu) {
        SetPageButtons(static_cast<size_t>(_active), false);
        engine::Ref<SettingMenuBase> self(this);
        FadeAnimation([self] {
            if (auto* m = self.get()) m->back().setSwitchedOn(true);
        });
        return;
    }
    Close();
}

// Moves from a later page to the first, or from the first to the page chosen there. _changing is
// set before the pause, so a second press cannot start another change, and it is cleared only
// after the new page has faded in. The callback runs last.
void SettingMenuBase::FadeAnimation(std::function<void()> callback) {
    _changing = true;
    engine::Ref<SettingMenuBase> self(this);
    // The pause, then the page left fades out; only then is the first page's choice read, so its
    // companion has stored it whatever the order of the Result handlers.
    engine::Tween::Value(gameObject(), 0, 1, kPauseTime).OnComplete([self, callback] {
        auto* m = self.get();
        if (!m) return;
        const size_t leaving = static_cast<size_t>(m->_active);
        if (ISettingMenuPage* p = m->page(leaving)) p->OnHide();
        FadeOutOrGoOn(m->PageFade(leaving), kPageFadeTime, [self, callback] {
            auto* m = self.get();
            if (!m) return;
            if (m->_active != SettingMenuPanelType::Menu) {
                m->_active = SettingMenuPanelType::Menu;
                engine::Log::Info(engine::Fmt("active {0}", SettingMenuPanelTypeName(m->_active)));
            } else {
                auto* menu = m->panels.empty() || !m->panels[0]
                                 ? nullptr
                                 : m->panels[0]->GetComponent<ISettingMenuResult>();
                SettingMenuPanelType next = menu ? menu->result() : SettingMenuPanelType::Menu;
                // A choice without a usable page falls back to the first page, so the view does
                // not end up on a page that cannot be shown. With 5 panels, for example, index 5
                // is already out of range.
                if (static_cast<size_t>(next) >= m->panels.size() ||
                    !m->page(static_cast<size_t>(next))) {
                    engine::Log::Error(engine::Fmt("the settings view has no page {0}",
                                                   SettingMenuPanelTypeName(next)));
                    next = SettingMenuPanelType::Menu;
                }
                m->_active = next;
            }
            const size_t entering = static_cast<size_t>(m->_active);
            if (ISettingMenuPage* p = m->page(entering)) p->OnShow();
            FadeInOrGoOn(m->PageFade(entering), kPageFadeTime, [self, callback, entering] {
                auto* m = self.get();
                if (!m) return;
                m->SetPageButtons(entering, true);
                m->_changing = false;
                if (callback) callback();
            });
        });
    });
}

// _closing stays set from here on, so no later press can start a page change or a second closing.
void SettingMenuBase::Close() {
    _closing = true;
    back().setTakesPresses(false);
    if (ISettingMenuPage* first = page(0)) {
        first->SetButtonEnabled(false);
        first->OnHide();
    }
    engine::Ref<SettingMenuBase> self(this);
    FadeView(1, 0, kCloseTime, [self] {
        auto* m = self.get();
        // _resulted limits the save and the Result event to one time.
        if (!m || m->_resulted) return;
        m->_resulted = true;
        // Saved before Result goes out, since a listener may respond by taking the view away.
        m->SaveIfChanged();
        m->DispatchEvent(UI::EventType::Result);
    });
}

// Compares end values, not presses: a language changed and then changed back, with region and lens
// untouched, writes nothing.
void SettingMenuBase::SaveIfChanged() {
    if (Services::Config::language() == _lang && Services::Config::region() == _region &&
        Services::Config::lens() == _lens)
        return;
    if (auto* config = Services::Config::Origin()) config->WriteJSON();
}

}  // namespace UI
