#pragma once
// A gaze button: a scene object with a collider that the rig's gaze ray can hit, a renderer whose
// material reacts to the gaze ("_Overlay", "_Alpha") and events for over, out and press. The rig
// decides when these happen; scenes only listen.
#include "app/camera/camera_types.h"
#include "app/core/event_dispatcher.h"
#include "engine/render/renderer.h"

namespace engine {
class Collider;
}

namespace UI {

class VRButton : public Services::EventDispatcher<Types::VRButtonEventType> {
  public:
    static constexpr float kOverlayOn = 0.2f;

    int index() const { return _index; }
    void setIndex(int index) { _index = index; }
    float alpha() const { return _alpha; }
    void setAlpha(float alpha);
    bool renderEnabled() const { return _renderEnabled; }
    void setRenderEnabled(bool enabled);
    bool colliderEnabled() const { return _colliderEnabled; }
    void setColliderEnabled(bool enabled);
    bool overShader() const { return _overShader; }
    void setOverShader(bool on) { _overShader = on; }

    // Called by the rig.
    virtual void TargetOver();
    virtual void TargetOut();
    virtual void TargetPress();

    engine::Renderer* targetRenderer() const { return _targetRenderer.get(); }
    engine::SpriteRenderer* spriteRenderer() const { return _spriteRenderer.get(); }

  protected:
    void Awake() override;
    // The start step: reads whether the collider is on.
    void Start() override;
    void SetMaterialFloat(const char* name, float value);

    engine::Ref<engine::Renderer> _targetRenderer;
    engine::Ref<engine::SpriteRenderer> _spriteRenderer;

  private:
    engine::Collider* FindCollider() const;

    bool _overShader = true;
    int _index = 0;
    float _alpha = 1;
    bool _renderEnabled = true;
    bool _colliderEnabled = true;
};

}  // namespace UI
