#pragma once
// The box that a figure of the high-quality drawing path lies in, for its implementations: what lies
// wholly beyond the surface is left undrawn before the drawing library sees its far coordinates.
#include <cstdint>
#include <optional>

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

// The part of an image that a drawing reads (the source rectangle cut to the image) and the box it
// lands in: the destination's edges moved in proportion to the cut.
struct ImagePart {
  int64_t left = 0, top = 0, right = 0, bottom = 0;  // in the image
  double scaleX = 1, scaleY = 1;
  FigureBounds dest;
};
// Nothing when a size is not positive or the source rectangle misses the image.
std::optional<ImagePart> PlaceImagePart(const Bitmap& image, int32_t x, int32_t y, int32_t width, int32_t height,
                                        int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight);

// Whether the box meets the rectangle (in the same coordinates).
bool Meets(const FigureBounds& box, double left, double top, double right, double bottom);

}  // namespace platform
