#pragma once
// One frame of a sprite sheet on a 3D object, with the corner where frame 0 sits and the
// direction the frames run in. Shows frame 0 when first enabled.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"

namespace UI {

class TextureSprite : public engine::Component {
  public:
    enum class BasePosition { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };
    // Column: along a row, then to the next row. Row: along a column, then to the next column.
    enum class Direction { Column = 0, Row = 1 };

    int col = 1;
    int row = 1;
    int total = 0;
    BasePosition basePos = BasePosition::TopLeft;
    Direction direction = Direction::Column;

    float alpha() const { return _alpha; }
    void setAlpha(float value);
    int current() const { return _current; }
    void setCurrent(int value);
    void Next();
    void Prev();

  protected:
    void OnEnable() override;

  private:
    int _current = 0;
    engine::Ref<engine::Renderer> _renderer;
    float _alpha = 1;
    bool _sheetWarned = false;
    bool _enabledOnce = false;
};

}  // namespace UI
