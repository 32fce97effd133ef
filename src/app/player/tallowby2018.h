#pragma once
// The controller of "tallowby2018" branching movies: at the section's `seconds` it slides in two
// animated pictures, left and right, each a gaze button; a press keeps the chosen picture, lets
// the other one leave and switches to the chosen section 2 s later. Without a press the end of
// the section picks by the side the viewer looks at.
#include <memory>
#include <vector>

#include "app/camera/gaze_buttons/vr_button.h"
#include "app/player/custom_movie_interface.h"
#include "app/records/custom_movie_manifest.h"
#include "engine/core/component.h"
#include "engine/core/tween.h"
#include "engine/render/color.h"
#include "engine/render/sprite.h"

namespace Scene {
class MoviePlayer;
}

namespace Scene::CustomMovie {

class Tallowby2018 : public engine::Component, public Interface::ICustomMovie {
  public:
    // The name of its template, which the player instantiates for a manifest of this type.
    static constexpr const char* kTemplateName = "CustomMovie/Tallowby2018";
    // Set by the template.
    engine::Ref<UI::VRButton> _leftButton;
    engine::Ref<UI::VRButton> _rightButton;
    std::vector<std::shared_ptr<engine::Sprite>> _leftSprites;
    std::vector<std::shared_ptr<engine::Sprite>> _rightSprites;
    std::shared_ptr<engine::Sprite> _leftSelectedSprite;
    std::shared_ptr<engine::Sprite> _rightSelectedSprite;
    engine::Color _switchFilterColor{0, 0, 0, 1};

    // False for a missing manifest or one of another type. The manifest must outlive this.
    bool Init(MoviePlayer* player, const Models::CustomMovieManifest* manifest);

    void OnPause() override;
    void OnResume() override;
    void OnReturnHome() override {}
    int OnStop() override;
    void OnNextMovie() override;

    void SetLeftButtonAlpha(float val);
    void SetRightButtonAlpha(float val);
    void ShowSelector();

    int currentSection() const { return _currentSection; }
    bool choiceShown() const { return _showMenu; }
    bool choiceTaken() const { return _menuSelected; }

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void PressLeft(const UI::VRButton::Event& e);
    void PressRight(const UI::VRButton::Event& e);
    void Choose(bool left);
    engine::Routine ChangeMovie(int index);
    void ResetChoice();
    void SetColliders(bool on);
    void ApplyAlpha(engine::SpriteRenderer* sprite, float opacity) const;
    const Models::Section* current() const;
    static bool HasSuccessors(const Models::Section& s) { return s.nextIndex.size() == 2; }

    engine::Ref<engine::SpriteRenderer> _leftSprite;
    engine::Ref<engine::SpriteRenderer> _rightSprite;
    bool _pause = false;
    bool _showMenu = false;
    bool _menuSelected = false;
    engine::Ref<MoviePlayer> _moviePlayer;
    const Models::CustomMovieManifest* _manifest = nullptr;
    int _currentSection = 0;
    int _currentMotion = 0;
    float _lastChangeTime = 0;
    float _leftButtonAlpha = 0;
    float _rightButtonAlpha = 0;
    engine::Vec3 _leftHome{0};
    engine::Vec3 _rightHome{0};
    engine::TweenHandle _slide;
    engine::TweenHandle _leave;
};

}  // namespace Scene::CustomMovie
