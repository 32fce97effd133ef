/*
 * Draws the transport overlay as text lines and textured quads under the head's transform, and
 * refreshes it from a state that Update polls through source. Wake stamps the time of the last
 * input; Update turns that stamp into one opacity, rewrites the texts whose values changed, and
 * passes a changed opacity on to ApplyAlpha. The hint fades apart from the rest, by the clock
 * alone. BarFractionAlong goes the other way, from a ray in the head's space to a place on the
 * bar, and relies on the same constants that Build lays the bar out with.
 */
#include "main/viewer_overlay.h"

#include <algorithm>
#include <cmath>

#include "app/art/app_shaders.h"
#include "app/art/look.h"
#include "app/art/procedural_art.h"
#include "app/templates/template_objects.h"
#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "main/resume_store.h"

namespace {

using engine::Vec3;
using TemplateObjects::Child;

constexpr float kD = ViewerOverlay::kDistance;
constexpr float kBarHeight = 0.03f;
constexpr float kFadeSeconds = 0.4f;
constexpr const char* kHint =
    "Space pause   \u2190 \u2192 seek   \u2191 \u2193 volume   M mute   F full screen   N P next, "
    "previous   V subtitles   Esc quit";

// Makes a new material on each call, so ApplyAlpha can set the opacity of one plate without
// touching another. A null picture leaves the main texture unset, which is what Line asks for.
std::shared_ptr<engine::Material> Look(std::shared_ptr<engine::Texture2D> picture) {
    auto m = engine::Material::Create(Services::ShaderNames::kUnlit);
    m->renderQueue = engine::Material::kQueueTransparent;
    if (picture) m->setMainTexture(std::move(picture));
    m->SetFloat("_Alpha", 1);
    return m;
}

engine::TextMesh* Line(engine::World& world, const char* name, engine::GameObject* parent, Vec3 at,
                       float degrees, engine::TextAnchor anchor, engine::TextAlignment alignment) {
    engine::TextMesh* t = TemplateObjects::CentredText(world, name, parent, at, degrees, kD);
    t->anchor = anchor;
    t->alignment = alignment;
    t->setMaterial(Look(nullptr));
    return t;
}

engine::GameObject* Plate(engine::World& world, const char* name, engine::GameObject* parent,
                          Vec3 at, float width, float height,
                          std::shared_ptr<engine::Texture2D> picture, int order) {
    engine::GameObject* o = Child(world, name, parent, at);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::Mesh::Quad(width, height);
    r->setMaterial(Look(std::move(picture)));
    r->sortingOrder = order;
    return o;
}

engine::GameObject* Bar(engine::World& world, const char* name, engine::GameObject* parent, Vec3 at,
                        float width, const engine::Color& colour, int order) {
    return Plate(world, name, parent, at, width, kBarHeight,
                 Art::RoundedRect(256, 8, 4, colour, colour, 0), order);
}

// A dark translucent panel with a thin light edge, so white text reads on bright video too.
engine::GameObject* Panel(engine::World& world, const char* name, engine::GameObject* parent,
                          Vec3 at, float width, float height) {
    // The picture's height follows the panel's proportions, so the rounded corners are not
    // stretched: the lower panel, 2.7 by 0.6, gets 380 by 84. The floor of 16 keeps a very flat
    // panel from getting too few rows.
    const int w = 380, h = std::max(16, static_cast<int>(380 * height / width));
    const engine::Color fill =
        engine::Color(::Look::kPanelFill.r, ::Look::kPanelFill.g, ::Look::kPanelFill.b, 0.72f);
    return Plate(world, name, parent, at, width, height,
                 Art::RoundedRect(w, h, static_cast<float>(std::min(w, h)) * 0.25f, fill,
                                  ::Look::kPanelEdge, 1),
                 0);
}

}  // namespace

