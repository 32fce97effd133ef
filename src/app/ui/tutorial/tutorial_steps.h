#pragma once
// What the touch and the VR tutorial share: where the page dots stand, the page captions, the
// stage's buttons, and copies of the first page dot.
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace UI {

// Local x of dot i of n: the row is centred on 0, margin apart.
float DotX(int index, int count, float margin);

// Entry index of the text id in the active language; empty when the table has none.
std::string PageCaption(const char* id, int index);

// Switches the stage's buttons; does nothing while there is no stage (or no stage manager).
void SetStageButtonsEnabled(bool enabled);

// Dot 0 is first itself; the others are copies of it under the same parent (same layout,
// picture and colour). count below 1 gives the first dot alone.
std::vector<engine::Image*> MakePageDots(engine::Image& first, int count);
std::vector<engine::GameObject*> MakePageDots(engine::GameObject& first, int count);

}  // namespace UI

namespace UI {

// Text meshes do not wrap: breaks text into lines of at most width characters (code points),
// between words where there are spaces, else anywhere (Chinese).
std::string WrapLines(const std::string& text, int width);

}  // namespace UI
