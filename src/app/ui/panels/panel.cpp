/*
 * Fades and switches a set of 2D graphics as one. The child objects are searched once for texts,
 * images, raw images and video displays, and the handles found are kept by kind. Alpha and render
 * changes make sure that search has run, then write to every graphic still alive and dispatch an
 * event.
 */
#include "app/ui/panels/panel.h"

#include "app/ui/panels/video_surfaces.h"

namespace UI {

void Panel::Awake() {
    Init();
    setAlpha(0);
}

void Panel::Init() {
    if (_inited) return;
    for (const auto& ref : children) {
        engine::GameObject* child = ref.get();
        if (!child) continue;
        if (auto* text = child->GetComponent<engine::Text>()) _uiTexts.emplace_back(text);
        for (auto* graphic : child->GetComponents<engine::Graphic>()) {
            // Video displays are recognised by their interface, and the first one on a child is
            // enough.
            if (dynamic_cast<IVideoDisplay*>(graphic)) {
                _uiVideoDisplays.emplace_back(graphic);
                break;
            }
        }
        if (auto* image = child->GetComponent<engine::Image>()) _uiImages.emplace_back(image);
        if (auto* raw = child->GetComponent<engine::RawImage>()) _uiRawImages.emplace_back(raw);
    }
    _inited = true;
}

void Panel::Reset() {
    _uiImages.clear();
    _uiTexts.clear();
    _uiRawImages.clear();
    _uiVideoDisplays.clear();
    // Without this, Init would return at once and leave the lists empty.
    _inited = false;
    Init();
}

template <class F>
void Panel::ForEachGraphic(F&& f) {
    // Images, raw images, text labels, video displays: the order the members are written in.
    for (auto& g : _uiImages)
        if (engine::Graphic* p = g.get()) f(*p);
    for (auto& g : _uiRawImages)
        if (engine::Graphic* p = g.get()) f(*p);
    for (auto& g : _uiTexts)
        if (engine::Graphic* p = g.get()) f(*p);
    for (auto& g : _uiVideoDisplays)
        if (engine::Graphic* p = g.get()) f(*p);
}

void Panel::setAlpha(float value) {
    Init();
    _alpha = value;
    ForEachGraphic([value](engine::Graphic& g) { g.color = g.color.WithAlpha(value); });
    DispatchEvent(PanelEventType::ChangeAlpha);
}

void Panel::setRenderEnabled(bool enabled) {
    Init();
    // Graphics are touched only on a real change, but the event goes out on every call.
    if (enabled != _renderEnabled)
        ForEachGraphic([enabled](engine::Graphic& g) { g.setEnabled(enabled); });
    _renderEnabled = enabled;
    DispatchEvent(PanelEventType::ChangeEnabled);
}

}  // namespace UI
