#pragma once
// The box that a figure of the high-quality drawing path lies in, for its implementations: what lies
// wholly beyond the surface is left undrawn before the drawing library sees its far coordinates.
#include <cstdint>

#include "platform/graphics.h"

namespace platform {

struct FigureBounds {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// The line's or rectangle's box, and the box of a path's parts (arcs by their ellipse's box), each
// widened by the pen's reach: the pixels whose centres the stroke can cover lie inside.
FigureBounds LineBounds(const GraphicsPen& pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
FigureBounds RectangleBounds(const GraphicsPen& pen, int32_t x, int32_t y, int32_t width, int32_t height);
FigureBounds PathBounds(const GraphicsPen& pen, const GraphicsPath& path);

// Whether the box meets the rectangle (in the same coordinates).
bool Meets(const FigureBounds& box, double left, double top, double right, double bottom);

}  // namespace platform
