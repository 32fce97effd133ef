#include "app/menu/stage_manager.h"

#include "app/camera/gaze_buttons/vr_button.h"
#include "app/core/app_main.h"
#include "app/core/app_services.h"
#include "app/core/prefab_loader.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/core/world_services.h"

namespace Motif {
namespace {

UI::VRButton* ButtonOn(const engine::Ref<engine::BoxCollider>& box) {
    engine::BoxCollider* b = box.get();
    return b ? b->gameObject().GetComponent<UI::VRButton>() : nullptr;
}

}  // namespace

StageManager* StageManager::Origin() {
    return engine::PublishedInstance<StageManager>();
}

void StageManager::Start() {
    if (!Origin()) engine::Publish<StageManager>(world(), this);
    // Starts the first load with an empty callback, so a stage is on its way before anyone asks
    // for one.
    Load([] {});
}

void StageManager::OnDestroy() {
    engine::Withdraw<StageManager>(world(), this);
}

void StageManager::Load(Callback callback) {
    // A stage that exists but is inactive is reused: it is switched on and the callback runs
    // before Load returns.
    if (Stage* stage = _stage.get()) {
        engine::GameObject& obj = stage->gameObject();
        if (obj.activeSelf()) return;
        obj.SetActive(true);
        if (callback) callback();
        return;
    }
    _waiting.push_back(std::move(callback));
    // Two calls before the stage arrives give one request and two queued callbacks.
    if (_loading) return;
    _loading = true;
    _requested = false;
    // Without preparation the template is asked for at once; otherwise once it is done.
    if (!prepare) Request();
}

void StageManager::Update() {
    // prepare runs once per frame here until it returns true, and no more once the template has
    // been asked for.
    if (_loading && !_requested && (!prepare || prepare())) Request();
}

void StageManager::Request() {
    _requested = true;
    engine::Ref<StageManager> self(this);
    const int request = _request;
    auto done = [self, request](engine::GameObject* obj) {
        StageManager* m = self.get();
        if (m && m->_request == request) {
            m->Arrived(obj);
        } else if (obj) {
            // The manager went, or an unload called this load off, while the stage was on its
            // way.
            obj->world().Destroy(obj);
        }
    };
    if (Services::AppMain* app = Services::AppMain::Origin()) {
        app->LoadPrefabAsync(kStageTemplate, done);
    } else {
        engine::Templates::InstantiateAsync(Services::TemplatePath(kStageTemplate), done);
    }
}

void StageManager::Arrived(engine::GameObject* obj) {
    // Cleared on failure too, and before the callbacks run, so that a later Load can start a new
    // request.
    _loading = false;
    _requested = false;
    Stage* stage = obj ? obj->GetComponent<Stage>() : nullptr;
    if (!stage) {
        engine::Log::Error("Failed load stage");
        if (obj) world().Destroy(obj);
        // On failure the queued callbacks are dropped without being called, so a caller learns of
        // it only by asking loaded().
        _waiting.clear();
        return;
    }
    engine::Log::Info("Stage Loaded");
    obj->setSurviveSceneChange(true);
    _stage = stage;
    // Unload leaves this set: it tells that a stage has arrived at some time, while loaded() tells
    // whether one is here now.
    _isDone = true;
    engine::Log::Info(engine::Fmt("Stage Loaded : {0}", loaded()));
    // A caller may load again from its callback: take the list first.
    std::vector<Callback> waiting;
    waiting.swap(_waiting);
    for (auto& cb : waiting)
        if (cb) cb();
}

void StageManager::Unload() {
    if (Stage* stage = _stage.get()) {
        world().Destroy(&stage->gameObject());
        engine::Log::Info("Stage unloaded");
    }
    _stage.Reset();
    // A load under way is called off: its stage is destroyed when it arrives and its callers are
    // not called; a later Load asks for a fresh one.
    if (_loading) {
        ++_request;
        _loading = false;
        _requested = false;
        _waiting.clear();
    }
    // Meshes, textures and materials are shared and go with their last user; the renderer drops
    // its copies of them on its own.
}

void StageManager::AnimateStart(StageAnimateType type, Stage::Completed c) {
    if (Stage* s = _stage.get()) s->AnimateStart(type, std::move(c));
}

void StageManager::SetLight(bool light) {
    if (Stage* s = _stage.get()) s->SetLight(light);
}

void StageManager::SetPlanetaMode(bool f) {
    if (Stage* s = _stage.get()) s->SetPlanetaMode(f);
}

engine::Vec3 StageManager::cameraPos() const {
    Stage* s = _stage.get();
    engine::GameObject* p = s ? s->stageCameraPos.get() : nullptr;
    return p ? p->transform().position() : engine::Vec3(0);
}

StageMenu* StageManager::stageMenu() const {
    Stage* s = _stage.get();
    return s ? s->stageMenu.get() : nullptr;
}

UI::VRButton* StageManager::btnPlaneta() const {
    StageMenu* m = stageMenu();
    return m ? ButtonOn(m->objectPlaneta) : nullptr;
}
UI::VRButton* StageManager::btnSetting() const {
    StageMenu* m = stageMenu();
    return m ? ButtonOn(m->objectSetting) : nullptr;
}
UI::VRButton* StageManager::btnTutorial() const {
    StageMenu* m = stageMenu();
    return m ? ButtonOn(m->objectTutorial) : nullptr;
}

UI::VRPanel* StageManager::labelSetting() const {
    Stage* s = _stage.get();
    return s ? s->labelSetting.get() : nullptr;
}
UI::VRPanel* StageManager::labelTutorial() const {
    Stage* s = _stage.get();
    return s ? s->labelTutorial.get() : nullptr;
}
UI::VRPanel* StageManager::labelPlaneta() const {
    Stage* s = _stage.get();
    return s ? s->labelPlaneta.get() : nullptr;
}
UI::VRPanel* StageManager::labelResetCamera() const {
    Stage* s = _stage.get();
    return s ? s->labelResetRotate.get() : nullptr;
}

engine::GameObject* StageManager::carBackViewPoint() const {
    Stage* s = _stage.get();
    return s ? s->carBackViewPoint.get() : nullptr;
}

void InstallStageManager() {
    auto& services = Services::AppServices::Get();
    // A hook installed already (a test's stand-in) is kept.
    if (services.addStageManager) return;
    // This only stores the hook; the manager is made when the hook is called with the root object.
    services.addStageManager = [](engine::GameObject& root) { root.AddComponent<StageManager>(); };
}

}  // namespace Motif
