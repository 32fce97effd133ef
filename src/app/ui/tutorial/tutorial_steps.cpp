/*
 * Supplies the pieces that the tutorial variants build their pages from: dot positions, captions,
 * the switch for the stage's buttons, copies of the first dot and wrapped text. The functions keep
 * no state of their own. The dot copies start exactly on top of the first dot, so a caller spreads
 * them afterwards with DotX. Lookups that find no manager, stage or text end quietly instead of
 * failing.
 */
#include "app/ui/tutorial/tutorial_steps.h"

#include <algorithm>

#include "app/core/app_main.h"
#include "app/core/interfaces/stage_manager_interface.h"
#include "app/settings/lang_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/ui2d/graphic.h"
#include "engine/ui2d/rect_transform.h"

namespace UI {

float DotX(int index, int count, float margin) {
    // Half the row's length is taken off each position. For 4 dots at margin 40 that is 60, giving
    // -60, -20, 20 and 60; a single dot stands at 0.
    return margin * static_cast<float>(index) - margin * static_cast<float>(count - 1) / 2.0f;
}

std::string PageCaption(const char* id, int index) {
    Services::LangManager* texts = Services::LangManager::Origin();
    // A missing manager and a missing entry both give an empty caption, so callers need no test of
    // their own.
    if (!texts) return {};
    return texts->GetText(id, index).value_or(std::string());
}

void SetStageButtonsEnabled(bool enabled) {
    Interface::IStageManager* stage = Services::AppMain::StageManager();
    Interface::IStageMenu* menu = stage ? stage->stageMenu() : nullptr;
    if (menu) menu->SetAllEnabled(enabled);
}

namespace {

// Makes a bare object with the name, layer, parent and local transform of the first. Components
// are not copied here: each MakePageDots adds those its kind of dot needs.
engine::GameObject* CopyBeside(engine::GameObject& first) {
    engine::Transform* parent = first.transform().parent();
    engine::GameObject* copy = first.world().CreateObject(first.name(), parent);
    copy->setLayer(first.layer());
    copy->transform().setLocalPosition(first.transform().localPosition());
    copy->transform().setLocalRotation(first.transform().localRotation());
    copy->transform().setLocalScale(first.transform().localScale());
    return copy;
}

}  // namespace

// The result holds at least the first dot, in page order, so index i is page i. The copies belong
// to the first dot's world; the vector merely points at them.
std::vector<engine::Image*> MakePageDots(engine::Image& first, int count) {
    std::vector<engine::Image*> dots{&first};
    engine::GameObject& source = first.gameObject();
    for (int i = 1; i < count; ++i) {
        engine::GameObject* copy = CopyBeside(source);
        // Anchors, pivot and size are carried over as well, since the local position alone does
        // not describe a canvas layout.
        if (auto* rt = source.GetComponent<engine::RectTransform>()) {
            auto* crt = copy->AddComponent<engine::RectTransform>();
            crt->anchorMin = rt->anchorMin;
            crt->anchorMax = rt->anchorMax;
            crt->pivot = rt->pivot;
            crt->anchoredPosition = rt->anchoredPosition;
            crt->sizeDelta = rt->sizeDelta;
        }
        auto* image = copy->AddComponent<engine::Image>();
        image->sprite = first.sprite;
        image->color = first.color;
        image->raycastTarget = first.raycastTarget;
        image->preserveAspect = first.preserveAspect;
        dots.push_back(image);
    }
    return dots;
}

std::vector<engine::GameObject*> MakePageDots(engine::GameObject& first, int count) {
    std::vector<engine::GameObject*> dots{&first};
    auto* renderer = first.GetComponent<engine::MeshRenderer>();
    for (int i = 1; i < count; ++i) {
        engine::GameObject* copy = CopyBeside(first);
        // Without a MeshRenderer on the first dot the copies are still made, but have nothing to
        // draw.
        if (renderer) {
            auto* r = copy->AddComponent<engine::MeshRenderer>();
            r->mesh = renderer->mesh;
            r->sortingOrder = renderer->sortingOrder;
            // Each dot has a picture of its own, so each needs its own material.
            if (renderer->sharedMaterial())
                r->setMaterial(std::make_shared<engine::Material>(*renderer->sharedMaterial()));
        }
        dots.push_back(copy);
    }
    return dots;
}

}  // namespace UI

namespace UI {

// Collects code points into a line and, as soon as it is one too long, writes out the part up to
// the last space and carries the rest over. With width 5, "ab cdef" becomes "ab" and "cdef", while
// "abcdefg", having no space, becomes "abcde" and "fg". Line breaks already in the text are kept
// and start a new count.
std::string WrapLines(const std::string& text, int width) {
    // Split into code points, keeping each one's bytes.
    std::vector<std::string> points;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte of UTF-8 tells the length: 0xC3 starts 2 bytes, 0xE4 starts 3, 0xF0 starts
        // 4. A stray continuation byte such as 0x80 counts as a point of its own, so the loop
        // still advances.
        size_t n = c < 0x80           ? 1
                   : (c >> 5) == 0x6  ? 2
                   : (c >> 4) == 0xE  ? 3
                   : (c >> 3) == 0x1E ? 4
                                      : 1;
        // A sequence cut off at the end of the text is shortened to the bytes that are left.
        n = std::min(n, text.size() - i);
        points.push_back(text.substr(i, n));
        i += n;
    }
    std::string out;
    std::vector<std::string> linePoints;
    auto flush = [&](size_t upTo) {
        for (size_t k = 0; k < upTo; ++k) out += linePoints[k];
        out += '\n';
        linePoints.erase(linePoints.begin(),
                         linePoints.begin() + static_cast<std::ptrdiff_t>(upTo));
        // The space at which the line was broken is still at the front of the rest; dropping it
        // keeps the next line from starting indented.
        while (!linePoints.empty() && linePoints.front() == " ")
            linePoints.erase(linePoints.begin());
    };
    for (const std::string& p : points) {
        if (p == "\n") {
            flush(linePoints.size());
            continue;
        }
        linePoints.push_back(p);
        if (static_cast<int>(linePoints.size()) > width) {
            int lastSpace = -1;
            // Stops above index 0: breaking at a space in front would write an empty line.
            for (int k = static_cast<int>(linePoints.size()) - 1; k > 0; --k) {
                if (linePoints[static_cast<size_t>(k)] == " ") {
                    lastSpace = k;
                    break;
                }
            }
            // The line is one point over width here, so without a space all but the newest point
            // go out, which is exactly width points.
            flush(lastSpace > 0 ? static_cast<size_t>(lastSpace) : linePoints.size() - 1);
        }
    }
    // The last line is added without a line break after it.
    for (const std::string& p : linePoints) out += p;
    return out;
}

}  // namespace UI
