#pragma once
// One frame of a sprite sheet on a 3D object: frame 0 is the bottom-left cell, frames run to the
// right, then upward. Its owner picks the frame; nothing happens when it is enabled.
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace UI {

class VRSprite : public engine::Component {
  public:
    int col = 1;
    int row = 1;
    int total = 1;

    float alpha() const { return _alpha; }
    void setAlpha(float value);
    int current() const { return _current; }
    // A value at or past total shows the last frame.
    void setCurrent(int value);
    // The next frame, from the last back to 0; the previous one, from 0 to the last.
    void Next();
    void Prev();

  private:
    int _current = 0;
    float _alpha = 1;
    bool _sheetWarned = false;
};

}  // namespace UI
