// The menu's own moments: the opening, showing and hiding the menu, the stage's labels,
// planetarium mode, the exits to the touch scenes and the reset-camera button.
#include "app/core/scenes/scene_manager.h"
#include "app/core/scenes/tutorial.h"
#include "app/core/system_utils.h"
#include "app/menu/movie_menu.h"
#include "app/menu/stage_manager.h"
#include "app/settings/lang_manager.h"
#include "app/ui/dialogs/vr_frameless_text.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace Scene {

using engine::Log;
using Motif::StageAnimateType;
using Motif::StageManager;

namespace {

// How far a stage label sinks below its place while it fades out.
constexpr float kLabelDrop = 0.25f;

}  // namespace

// A missing manager or a manager without a stage menu both end up as a null menu here, so callers
// may use this at any moment, also before the stage is there.
void MovieMenu::SetStageButtons(bool on) {
    StageManager* stage = StageManager::Origin();
    if (Motif::StageMenu* menu = stage ? stage->stageMenu() : nullptr) menu->SetAllEnabled(on);
}

// Plays the opening in timed steps and then hands over to ShowMenu. Coming back takes 1 + 1 = 2
// seconds until the stage buttons are registered, a first start 1 + 2 + 3 = 6. With
// fadeCameraFilter the menu waits another half second for the black filter to clear; without it
// the menu shows at once and the reset-camera label is not opened.
engine::Routine MovieMenu::OpeningWait(bool fadeCameraFilter) {
    SetStageButtons(false);
    co_await engine::Seconds{1.0f};
    // The manager is looked up again after every wait, because a pointer kept across a suspension
    // could outlive it.
    if (StageManager* stage = StageManager::Origin()) stage->SetLight(true);
    if (_returnAccess) {
        if (StageManager* stage = StageManager::Origin())
            stage->AnimateStart(StageAnimateType::Restart, nullptr);
        co_await engine::Seconds{1.0f};
    } else {
        co_await engine::Seconds{2.0f};
        if (StageManager* stage = StageManager::Origin())
            stage->AnimateStart(StageAnimateType::Start, nullptr);
        co_await engine::Seconds{3.0f};
    }
    RegisterStageMenu();
    if (!fadeCameraFilter) {
        ShowMenu();
        co_return;
    }
    // The tween and the timer can outlive the menu, so they hold a reference and test it on every
    // call instead of using this.
    engine::Ref<MovieMenu> self(this);
    engine::Tween::Value(gameObject(), 1, 0, 0.5f)
        .OnUpdate([self](float v) {
            MovieMenu* menu = self.get();
            if (CameraSet::CameraBase* rig = menu ? menu->Rig() : nullptr)
                rig->setFilterColor(engine::Color(0, 0, 0, v));
        })
        .OnComplete([self] {
            MovieMenu* menu = self.get();
            if (!menu) return;
            menu->ShowMenu();
            if (StageManager* stage = StageManager::Origin())
                menu->MenuItemAnimation(stage->labelResetCamera(), true);
            // The flag lets the label be closed by whichever comes first, the timer below or
            // HideMenu. If the menu is hidden after one second, HideMenu clears the flag and the
            // timer finds nothing left to do two seconds later.
            menu->_openedRotateLabel = true;
            Services::SystemUtils::SetTimeout(3.0f, [self] {
                MovieMenu* m = self.get();
                if (!m || !m->_openedRotateLabel) return;
                m->CloseRotateLabel();
            });
        });
}

void MovieMenu::CloseRotateLabel() {
    _openedRotateLabel = false;
    if (StageManager* stage = StageManager::Origin())
        MenuItemAnimation(stage->labelResetCamera(), false);
}

// May be called repeatedly: it does nothing until a stage is loaded, and nothing once the handlers
// are on, so a press is not handled twice.
void MovieMenu::RegisterStageMenu() {
    StageManager* stage = StageManager::Origin();
    if (!stage || !stage->loaded() || _stageMenuRegistered) return;
    auto add = [](UI::VRButton* button, UI::VRButton::Delegate d) {
        if (button) button->AddEventListener(Types::VRButtonEventType::Press, std::move(d));
    };
    add(stage->btnPlaneta(), UI::VRButton::Delegate::Bind(this, &MovieMenu::PressPlaneta));
    add(stage->btnSetting(), UI::VRButton::Delegate::Bind(this, &MovieMenu::PressSetting));
    add(stage->btnTutorial(), UI::VRButton::Delegate::Bind(this, &MovieMenu::PressTutorial));
    _stageMenuRegistered = true;
    // Remembers which stage object received the handlers, so that UnregisterStageMenu can tell it
    // from a stage loaded later.
    _registeredStage = &stage->stage()->gameObject();
}

