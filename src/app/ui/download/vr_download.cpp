/*
 * Shows a download's progress and moves its panel in and out. setProgress, setUnpacking and both
 * moves call SetUp first, so they work before the first frame too. DropShow and UpHide each run
 * one number between 0 and 1 that serves as the alpha and, through Place, as the height.
 */
#include "app/ui/download/vr_download.h"

#include "engine/core/ease.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"

namespace UI {

void VRDownload::OnEnable() {
    VRPanel::OnEnable();
}

void VRDownload::Start() {
    SetUp();
}

void VRDownload::SetUp() {
    if (_setUp) return;
    _setUp = true;
    engine::Log::Info("VRDownload");
    // The labels start as the stored state says, whatever the template left active.
    if (engine::GameObject* label = _downloadLabel.get()) label->SetActive(!_unpacking);
    if (engine::GameObject* label = _unpackLabel.get()) label->SetActive(_unpacking);
    engine::GameObject* bar = _progressBar.get();
    if (!bar) {
        engine::Log::Error("Progress is null");
        return;
    }
    // Has to be read before setProgress first scales the bar, or a shortened bar would count as
    // the full one.
    _defaultScale = bar->transform().localScale().x;
    _progress = 0;
    _barReady = true;
}

void VRDownload::setProgress(float value) {
    SetUp();
    _progress = value;
    // A panel without its bar keeps the value and has nothing to scale.
    engine::GameObject* bar = _barReady ? _progressBar.get() : nullptr;
    if (!bar) return;
    engine::Vec3 scale = bar->transform().localScale();
    // Scales from the stored full length, not the present one, so calls do not compound: a full
    // bar of 0.8 at value 0.5 becomes 0.4. Nothing clamps value here.
    scale.x = _defaultScale * value;
    bar->transform().setLocalScale(scale);
}

void VRDownload::setUnpacking(bool value) {
    SetUp();
    if (value != _unpacking) {
        if (engine::GameObject* label = _unpackLabel.get()) label->SetActive(value);
        if (engine::GameObject* label = _downloadLabel.get()) label->SetActive(!value);
    }
    _unpacking = value;
}

std::string VRDownload::message() const {
    const engine::TextMesh* line = _downlaodLavel.get();
    return line ? line->text : std::string();
}

void VRDownload::setMessage(const std::string& value) {
    if (engine::TextMesh* line = _downlaodLavel.get()) line->text = value;
}

// Maps v = 0 to height 2, 0.25 to 1.5 and 1 to 0. It sets x and z to 0 as well.
void VRDownload::Place(float v) {
    gameObject().transform().setPosition(engine::Vec3(0, kDropHeight - kDropHeight * v, 0));
}

void VRDownload::DropShow() {
    SetUp();
    setAlpha(0);
    setUnpacking(false);
    setRenderEnabled(true);
    Place(0);
    engine::Ref<VRDownload> self(this);
    // The ease-out covers most of the way early: after half the time v is 0.875 and the height
    // 0.25.
    engine::Tween::Value(gameObject(), 0, 1, kMoveSeconds)
        .SetEase(engine::Ease::OutCubic)
        .OnUpdate([self](float v) {
            if (VRDownload* p = self.get()) {
                p->setAlpha(v);
                p->Place(v);
            }
        })
        .OnComplete([self] {
            if (VRDownload* p = self.get()) {
                p->setAlpha(1);
                p->Place(1);
            }
        });
}

void VRDownload::UpHide(Callback callback) {
    SetUp();
    engine::Ref<VRDownload> self(this);
    // Starts from v = 1 whatever the present alpha and height, so it suits a panel whose DropShow
    // has ended.
    engine::Tween::Value(gameObject(), 1, 0, kMoveSeconds)
        .SetEase(engine::Ease::InCubic)
        .OnUpdate([self](float v) {
            if (VRDownload* p = self.get()) {
                p->setAlpha(v);
                p->Place(v);
            }
        })
        .OnComplete([callback = std::move(callback)] {
            engine::Log::Info("_downloader Destroy");
            if (callback) callback();
        });
}

}  // namespace UI
