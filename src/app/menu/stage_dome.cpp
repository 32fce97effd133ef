/*
 * Fades a dome's children together and keeps a second dome's shader value swinging between 0 and
 * 1. Record takes each child's colour and queue once, from Awake or the first setAlpha, and each
 * fade starts from that record, so repeated fades do not multiply up.
 */
#include "app/menu/stage_dome.h"

#include "engine/core/game_object.h"

namespace Motif {
namespace {

engine::Renderer* RendererOf(const engine::Ref<engine::GameObject>& child) {
    engine::GameObject* o = child.get();
    return o ? o->GetComponent<engine::Renderer>() : nullptr;
}

}  // namespace

void StageDome::Awake() {
    Record();
}

void StageDome::Record() {
    if (_recorded) return;
    _recorded = true;
    _color.clear();
    _color.reserve(children.size());
    _queue.clear();
    _queue.reserve(children.size());
    for (const auto& child : children) {
        engine::Renderer* r = RendererOf(child);
        // A child without a renderer still gets an entry, so that index i means the same child in
        // all three lists.
        _color.push_back(r ? r->material()->color() : engine::Color::white);
        _queue.push_back(r ? r->material()->renderQueue : engine::Material::kQueueGeometry);
    }
}

void StageDome::setAlpha(float value) {
    Record();
    _alpha = value;
    for (size_t i = 0; i < children.size() && i < _color.size(); ++i) {
        engine::Renderer* r = RendererOf(children[i]);
        if (!r) continue;
        engine::Color c = _color[i];
        c.a *= value;
        engine::Material& m = *r->material();
        m.setColor(c);
        const bool sky = _queue[i] == kSkyQueue;
        // A child recorded at kSkyQueue moves to the background queue at 0.5 and returns at 1;
        // children with other queues keep theirs throughout.
        m.renderQueue = sky && value < 1 ? engine::Material::kQueueBackground : _queue[i];
    }
}

void StageDome::setRenderEnabled(bool value) {
    if (value != _renderEnabled) {
        for (const auto& child : children)
            if (engine::Renderer* r = RendererOf(child)) r->setEnabled(value);
    }
    _renderEnabled = value;
}

void StagePlanetaDome::Awake() {
    _renderer = gameObject().GetComponent<engine::Renderer>();
}

void StagePlanetaDome::Update() {
    // Counted per frame, not per second. From 0 the steps give 0.25, 0.5, 0.75 and 1; the next,
    // 1.25, is cut to 1 and turns the direction, so each end shows for two frames.
    _alpha += _inc;
    if (_alpha > 1 || _alpha < 0) {
        _alpha = _alpha > 1 ? 1.0f : 0.0f;
        _inc = -_inc;
    }
    if (engine::Renderer* r = _renderer.get()) r->material()->SetFloat("_SubAlpha", _alpha);
}

}  // namespace Motif
