#pragma once
// The start-up loading view of a flat screen, built from 2D images: a splash picture and a
// progress bar (`loader`, filled by amount, over its backing `loaderBase`). It rises 1080 layout
// units as it opens; at the end the application's canvas switches to fitting the whole layout.
#include "app/ui/loading/first_loading_base.h"
#include "engine/ui2d/graphic.h"

namespace UI {

class FirstLoading : public FirstLoadingBase {
  public:
    static constexpr float kRise = 1080.0f;

    engine::Ref<engine::Image> splashImage;
    engine::Ref<engine::Image> loader;
    engine::Ref<engine::Image> loaderBase;

  protected:
    void ApplyProgress(float progress) override;
    void ApplyIndicatorAlpha(float alpha) override;
    float RiseHeight() const override { return kRise; }
    void ApplyBackgroundAlpha(float alpha) override;
    void Opened() override;
};

}  // namespace UI