ViewerOverlay* ViewerOverlay::Build(engine::World& world, engine::Transform* head) {
    engine::GameObject* root = world.CreateObject("ViewerOverlay", head);
    root->setSurviveSceneChange(true);
    auto* overlay = root->AddComponent<ViewerOverlay>();
    using A = engine::TextAnchor;
    using L = engine::TextAlignment;
    // The depths agree with the sorting orders: panels 0.03 behind the text, the track 0.01
    // behind, the fill level with it. Change both together.
    overlay->_titlePanel =
        Panel(world, "TitlePanel", root, Vec3(0, 0.45f, kD + 0.03f), kBarWidth + 0.3f, 0.2f);
    overlay->_panel =
        Panel(world, "Panel", root, Vec3(0, kBarY - 0.05f, kD + 0.03f), kBarWidth + 1.1f, 0.6f);
    overlay->_title = Line(world, "Title", root, Vec3(0, 0.45f, kD), ::Look::kTitleDeg,
                           A::MiddleCenter, L::Center);
    overlay->_note = Line(world, "Note", root, Vec3(0, kBarY + 0.14f, kD), ::Look::kBodyDeg,
                          A::MiddleCenter, L::Center);
    overlay->_pause = Line(world, "Paused", root, Vec3(0, kBarY - 0.1f, kD), ::Look::kBodyDeg,
                           A::MiddleCenter, L::Center);
    // Anchored at the bar's left end, as the volume is at its right end, so both texts grow
    // inwards as they get longer.
    overlay->_time = Line(world, "Time", root, Vec3(-kBarWidth * 0.5f, kBarY - 0.1f, kD),
                          ::Look::kBodyDeg, A::MiddleLeft, L::Left);
    overlay->_volume = Line(world, "Volume", root, Vec3(kBarWidth * 0.5f, kBarY - 0.1f, kD),
                            ::Look::kBodyDeg, A::MiddleRight, L::Right);
    overlay->_hint = Line(world, "Hint", root, Vec3(0, kBarY - 0.22f, kD), ::Look::kCaptionDeg,
                          A::MiddleCenter, L::Center);
    overlay->_hint->text = kHint;
    // A long reason wraps inside the panel.
    overlay->_note->wrapWidth = kBarWidth + 0.9f;
    overlay->_track =
        Bar(world, "Track", root, Vec3(0, kBarY, kD + 0.01f), kBarWidth, ::Look::kTrack, 1);
    // The pivot at the bar's left end: scaling it in x grows the fill to the right.
    engine::GameObject* pivot = Child(world, "Progress", root, Vec3(-kBarWidth * 0.5f, kBarY, kD));
    // The fill's centre is half a bar to the right of the pivot, which puts its left edge on the
    // pivot. At an x scale of 0.25 it covers -0.8 to -0.4 in the head's space.
    overlay->_fillBar =
        Bar(world, "Fill", pivot, Vec3(kBarWidth * 0.5f, 0, 0), kBarWidth, ::Look::Text, 2);
    overlay->_fill = pivot;
    // An empty bar is scaled to 0.0001 and not to 0, because a zero scale has no inverse. Update
    // keeps the same floor.
    pivot->transform().setLocalScale(Vec3(0.0001f, 1, 1));
    return overlay;
}

void ViewerOverlay::Wake() {
    _lastInput = engine::Time::time();
}

void ViewerOverlay::SetTitle(const std::string& title) {
    SetText(_title.get(), title);
    _shownAt = engine::Time::time();
    Wake();
}

// Wakes the overlay even when the text is the same as before, since SetText returns early but Wake
// still runs.
void ViewerOverlay::Note(const std::string& text) {
    SetText(_note.get(), text);
    Wake();
}

// ApplyAlpha runs only when the opacity changes, so the enabled state has to be settled here too:
// "Paused" set while the opacity rests at 1 would otherwise stay hidden.
void ViewerOverlay::SetText(engine::TextMesh* text, const std::string& value) {
    if (!text || text->text == value) return;
    text->text = value;
    // A line that gains or loses its text while the overlay shows comes or goes with it.
    if (text != _hint.get()) text->setEnabled(_alpha > 0 && !value.empty());
}

