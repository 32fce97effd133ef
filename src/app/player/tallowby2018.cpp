/*
 * Controls a branching movie in which a section can end in a choice between two pictures. Update
 * watches the playback time and calls ShowSelector when the section reaches its set second. The
 * next section then comes either from a press, through Choose and the delayed ChangeMovie, or from
 * the gaze direction when the section ends first, through OnStop. Both ways run ResetChoice, which
 * puts the buttons and flags back for the next section. _currentSection has to agree with the file
 * the player has open, so it changes together with each switch.
 */
#include "app/player/tallowby2018.h"

#include "app/camera/camera_base.h"
#include "app/player/movie_player.h"
#include "app/player/player_rig.h"
#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace Scene::CustomMovie {

namespace {

CameraSet::CameraBase* Rig() {
    return Scene::PlayerRig();
}

void SetCollider(UI::VRButton* b, bool on) {
    if (!b) return;
    if (auto* c = b->gameObject().GetComponent<engine::Collider>()) c->setEnabled(on);
}

engine::Vec3 Blend(const engine::Vec3& a, const engine::Vec3& b, float t) {
    return a + (b - a) * t;
}

}  // namespace

bool Tallowby2018::Init(MoviePlayer* player, const Models::CustomMovieManifest* manifest) {
    // On a refusal nothing is stored. On success only the pointer is kept, so the manifest has to
    // outlive this component.
    if (!manifest || manifest->type != Models::CustomMovieManifest::kTypeTallowby2018) return false;
    _moviePlayer = player;
    _manifest = manifest;
    _currentSection = 0;
    return true;
}

const Models::Section* Tallowby2018::current() const {
    // Null stands for no manifest or an index outside it; callers treat it like a section without
    // a choice.
    if (!_manifest || _currentSection < 0 ||
        _currentSection >= static_cast<int>(_manifest->sections.size())) {
        return nullptr;
    }
    return &_manifest->sections[static_cast<size_t>(_currentSection)];
}

void Tallowby2018::Start() {
    if (_leftButton) {
        _leftButton->AddEventListener(Types::VRButtonEventType::Press,
                                      UI::VRButton::Delegate::Bind(this, &Tallowby2018::PressLeft));
        _leftSprite = _leftButton->gameObject().GetComponent<engine::SpriteRenderer>();
        // The resting place set in the template. The slides start from or return to it, so it is
        // read before anything moves the button.
        _leftHome = _leftButton->transform().localPosition();
    }
    if (_rightButton) {
        _rightButton->AddEventListener(
            Types::VRButtonEventType::Press,
            UI::VRButton::Delegate::Bind(this, &Tallowby2018::PressRight));
        _rightSprite = _rightButton->gameObject().GetComponent<engine::SpriteRenderer>();
        _rightHome = _rightButton->transform().localPosition();
    }
    if (_leftSprite) _leftSprite->setEnabled(false);
    if (_rightSprite) _rightSprite->setEnabled(false);
    SetColliders(false);
    _lastChangeTime = engine::Time::time();
}

void Tallowby2018::OnDestroy() {
    if (_leftButton) {
        _leftButton->RemoveEventListener(
            Types::VRButtonEventType::Press,
            UI::VRButton::Delegate::Bind(this, &Tallowby2018::PressLeft));
    }
    if (_rightButton) {
        _rightButton->RemoveEventListener(
            Types::VRButtonEventType::Press,
            UI::VRButton::Delegate::Bind(this, &Tallowby2018::PressRight));
    }
}

void Tallowby2018::SetColliders(bool on) {
    SetCollider(_leftButton.get(), on);
    SetCollider(_rightButton.get(), on);
}

void Tallowby2018::Update() {
    const Models::Section* s = current();
    // _showMenu makes this fire once per section: it stays set until ResetChoice clears it. The
    // comparison is >=, since a frame rarely falls exactly on the set second.
    if (s && HasSuccessors(*s) && _moviePlayer && _moviePlayer->progressSeconds() >= s->seconds &&
        !_showMenu) {
        _showMenu = true;
        ShowSelector();
    }
    const float now = engine::Time::time();
    // The pictures step on every half second while the choice is open, and hold still during a
    // pause or after a choice.
    if (_showMenu && !_pause && !_menuSelected && now > _lastChangeTime + 0.5f) {
        ++_currentMotion;
        // Both sides share one counter, which wraps at the shorter list. With four pictures on the
        // left and three on the right it runs 0, 1, 2, 0.
        if (_currentMotion >= static_cast<int>(_leftSprites.size()) ||
            _currentMotion >= static_cast<int>(_rightSprites.size())) {
            _currentMotion = 0;
        }
        const auto i = static_cast<size_t>(_currentMotion);
        // The index is checked again because an empty list leaves the counter at 0, which is
        // already past its end.
        if (_leftSprite && i < _leftSprites.size()) _leftSprite->sprite = _leftSprites[i];
        if (_rightSprite && i < _rightSprites.size()) _rightSprite->sprite = _rightSprites[i];
        _lastChangeTime = now;
    }
}

