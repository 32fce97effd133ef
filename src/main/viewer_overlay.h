#pragma once
// The viewer's transport overlay, fixed to the head a little below the gaze at a comfortable
// 2.5 m (so a stereo view draws it in both eyes at that depth): the file's title when it opens,
// a bar with the elapsed and total time, the volume, the pause state, a note line (where a file
// resumed, why one could not be played) and the keys' hint in the first seconds. It fades out
// 3 s after the last input and comes back with the next.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"

struct OverlayState {
    bool playing = false;  // a file is on show
    int64_t positionMs = 0;
    int64_t durationMs = 0;
    bool paused = false;
    int volumePercent = 100;
    bool muted = false;
};

class ViewerOverlay : public engine::Component {
  public:
    static constexpr float kShowSeconds = 3;
    static constexpr float kHintSeconds = 6;
    static constexpr float kDistance = 2.5f;
    // The bar: its centre's height below the eyes (under the pause menu) and its length, at
    // kDistance.
    static constexpr float kBarY = -0.85f;
    static constexpr float kBarWidth = 1.6f;

    // Builds it under the head's transform.
    static ViewerOverlay* Build(engine::World& world, engine::Transform* head);

    std::function<OverlayState()> source;

    // Any input: the overlay comes back for kShowSeconds.
    void Wake();
    void SetTitle(const std::string& title);
    // A line shown with the overlay until the next note (an empty one clears it).
    void Note(const std::string& text);
    // Where along the bar a ray of the head's space passes: 0 at its start, 1 at its end;
    // negative when it misses the bar (with anyHeight, only its length counts: a drag that
    // strays above or below still scrubs).
    float BarFractionAlong(const engine::Vec3& origin, const engine::Vec3& direction,
                           bool anyHeight = false) const;
    float visibility() const { return _alpha; }

  protected:
    void Update() override;

  private:
    void SetText(engine::TextMesh* text, const std::string& value);
    void ApplyAlpha(float alpha);

    engine::Ref<engine::TextMesh> _title, _note, _pause, _time, _volume, _hint;
    engine::Ref<engine::GameObject> _track, _fill, _fillBar, _panel, _titlePanel;
    float _lastInput = 0;
    float _shownAt = -1;
    float _alpha = -1;
    int64_t _shownSecond = -1, _shownTotal = -1;
    int _shownVolume = -1;
    bool _shownPaused = false, _shownMuted = false;
};
