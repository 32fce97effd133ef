#pragma once
// The gaze cursor in the centre of the view: a sprite animation that runs forward while the gaze
// rests on a gaze button and back after it leaves. Frame 0 is the resting look, the last frame
// the completed dwell.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace CameraSet {

class VRCursor : public engine::Component {
  public:
    // Set when the cursor is built.
    std::vector<std::shared_ptr<engine::Sprite>> spriteList;

    int current() const { return _current; }
    // Stores the index and shows that sprite (the index is clamped to the list).
    void setCurrent(int index);
    bool hit() const { return _hit; }
    void setHit(bool hit) { _hit = hit; }
    int lastIndex() const {
        return spriteList.empty() ? 0 : static_cast<int>(spriteList.size()) - 1;
    }

  protected:
    void Start() override;
    void Update() override;

  private:
    int _current = 0;
    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
    bool _hit = false;
};

// The smartphone rig's cursor: also shows how far the dwell has come, since a dwell of
// animateSeconds presses the button there.
class VRSmartphoneCursor : public VRCursor {
  public:
    static constexpr int kLeaveCap = 12;
    float animateSeconds = 1.0f;

    // Shows the frame for a dwell of time seconds.
    void SetTime(float time);

  protected:
    void Update() override;
};

}  // namespace CameraSet
