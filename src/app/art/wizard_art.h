#pragma once
// The pictures of the choice panels and the wizard, painted in code: choice buttons (idle and
// chosen), the back button, the region maps (a dotted world with one region lit) and the viewer
// icons (one lens or two). Sizes are in pixels; 2D views use them 1:1 in layout units.
#include <memory>

#include "engine/render/texture2d.h"

namespace Art {

// A pill: idle is dark with a faint edge; chosen has a bright edge and a check mark at the left.
std::shared_ptr<engine::Texture2D> ChoiceButton(int width, int height, bool chosen);
// A dark pill with a light left-pointing chevron.
std::shared_ptr<engine::Texture2D> BackButton(int width, int height);
// Which part of the world a region map lights.
enum class MapRegion { NorthAmerica, Other };
std::shared_ptr<engine::Texture2D> RegionMap(int width, int height, MapRegion lit);
// A viewer seen from the front with one lens (single-lens) or two.
std::shared_ptr<engine::Texture2D> ViewerIcon(int width, int height, int lenses);

}  // namespace Art