void Tallowby2018::ApplyAlpha(engine::SpriteRenderer* sprite, float opacity) const {
    if (!sprite) return;
    // During a pause the pictures drop to 30 percent: a stored alpha of 1 is drawn as 0.3, and the
    // stored value itself is unchanged.
    sprite->color = engine::Color(1, 1, 1, _pause ? opacity * 0.3f : opacity);
}

void Tallowby2018::SetLeftButtonAlpha(float val) {
    // A negative value keeps the stored alpha and only applies it again, which is how OnPause and
    // OnResume refresh the dimming.
    if (val >= 0) _leftButtonAlpha = val;
    ApplyAlpha(_leftSprite.get(), _leftButtonAlpha);
}

void Tallowby2018::SetRightButtonAlpha(float val) {
    if (val >= 0) _rightButtonAlpha = val;
    ApplyAlpha(_rightSprite.get(), _rightButtonAlpha);
}

void Tallowby2018::ShowSelector() {
    _menuSelected = false;
    // Either choice, or the end of the section, switches to one of these: open both now.
    if (const Models::Section* s = current(); s && HasSuccessors(*s) && _moviePlayer) {
        _moviePlayer->PreloadSectionMovie(s->nextIndex[0]);
        _moviePlayer->PreloadSectionMovie(s->nextIndex[1]);
    }
    if (_leftSprite) {
        _leftSprite->setEnabled(true);
        if (!_leftSprites.empty()) _leftSprite->sprite = _leftSprites[0];
    }
    if (_rightSprite) {
        _rightSprite->setEnabled(true);
        if (!_rightSprites.empty()) _rightSprite->sprite = _rightSprites[0];
    }
    _currentMotion = 0;
    _lastChangeTime = engine::Time::time();
    SetCollider(_leftButton.get(), true);
    SetLeftButtonAlpha(0);
    SetRightButtonAlpha(0);
    // Each button comes in from two units further out: a left button at home on x = -1 starts at x
    // = -3.
    const engine::Vec3 leftFrom = _leftHome - engine::Vec3(2, 0, 0);
    const engine::Vec3 rightFrom = _rightHome + engine::Vec3(2, 0, 0);
    auto place = [this, leftFrom, rightFrom](float v) {
        SetLeftButtonAlpha(v);
        SetRightButtonAlpha(v);
        if (_leftButton) _leftButton->transform().setLocalPosition(Blend(leftFrom, _leftHome, v));
        if (_rightButton)
            _rightButton->transform().setLocalPosition(Blend(rightFrom, _rightHome, v));
    };
    // Moves the buttons to their starting points right away, without waiting for the tween's first
    // step.
    place(0);
    // The handle is kept so that Choose and ResetChoice can stop the slide before its end.
    _slide = engine::Tween::Value(gameObject(), 0, 1, 0.5f)
                 .SetEase(engine::Ease::InCubic)
                 .OnUpdate(place)
                 .OnComplete([this, place] {
                     place(1);
                     // Paused during the slide: the choice stays unpressable until the resume.
                     SetColliders(!_pause);
                     if (auto* rig = Rig()) rig->setCursorEnabled(true);
                     // Scripts wait for this line before they aim at a picture.
                     if (const Models::Section* shown = current(); shown && HasSuccessors(*shown)) {
                         engine::Log::Info(engine::Fmt(
                             "Tallowby2018: section {0} offers section {1} on the left and section "
                             "{2} on the right",
                             _currentSection, shown->nextIndex[0], shown->nextIndex[1]));
                     }
                 });
}

void Tallowby2018::PressLeft(const UI::VRButton::Event& /*e*/) {
    Choose(true);
}
void Tallowby2018::PressRight(const UI::VRButton::Event& /*e*/) {
    Choose(false);
}

