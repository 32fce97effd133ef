#pragma once
// The download panel of a movie launch: a bar whose local x scale shows the progress, a
// downloading label that gives way to an unpacking label while an archive is unpacked, and a
// text line. It drops in from above while it fades in and rises out while it fades out; its
// owner turns it about the vertical axis to face the camera and destroys it when it is done.
#include <functional>
#include <string>

#include "app/ui/panels/vr_panel.h"
#include "engine/core/game_object.h"
#include "engine/render/renderer.h"

namespace UI {

class VRDownload : public VRPanel {
  public:
    static constexpr const char* kTemplateName = "VRDownloader";
    static constexpr float kMoveSeconds = 0.5f;
    static constexpr float kDropHeight = 2.0f;

    using Callback = std::function<void()>;

    // --- set on the template ---
    engine::Ref<engine::GameObject> _downloadLabel;
    engine::Ref<engine::GameObject> _unpackLabel;
    engine::Ref<engine::GameObject> _progressBar;  // its local x scale is the full bar
    engine::Ref<engine::TextMesh> _downlaodLavel;  // the text line behind message

    float progress() const { return _progress; }
    // Stores the value and scales the bar's local x to the full bar times value. Without a bar
    // the value is kept and nothing is scaled.
    void setProgress(float value);
    bool unpacking() const { return _unpacking; }
    // A change swaps the two labels; the value is stored in any case.
    void setUnpacking(bool value);
    std::string message() const;
    void setMessage(const std::string& value);

    // Alpha 0, downloading label, then 0.5 s (ease-out cubic) down from height 2 to 0 while the
    // alpha rises to 1.
    void DropShow();
    // 0.5 s (ease-in cubic) up from 0 to 2 while the alpha falls to 0, then callback. The panel
    // stays; its owner destroys it.
    void UpHide(Callback callback = nullptr);

    // The bar's local x scale at set-up.
    float defaultScale() const { return _defaultScale; }
    bool hasBar() const { return _barReady; }

  protected:
    void OnEnable() override;
    void Start() override;

  private:
    // Runs once, on the first frame or at the first call that needs it, whichever comes first.
    void SetUp();
    void Place(float v);

    float _defaultScale = 1;
    float _progress = 0;
    bool _unpacking = false;
    bool _setUp = false;
    bool _barReady = false;
};

}  // namespace UI
