#pragma once
// The schedule both start-up loading views share. The indicator does not measure anything:
//   StartLoading; 1.5 s; the indicator fades in (0.2 s) while the progress runs 0 -> 1 (1 s);
//   when the progress ends the indicator fades out (0.2 s); 1 s later the ready mark is checked,
//   and again every 0.25 s until the first scene has set it; then Complete, the opening (the view
//   rises by its height over 0.75 s, the background fading over the last 20 %), and Finish.
// So Complete comes 3.5 s after the start at the earliest, and Finish 0.75 s after Complete.
// Each view says how it shows progress, indicator alpha, the rise and the background.
#include "app/core/event_dispatcher.h"
#include "app/core/interfaces/first_loading_interface.h"
#include "app/core/interfaces/ui_event_type.h"
#include "engine/core/routine.h"

namespace UI {

class FirstLoadingBase : public Services::EventDispatcher<EventType>,
                         public Interface::IFirstLoading {
  public:
    static constexpr float kStartWait = 1.5f;
    static constexpr float kIndicatorFade = 0.2f;
    static constexpr float kProgressSeconds = 1.0f;
    static constexpr float kAfterProgressWait = 1.0f;
    static constexpr float kReadyPoll = 0.25f;
    static constexpr float kOpenSeconds = 0.75f;
    // The share of the opening during which the background stays opaque.
    static constexpr float kBackgroundHold = 0.8f;

    void StartLoading() override;
    void AddEventListener(EventType eventType, EventHandler callback) override {
        EventDispatcher::AddEventListener(eventType, std::move(callback));
    }
    void setInitReady(bool ready) override { _initReady = ready; }
    bool initReady() const override { return _initReady; }

    float progress() const { return _progress; }
    float progAlpha() const { return _progAlpha; }
    bool started() const { return _started; }

  protected:
    // Before the schedule starts (the VR view takes its ring here).
    virtual void PrepareIndicator() {}
    virtual void SetIndicatorActive(bool /*active*/) {}
    virtual void ApplyProgress(float progress) = 0;
    virtual void ApplyIndicatorAlpha(float alpha) = 0;
    virtual float RiseHeight() const = 0;
    virtual void ApplyBackgroundAlpha(float alpha) = 0;
    // At the end of the opening, before Finish.
    virtual void Opened() {}

    bool _initReady = false;
    float _progress = 0;
    float _progAlpha = 0;

  private:
    engine::Routine Schedule();
    void SetProgress(float value);
    void SetProgAlpha(float value);

    bool _started = false;
};

}  // namespace UI