// Returns -1 for a ray that points backwards or almost sideways, with anyHeight as well, so a drag
// must also check for a negative result.
float ViewerOverlay::BarFractionAlong(const engine::Vec3& origin, const engine::Vec3& direction,
                                      bool anyHeight) const {
    // The bar's plane faces the eyes at z = kD in the head's space.
    if (direction.z <= 1e-4f) return -1;
    // The direction need not have unit length. From the origin, (0.4, -0.85, 2.5) gives t = 1 and
    // meets the plane at x = 0.4, which is (0.4 + 0.8) / 1.6 = 0.75 of the bar.
    const float t = (kD - origin.z) / direction.z;
    const Vec3 at = origin + direction * t;
    // A generous band around the thin bar, so it is easy to catch.
    const float f = (at.x + kBarWidth * 0.5f) / kBarWidth;
    if (anyHeight) return std::clamp(f, 0.0f, 1.0f);
    if (std::fabs(at.y - kBarY) > 0.08f) return -1;
    // Accepts 2% beyond either end and clamps it, so the very start and end are easy to hit: 1.01
    // gives 1, while 1.05 is a miss.
    return f < -0.02f || f > 1.02f ? -1 : std::clamp(f, 0.0f, 1.0f);
}

// Lines without text stay disabled at any opacity. The hint is left out because Update fades it by
// itself, and _fill because it is a bare pivot whose quad is _fillBar.
void ViewerOverlay::ApplyAlpha(float alpha) {
    for (engine::TextMesh* t :
         {_title.get(), _note.get(), _pause.get(), _time.get(), _volume.get()}) {
        if (!t) continue;
        t->color.a = alpha;
        t->setEnabled(alpha > 0 && !t->text.empty());
    }
    for (engine::GameObject* o : {_track.get(), _fillBar.get(), _panel.get(), _titlePanel.get()}) {
        if (!o) continue;
        if (auto* r = o->GetComponent<engine::MeshRenderer>()) {
            r->setEnabled(alpha > 0);
            r->material()->SetFloat("_Alpha", alpha);
        }
    }
}

void ViewerOverlay::Update() {
    const OverlayState s = source ? source() : OverlayState{};
    // Must be the clock that Wake stamps. After an input at 10 s the opacity stays 1 until 13 s,
    // is 0.5 at 13.2 s and reaches 0 at 13.4 s.
    const float now = engine::Time::time();
    // The title goes with the rest; the hint only while the first seconds last.
    float alpha =
        std::clamp((_lastInput + kShowSeconds + kFadeSeconds - now) / kFadeSeconds, 0.0f, 1.0f);
    // With no file on show there is nothing to report but a note, so the overlay appears only
    // while one is set.
    if (!s.playing) alpha = _note && !_note->text.empty() ? alpha : 0;
    if (_hint) {
        // Counted from the clock's zero and not from the last input: full until 6 s, gone at 6.4
        // s, and no later input brings it back.
        const float hint =
            std::clamp((kHintSeconds + kFadeSeconds - now) / kFadeSeconds, 0.0f, 1.0f);
        _hint->color.a = hint;
        _hint->setEnabled(hint > 0);
    }
    if (s.playing) {
        const int64_t second = s.positionMs / 1000, total = s.durationMs / 1000;
        // Compares whole seconds, so the text and the fill move in steps of a second. The -1 both
        // fields start with makes the first pass write them.
        if (second != _shownSecond || total != _shownTotal) {
            _shownSecond = second;
            _shownTotal = total;
            SetText(_time.get(), total > 0
                                     ? ClockText(s.positionMs) + " / " + ClockText(s.durationMs)
                                     : ClockText(s.positionMs));
            if (_fill) {
                // An unknown duration of 0 gives an empty bar instead of a division by zero.
                const float f = s.durationMs > 0 ? std::clamp(static_cast<float>(s.positionMs) /
                                                                  static_cast<float>(s.durationMs),
                                                              0.0f, 1.0f)
                                                 : 0.0f;
                _fill->transform().setLocalScale(Vec3(std::max(f, 0.0001f), 1, 1));
            }
        }
        if (s.volumePercent != _shownVolume || s.muted != _shownMuted) {
            _shownVolume = s.volumePercent;
            _shownMuted = s.muted;
            SetText(_volume.get(),
                    s.muted ? std::string("Muted") : engine::Fmt("Volume {0}%", s.volumePercent));
        }
        if (s.paused != _shownPaused) {
            _shownPaused = s.paused;
            SetText(_pause.get(), s.paused ? "Paused" : "");
        }
    }
    // Comes after the texts: SetText used the previous opacity, and ApplyAlpha now settles the
    // enabled states for the new one. _alpha starts at -1, outside the range, so the first Update
    // always applies.
    if (alpha != _alpha) {
        _alpha = alpha;
        ApplyAlpha(alpha);
    }
}
