#pragma once
// The application's icon, painted in code: a lit globe with its meridians and parallels on the
// near-black blue rounded square of the views, and a play mark across it.
#include "tools/image.h"

namespace demo {

// Fills the square image (any size from 16 pixels up).
void PaintAppIcon(Image& icon);

}  // namespace demo