void Tallowby2018::Choose(bool left) {
    // A press only counts while a choice is offered and not yet taken.
    const Models::Section* s = current();
    if (!_showMenu || _menuSelected || _pause || !s || !HasSuccessors(*s)) return;
    // A running slide would go on moving the chosen button, and its end would switch the colliders
    // on again after the choice.
    _slide.Kill();
    auto* chosen = left ? _leftSprite.get() : _rightSprite.get();
    if (chosen) chosen->sprite = left ? _leftSelectedSprite : _rightSelectedSprite;
    if (left) {
        SetLeftButtonAlpha(1);
        if (_leftButton) _leftButton->transform().setLocalPosition(_leftHome);
    } else {
        SetRightButtonAlpha(1);
        if (_rightButton) _rightButton->transform().setLocalPosition(_rightHome);
    }
    SetColliders(false);
    // Blocks the pause menu until ChangeMovie has loaded the next section.
    if (_moviePlayer) _moviePlayer->setPauseCancel(true);
    _menuSelected = true;

    UI::VRButton* other = left ? _rightButton.get() : _leftButton.get();
    if (other) {
        const engine::Vec3 end = other->transform().localPosition();
        // The tween runs from 1 to 0, so the button begins at end, where it stands now, and
        // finishes at start. When left is chosen, a right button at x = 1 fades out while moving
        // to x = 2.
        const engine::Vec3 start = end + engine::Vec3(left ? 1.0f : -1.0f, 0, 0);
        engine::Ref<UI::VRButton> otherRef = other;
        _leave = engine::Tween::Value(gameObject(), 1, 0, 0.5f)
                     .SetEase(engine::Ease::InCubic)
                     .OnUpdate([this, left, otherRef, start, end](float v) {
                         if (left) {
                             SetRightButtonAlpha(v);
                         } else {
                             SetLeftButtonAlpha(v);
                         }
                         if (otherRef) otherRef->transform().setLocalPosition(Blend(start, end, v));
                     })
                     .OnComplete([this, left] {
                         auto* sprite = left ? _rightSprite.get() : _leftSprite.get();
                         if (sprite) sprite->setEnabled(false);
                     });
    }
    // The first entry of nextIndex belongs to the left picture, the second to the right.
    const int next = s->nextIndex[left ? 0 : 1];
    engine::Log::Info(
        engine::Fmt("Tallowby2018: section {0}: the {1} choice is taken; section {2} follows",
                    _currentSection, left ? "left" : "right", next));
    StartRoutine(ChangeMovie(next));
}

engine::Routine Tallowby2018::ChangeMovie(int index) {
    // Leaves the taken picture in view for a while; the other one needs only half a second to
    // slide away.
    co_await engine::Seconds{2.0f};
    ResetChoice();
    // Covers the change of file. The player clears the filter at the new section's first frame, or
    // when the section cannot be loaded.
    if (auto* rig = Rig()) rig->setFilterColor(_switchFilterColor);
    _currentSection = index;
    if (_moviePlayer) {
        _moviePlayer->LoadSectionMovie(index);
        _moviePlayer->setPauseCancel(false);
    }
}

void Tallowby2018::ResetChoice() {
    // A slide still running would otherwise switch the colliders back on for the next section.
    _slide.Kill();
    _leave.Kill();
    if (_leftSprite) _leftSprite->setEnabled(false);
    if (_rightSprite) _rightSprite->setEnabled(false);
    if (_leftButton) _leftButton->transform().setLocalPosition(_leftHome);
    if (_rightButton) _rightButton->transform().setLocalPosition(_rightHome);
    SetColliders(false);
    // During a pause the cursor belongs to the pause menu, so it is left as it is.
    if (!_pause) {
        if (auto* rig = Rig()) rig->setCursorEnabled(false);
    }
    _showMenu = false;
    _menuSelected = false;
}

int Tallowby2018::OnStop() {
    const Models::Section* s = current();
    // -1 tells the player that no section follows and the movie is over.
    if (!s || !HasSuccessors(*s)) return -1;
    ResetChoice();
    auto* rig = Rig();
    if (rig) rig->setFilterColor(_switchFilterColor);
    // A direction x of -0.2 picks nextIndex[0] and 0.2 picks nextIndex[1]. Looking straight ahead,
    // or having no rig, gives 0 and counts as left.
    const float x = rig ? rig->ray().direction.x : 0.0f;
    const int ended = _currentSection;
    // s still points at the section that ended, so its successors are read before the index moves
    // on. The player loads the section returned here.
    _currentSection = s->nextIndex[x <= 0 ? 0 : 1];
    engine::Log::Info(
        engine::Fmt("Tallowby2018: section {0} ended; the gaze to the {1} picks section {2}", ended,
                    x <= 0 ? "left" : "right", _currentSection));
    return _currentSection;
}

void Tallowby2018::OnNextMovie() {
    if (_moviePlayer) _moviePlayer->setPauseCancel(false);
}

void Tallowby2018::OnPause() {
    _pause = true;
    // A choice already taken is left alone, as its colliders are off and its pictures are on their
    // way out.
    if (_showMenu && !_menuSelected) {
        SetColliders(false);
        SetLeftButtonAlpha(-1);
        SetRightButtonAlpha(-1);
    }
}

void Tallowby2018::OnResume() {
    _pause = false;
    if (_showMenu && !_menuSelected) {
        // A slide still running turns the colliders on itself when it completes. One that finished
        // during the pause left them off, so they go on here.
        if (!_slide.IsAlive()) SetColliders(true);
        SetLeftButtonAlpha(-1);
        SetRightButtonAlpha(-1);
    }
}

}  // namespace Scene::CustomMovie