void MovieMenu::UnregisterStageMenu() {
    StageManager* stage = StageManager::Origin();
    if (!stage || !stage->loaded() || !_stageMenuRegistered) return;
    // Cleared before the stage is compared, so a later RegisterStageMenu can attach to a new stage
    // even when there is nothing to remove from the old one.
    _stageMenuRegistered = false;
    // Buttons of a stage that has gone since took their handlers with them.
    if (!_registeredStage || !_registeredStage.Is(&stage->stage()->gameObject())) return;
    auto remove = [](UI::VRButton* button, const UI::VRButton::Delegate& d) {
        if (button) button->RemoveEventListener(Types::VRButtonEventType::Press, d);
    };
    // These are newly bound delegates, so each must name the same object and method as its
    // counterpart in RegisterStageMenu to match it.
    remove(stage->btnPlaneta(), UI::VRButton::Delegate::Bind(this, &MovieMenu::PressPlaneta));
    remove(stage->btnSetting(), UI::VRButton::Delegate::Bind(this, &MovieMenu::PressSetting));
    remove(stage->btnTutorial(), UI::VRButton::Delegate::Bind(this, &MovieMenu::PressTutorial));
}

// Brings in the floor panels, the movie list and the three button labels. The stage buttons go off
// first and come back in the list's callback, so they cannot be pressed while the list is still
// moving.
void MovieMenu::ShowMenu() {
    SetStageButtons(false);
    _menuShown = true;
    StageManager* stage = StageManager::Origin();
    const engine::Vec3 at = stage ? stage->cameraPos() : engine::Vec3(0);
    for (const auto& ref : vrPanel) {
        UI::VRPanel* panel = ref.get();
        if (!panel) continue;
        // On the floor under the viewer: looked at by looking down.
        panel->transform().setPosition({at.x, 0, at.z});
        panel->FadeIn(0.5f);
    }
    if (UI::ResetPositionButton* reset = resetCameraRotate.get()) reset->setColliderEnabled(true);
    engine::Ref<MovieMenu> self(this);
    auto openLabels = [self] {
        MovieMenu* menu = self.get();
        StageManager* s = StageManager::Origin();
        if (!menu || !s) return;
        menu->MenuItemAnimation(s->labelSetting(), true);
        menu->MenuItemAnimation(s->labelPlaneta(), true);
        menu->MenuItemAnimation(s->labelTutorial(), true);
    };
    UI::VRMovieList* list = movieList.get();
    // A raise still under way closes the labels when it starts: they open after it, with the
    // list that comes in.
    const bool waits = list && list->transitionRunning();
    // Without a list, waits is false and the labels open at the end of this method.
    if (list) {
        list->DropMenuAnimation([self, waits, openLabels] {
            MovieMenu* menu = self.get();
            if (!menu) return;
            menu->SetStageButtons(true);
            // HideMenu may have run while the list was moving, and then the labels must stay
            // closed. If waits is false they were opened already, and this callback only enables
            // the buttons.
            if (waits && menu->_menuShown) openLabels();
            Log::Info("movie list shown");
        });
    }
    if (!waits) openLabels();
}

// The callback runs once the list has been raised, or immediately when there is no list, so a
// caller can hang its next step on it in both cases. It may be empty, as TogglePlaneta passes it.
void MovieMenu::HideMenu(std::function<void()> callback) {
    SetStageButtons(false);
    _menuShown = false;
    for (const auto& ref : vrPanel) {
        if (UI::VRPanel* panel = ref.get()) panel->FadeOut(0.5f);
    }
    if (UI::ResetPositionButton* reset = resetCameraRotate.get()) reset->setColliderEnabled(false);
    if (UI::VRMovieList* list = movieList.get()) {
        list->UpMenuAnimation(std::move(callback));
    } else if (callback) {
        callback();
    }
    // Closing only when the flag is set avoids starting a second close on a label the timer has
    // already put away.
    if (_openedRotateLabel) CloseRotateLabel();
}

// Fades a label in or out over a quarter of a second while moving it vertically, with one tween
// and one recorded place per label.
void MovieMenu::MenuItemAnimation(UI::VRPanel* target, bool open) {
    if (!target) return;
    // The label moves relative to where the stage placed it; its place is taken the first time
    // this menu moves it and it goes back there at the end of every close.
    LabelMove* move = nullptr;
    for (LabelMove& m : _labels) {
        if (m.label.Is(target)) move = &m;
    }
    if (!move) {
        _labels.push_back({engine::Ref<UI::VRPanel>(target), target->transform().position(), {}});
        // Taken after push_back, since growing the vector can move its elements.
        move = &_labels.back();
    }
    // The earlier move has to stop first, or two tweens would write the same alpha and position.
    move->tween.Kill();
    // Alpha goes to zero before the object is activated, so a reopened label does not show at its
    // old strength until the first update.
    if (open) {
        target->setAlpha(0);
        target->gameObject().SetActive(true);
    }
    // A label that is not showing closes from where it is, so it never flashes up first.
    const float from = open ? 0.0f : std::min(target->alpha(), 1.0f);
    // Copied for the callbacks: _labels may grow or be cleared while the tween runs, so they must
    // not point into it.
    const engine::Vec3 rest = move->rest;
    engine::Ref<UI::VRPanel> label(target);
    move->tween =
        engine::Tween::Value(target->gameObject(), from, open ? 1.0f : 0.0f, 0.25f)
            .SetEase(engine::Ease::OutCubic)
            .OnUpdate([label, rest](float v) {
                UI::VRPanel* l = label.get();
                if (!l) return;
                l->setAlpha(v);
                // Height follows alpha: v = 0 is 0.25 below the resting place, v = 0.5 is 0.125
                // below and v = 1 is on it. A close that interrupts an opening at alpha 0.5
                // therefore starts at the height the label had reached.
                l->transform().setPosition(rest + engine::Vec3(0, kLabelDrop * v - kLabelDrop, 0));
            });
    if (!open) {
        move->tween.OnComplete([label, rest] {
            UI::VRPanel* l = label.get();
            if (!l) return;
            l->gameObject().SetActive(false);
            l->transform().setPosition(rest);
        });
    }
}

