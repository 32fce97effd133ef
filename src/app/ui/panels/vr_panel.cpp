/*
 * Sorts the children by how they take transparency and passes one alpha to each sort. The lists
 * are filled on the first enable; before that setAlpha only stores the value and dispatches
 * ChangeAlpha, and OnEnable then applies the stored value to the collected members.
 */
#include "app/ui/panels/vr_panel.h"

#include "app/ui/panels/video_surfaces.h"

namespace UI {

void VRPanel::Awake() {
    ClearLists();
}

void VRPanel::ClearLists() {
    _textMeshList.clear();
    _videoRendererList.clear();
    _rendererList.clear();
    _spriteList.clear();
}

void VRPanel::OnEnable() {
    if (_enabledOnce) return;
    _enabledOnce = true;
    ClearLists();
    for (const auto& ref : children) {
        engine::GameObject* child = ref.get();
        if (!child) continue;
        if (auto* text = child->GetComponent<engine::TextMesh>()) {
            _textMeshList.emplace_back(text);
        } else if (child->GetComponent<IVideoMeshApplier>()) {
            if (auto* r = child->GetComponent<engine::Renderer>())
                _videoRendererList.emplace_back(r);
        } else if (auto* sprite = child->GetComponent<engine::SpriteRenderer>()) {
            _spriteList.emplace_back(sprite);
        } else if (auto* r = child->GetComponent<engine::Renderer>()) {
            _rendererList.emplace_back(r);
        }
    }
    setAlpha(_alpha);
}

void VRPanel::setAlpha(float value) {
    _alpha = value;
    for (auto& t : _textMeshList)
        if (engine::TextMesh* p = t.get()) p->color = p->color.WithAlpha(value);
    for (auto& r : _videoRendererList)
        if (engine::Renderer* p = r.get()) p->material()->setColor(engine::Color(1, 1, 1, value));
    for (auto& s : _spriteList)
        if (engine::SpriteRenderer* p = s.get()) p->color = p->color.WithAlpha(value);
    for (auto& r : _rendererList)
        if (engine::Renderer* p = r.get()) p->material()->SetFloat("_Alpha", value);
    DispatchEvent(PanelEventType::ChangeAlpha);
}

// Stores the flag without switching any renderer. ChangeAlpha goes out through setAlpha on every
// call, even when the flag keeps its value.
void VRPanel::setRenderEnabled(bool enabled) {
    _renderEnabled = enabled;
    setAlpha(_alpha);
}

}  // namespace UI
