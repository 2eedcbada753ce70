#pragma once
// The pixel rows of a rounded rectangle, as region.h's CreateRoundRectRgn and CreateEllipticRgn
// describe them, for each platform's regions to be built from.
#include <vector>

#include "platform/geometry.h"

namespace platform {

// The rounded rectangle from (left, top) to (right, bottom), right and bottom exclusive and the
// corners in any order, with corner ellipses of the given width and height: one rectangle per pixel
// row, inset by the corner ellipses (a full ellipse when they meet), top to bottom. Corners under 2
// pixels give the plain rectangle as one rectangle; an empty rectangle gives none.
std::vector<RECT> RoundedRows(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ellipseWidth,
                              int32_t ellipseHeight);

}  // namespace platform
