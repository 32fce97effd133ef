#pragma once
// Pictures of the settings views, drawn in code on the shared shapes: a page button with a
// chevron, and the stand-in for a stored movie whose thumbnail is gone.
#include <memory>

#include "engine/render/texture2d.h"

namespace Art {

// A secondary pill of width x height with a chevron pointing left (direction -1) or right (+1).
std::shared_ptr<engine::Texture2D> PageButton(int width, int height, int direction);

// A thumbnail-sized night picture with a faint film frame in the middle: the movie is stored but
// its picture is not.
std::shared_ptr<engine::Texture2D> MissingThumbnail(int width, int height);

}  // namespace Art
