/*
 * Drives the stage's lighting, named animations and planetarium mode. SetUp records the original
 * light levels and makes private glow materials, and setBrightness later scales everything from
 * those records, so the set-up has to come first. SetLight and SetPlanetaMode feed it through
 * tweens, while AnimateStart sends each request to animator triggers, a routine that waits for the
 * car, or a timed drive. Callbacks hold references and check them, since a tween may outlast the
 * objects it moves.
 */
#include "app/menu/stage.h"

#include "app/core/wait_for_animate.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"
#include "engine/render/render_settings.h"

namespace Motif {

// Null means the type is not a turn, which AnimateStart relies on to ignore types it does not
// know.
const char* TurnTriggerName(StageAnimateType type) {
    switch (type) {
        case StageAnimateType::Rotate01:
            return "Rotate01";
        case StageAnimateType::Rotate02:
            return "Rotate02";
        case StageAnimateType::Rotate03:
            return "Rotate03";
        case StageAnimateType::RotateRev01:
            return "RotateRev01";
        case StageAnimateType::RotateRev02:
            return "RotateRev02";
        case StageAnimateType::RotateRev03:
            return "RotateRev03";
        default:
            return nullptr;
    }
}

namespace {

engine::Animator* AnimatorOf(const engine::Ref<engine::GameObject>& o) {
    engine::GameObject* g = o.get();
    return g ? g->GetComponent<engine::Animator>() : nullptr;
}

// The ambient light's level as one grey value.
float GreyLevel(const engine::Color& c) {
    return (c.r + c.g + c.b) / 3.0f;
}

}  // namespace

void Stage::Awake() {
    SetUp();
}

void Stage::SetUp() {
    // The recorded levels must be the untouched ones, so a second run after a brightness change is
    // ruled out.
    if (_setUp) return;
    _setUp = true;
    if (!stageBase) {
        // The stage still works without its base: its triggers are skipped.
        engine::Log::Error("stageBase is null");
    }
    _defaultBrightness.clear();
    // A missing light still gets an entry, which keeps the indices in step with stageLights.
    for (const auto& l : stageLights) _defaultBrightness.push_back(l ? l->intensity : 0.0f);
    _areaBrightness = GreyLevel(engine::RenderSettings::ambientLight());
    _baseAnimator = AnimatorOf(stageBase);
    _carAnimator = AnimatorOf(stageCar);
    if (StageDome* dome = stagePlanetaDome.get()) dome->setRenderEnabled(false);

    // Private copies, so fading the glows leaves the shared materials alone.
    if (lightBlooms1) _lightBlooms[0] = std::make_shared<engine::Material>(*lightBlooms1);
    if (lightBlooms2) _lightBlooms[1] = std::make_shared<engine::Material>(*lightBlooms2);
    if (homeStarBloom) {
        // Starts at zero alpha because the stage begins outside planetarium mode; SetPlanetaMode
        // raises it.
        _homeStarBloom = std::make_shared<engine::Material>(*homeStarBloom);
        _homeStarBloom->SetFloat("_Alpha", 0);
    }
    auto assign = [](const std::vector<engine::Ref<engine::Renderer>>& renderers,
                     const std::shared_ptr<engine::Material>& m) {
        if (!m) return;
        for (const auto& r : renderers)
            if (r) r->setSharedMaterial(m);
    };
    assign(lightBloomRenderer1, _lightBlooms[0]);
    assign(lightBloomRenderer2, _lightBlooms[1]);
    assign(homeStarBloomRender, _homeStarBloom);
}

// Maps 0..1 onto the range from the dimmed level to the recorded one. A light recorded at 1.2 gets
// 0.2 at value 0, 0.7 at 0.5 and 1.2 at 1. Reflections go from 0.5 to 1 in the same way. The
// ambient light and reflections are global render settings, so this reaches beyond the stage's own
// objects.
void Stage::setBrightness(float value) {
    _brightness = value;
    for (size_t i = 0; i < stageLights.size() && i < _defaultBrightness.size(); ++i) {
        if (engine::Light* l = stageLights[i].get())
            l->intensity = (_defaultBrightness[i] - OFF_BRIGHTNESS) * value + OFF_BRIGHTNESS;
    }
    const float grey = (_areaBrightness - OFF_BRIGHTNESS) * value + OFF_BRIGHTNESS;
    engine::RenderSettings::setAmbientLight(engine::Color(grey, grey, grey, 1));
    engine::RenderSettings::setReflectionIntensity(value * (1 - OFF_REFLECTION) + OFF_REFLECTION);
    SetBloomAlpha(value);
}

void Stage::SetBloomAlpha(float v) {
    for (const auto& m : _lightBlooms)
        if (m) m->SetFloat("_Alpha", v);
}

void Stage::SetRoomWindowEmmision(float v) {
    engine::Renderer* r = roomWindowRenderer.get();
    if (!r) return;
    const auto& m = r->material();
    m->EnableKeyword("_EMISSION");
    m->SetColor("_EmissionColor", engine::Color(v, v, v, 1));
}

void Stage::SetLight(bool l) {
    // The state starts as on, so SetLight(true) does nothing until the light has been switched off
    // once.
    if (l == _lightState) return;
    _lightState = l;
    engine::Ref<Stage> self(this);
    engine::Tween::Value(gameObject(), l ? 0.0f : 1.0f, l ? 1.0f : 0.0f, kLightSeconds)
        .OnUpdate([self](float v) {
            if (Stage* s = self.get()) s->setBrightness(v);
        });
}

void Stage::Trigger(const char* name) {
    if (engine::Animator* a = _baseAnimator.get()) a->SetTrigger(name);
    if (engine::Animator* a = _carAnimator.get()) a->SetTrigger(name);
}

// The callback is used by turns and drives only. Start and Restart return without calling it, so
// nothing may wait on them through it.
void Stage::AnimateStart(StageAnimateType type, Completed c) {
    switch (type) {
        case StageAnimateType::Start:
            Trigger("StageOpen");
            return;
        case StageAnimateType::Restart:
            if (StageSignals* s = signals.get()) s->AllOff();
            Trigger("Restart");
            for (const auto& shutter : stageShutter)
                if (shutter) shutter->AnimateUpdate(1);
            return;
        case StageAnimateType::Drive01:
        case StageAnimateType::Drive02:
        case StageAnimateType::Drive03:
            // Turns the drive type into an index from 0 to 2 for the shutter and signal; this
            // needs the three Drive values to stay consecutive.
            Drive(type, static_cast<int>(type) - static_cast<int>(StageAnimateType::Drive01),
                  std::move(c));
            return;
        default:
            break;
    }
    if (const char* trigger = TurnTriggerName(type)) {
        StartRoutine(CarRoutine(type, trigger, std::move(c)).Named("CarRoutine"));
    }
    // Anything else is not an animation of the stage.
}

engine::Routine Stage::CarRoutine(StageAnimateType type, const char* trigger, Completed c) {
    engine::Log::Info(trigger);
    if (engine::Animator* a = _carAnimator.get()) a->SetTrigger(trigger);
    // Gives the animator a frame to take up the trigger before the wait looks at its state.
    co_await engine::NextFrame{};
    Services::WaitForAnimate wait(_carAnimator.get(), 0);
    co_await engine::Until{[&wait] { return !wait.keepWaiting(); }};
    if (c) c(type);
}

// Opens the matching shutter, lights its signal and lowers the car model over four seconds, then
// reports the type. A missing shutter, signal or model only drops its own part, and the callback
// still comes.
void Stage::Drive(StageAnimateType type, int k, Completed c) {
    const auto index = static_cast<size_t>(k);
    if (index < stageShutter.size() && stageShutter[index]) stageShutter[index]->Open();
    if (StageSignals* s = signals.get()) s->SetOn(k);
    engine::Ref<engine::GameObject> model = stageCarModel;
    engine::Tween::Value(gameObject(), 0, 1, kDriveSeconds)
        .SetEase(engine::Ease::InQuad)
        .OnUpdate([model](float v) {
            engine::GameObject* m = model.get();
            if (!m) return;
            const engine::Vec3 p = m->transform().localPosition();
            // The quadratic ease starts slowly: halfway through the time v is 0.25 and the model
            // is at -10 of its final -40.
            m->transform().setLocalPosition({p.x, v * -kDriveDistance, p.z});
        })
        .OnComplete([type, c = std::move(c)] {
            if (c) c(type);
        });
}

// Cross-fades between the room and the planetarium in one second. Asking for the current mode does
// nothing.
void Stage::SetPlanetaMode(bool f) {
    if (f == _planetaMode) return;
    _planetaMode = f;
    if (ShootingStars* stars = shootingStars.get()) stars->setAnimate(f);
    if (StageDome* dome = stagePlanetaDome.get()) dome->setRenderEnabled(f);
    SetLight(!f);
    // All buttons stay off during the fade, so a press cannot reverse it midway; the completion
    // step below enables the ones that fit the new mode.
    if (StageMenu* menu = stageMenu.get()) menu->SetAllEnabled(false);
    // The dome coming into use is activated before the fade and the other is deactivated only
    // after it, so there is no moment without a dome.
    if (f) {
        if (StageDome* dome = stagePlanetaDome.get()) dome->gameObject().SetActive(true);
    } else {
        if (StageDome* dome = stageDome.get()) dome->gameObject().SetActive(true);
    }
    if (_homeStarBloom) _homeStarBloom->SetFloat("_Alpha", f ? 1.0f : 0.0f);

    engine::Ref<Stage> self(this);
    // v is the share of the room that is showing. Entering runs it from 1 to 0, so at v = 0.25 the
    // room dome has alpha 0.25 and the planetarium bloom 0.75.
    engine::Tween::Value(gameObject(), f ? 1.0f : 0.0f, f ? 0.0f : 1.0f, kPlanetaSeconds)
        .OnUpdate([self](float v) {
            Stage* s = self.get();
            if (!s) return;
            if (StageDome* dome = s->stageDome.get()) dome->setAlpha(v);
            s->setBrightness(v);
            if (engine::GameObject* bloom = s->stagePlanetaBloom.get())
                if (auto* r = bloom->GetComponent<engine::Renderer>())
                    r->material()->SetFloat("_Alpha", 1 - v);
            s->SetRoomWindowEmmision(v);
        })
        .OnComplete([self, f] {
            Stage* s = self.get();
            if (!s) return;
            StageMenu* menu = s->stageMenu.get();
            if (f) {
                if (StageDome* dome = s->stageDome.get()) dome->gameObject().SetActive(false);
                // Only the planetarium button comes back here, as it is the way out of the mode.
                if (menu) menu->setEnabledPlaneta(true);
            } else {
                if (StageDome* dome = s->stagePlanetaDome.get())
                    dome->gameObject().SetActive(false);
                if (menu) menu->SetAllEnabled(true);
            }
        });
}

}  // namespace Motif