// Puts the labels back where the stage had them and forgets them, so the next MenuItemAnimation
// records their places afresh. The tweens are killed first, as a running one would move its label
// again. Alpha and active state are left as they are.
void MovieMenu::RestoreLabels() {
    for (LabelMove& m : _labels) {
        m.tween.Kill();
        if (UI::VRPanel* l = m.label.get()) l->transform().setPosition(m.rest);
    }
    _labels.clear();
}

// The flag flips last, so the branches see the mode being left. Leaving planetarium mode shows the
// menu, entering it hides the menu and notes the starting time.
void MovieMenu::TogglePlaneta() {
    StageManager* stage = StageManager::Origin();
    if (_planetaEnabled) {
        ShowMenu();
        if (stage) stage->SetPlanetaMode(false);
    } else {
        _planetaBeginTime = engine::Time::time();
        HideMenu(nullptr);
        if (stage) stage->SetPlanetaMode(true);
    }
    _planetaEnabled = !_planetaEnabled;
}

void MovieMenu::PressPlaneta(const UI::VRButton::Event& /*e*/) {
    TogglePlaneta();
}

void MovieMenu::PressSetting(const UI::VRButton::Event& /*e*/) {
    LeaveForTouchScene(false);
}

void MovieMenu::PressTutorial(const UI::VRButton::Event& /*e*/) {
    LeaveForTouchScene(true);
}

// Leaves in a chain where each step starts the next: the light goes off, the menu hides, the
// cursor goes, a message shows, and then the scene changes. If the menu is destroyed before it has
// finished hiding, the chain stops there.
void MovieMenu::LeaveForTouchScene(bool tutorial) {
    if (StageManager* stage = StageManager::Origin()) stage->SetLight(false);
    engine::Ref<MovieMenu> self(this);
    HideMenu([self, tutorial] {
        MovieMenu* menu = self.get();
        if (!menu) return;
        if (CameraSet::CameraBase* rig = menu->Rig()) rig->setCursorEnabled(false);
        Services::LangManager* lang = Services::LangManager::Origin();
        // A missing language manager or text does not stop the exit: the message step runs either
        // way, because the scene change hangs on its callback.
        std::optional<std::string> text =
            lang ? lang->GetText("start_touch_screen", 0) : std::nullopt;
        // The scene change below needs nothing of the menu: the menu is gone by the time the new
        // scene arrives.
        UI::VRFramelessText::ShowFrameless(text.value_or(""), 3.0f, [self, tutorial] {
            if (MovieMenu* m = self.get()) {
                // Phone() gives null when there is no phone rig; the view mode is then left alone
                // and the scene still changes.
                if (CameraSet::SmartphoneVR* phone = m->Phone())
                    phone->SetViewModeAndHMDType(Types::SmartphoneVRHMDType::NonVR);
            }
            if (tutorial) {
                SceneManager::ChangeScene(SceneName::TutorialSMP,
                                          {Interface::SceneEntry::Way::FromMenu});
            } else {
                SceneManager::ChangeScene(SceneName::SettingMenu,
                                          {Interface::SceneEntry::Way::FromMenu});
            }
        });
    });
}

void MovieMenu::RotateResetHandler(const UI::VRButton::Event& /*e*/) {
    UI::ResetPositionButton* reset = resetCameraRotate.get();
    if (!reset) return;
    engine::Ref<UI::ResetPositionButton> button(reset);
    // Off for the whole sequence, so a second press cannot start it again. It comes back on only
    // in the last callback, after the start animation, a one-second pause and the reset animation.
    reset->setColliderEnabled(false);
    reset->AnimateStart(1.0f, [button] {
        // The button's own animation runs on whatever the menu does meanwhile.
        Services::SystemUtils::SetTimeout(1.0f, [button] {
            UI::ResetPositionButton* b = button.get();
            if (!b) return;
            b->AnimateReset(0.25f, [button] {
                if (UI::ResetPositionButton* again = button.get()) again->setColliderEnabled(true);
            });
        });
    });
    // Runs alongside the button's animation rather than after it. Without a phone rig only the
    // button moves.
    if (CameraSet::SmartphoneVR* phone = Phone()) phone->ResetCameraAngleFromBottom(1.0f);
}

}  // namespace Scene
