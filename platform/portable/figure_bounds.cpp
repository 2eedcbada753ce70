/*
 * Works out in floating point which area a stroke or an image covers, so that int32 coordinates
 * near their limits do not overflow. The three bounds functions take a margin from Reach and let
 * Widened put the corners in order and add it on each side; PathBounds joins the boxes of its
 * parts with Include. PlaceImagePart cuts and scales an image's source rectangle, and Meets
 * compares a box with a rectangle.
 */
#include "platform/portable/figure_bounds.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// How far a pen's stroke reaches beyond the figure's line, and the half pixel from a pixel's centre
// to its edge.
double Reach(const GraphicsPen& pen) {
  // A width that is zero, negative or not finite counts as 1. A pen 3 wide reaches 2 beyond the
  // line.
  const double width = std::isfinite(pen.width) && pen.width > 0 ? pen.width : 1.0;
  return width / 2 + 0.5;
}

FigureBounds Widened(double x1, double y1, double x2, double y2, double reach) {
  return FigureBounds{std::min(x1, x2) - reach, std::min(y1, y2) - reach, std::max(x1, x2) + reach,
                      std::max(y1, y2) + reach};
}

void Include(FigureBounds& box, const FigureBounds& more) {
  box.left = std::min(box.left, more.left);
  box.top = std::min(box.top, more.top);
  box.right = std::max(box.right, more.right);
  box.bottom = std::max(box.bottom, more.bottom);
}

}  // namespace

FigureBounds LineBounds(const GraphicsPen& pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return Widened(x1, y1, x2, y2, Reach(pen));
}

FigureBounds RectangleBounds(const GraphicsPen& pen, int32_t x, int32_t y, int32_t width, int32_t height) {
  return Widened(x, y, static_cast<double>(x) + width, static_cast<double>(y) + height, Reach(pen));
}

FigureBounds PathBounds(const GraphicsPen& pen, const GraphicsPath& path) {
  const double reach = Reach(pen);
  FigureBounds box;
  // The default box is all zeros; joining it with the parts would stretch the result to the
  // origin, so the first part replaces it. A path without parts returns that zero box.
  bool first = true;
  for (const GraphicsPath::Part& p : path.parts()) {
    const FigureBounds part =
        p.arc ? Widened(p.x, p.y, static_cast<double>(p.x) + p.width, static_cast<double>(p.y) + p.height, reach)
              : Widened(p.x1, p.y1, p.x2, p.y2, reach);
    if (first) {
      box = part;
      first = false;
    } else {
      Include(box, part);
    }
  }
  return box;
}

std::optional<ImagePart> PlaceImagePart(const Bitmap& image, int32_t x, int32_t y, int32_t width, int32_t height,
                                        int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight) {
  // Also keeps the divisions for the scales below away from zero.
  if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return std::nullopt;
  ImagePart p;
  p.left = std::max<int64_t>(srcX, 0);
  p.top = std::max<int64_t>(srcY, 0);
  p.right = std::min<int64_t>(int64_t{srcX} + srcWidth, image.width());
  p.bottom = std::min<int64_t>(int64_t{srcY} + srcHeight, image.height());
  if (p.left >= p.right || p.top >= p.bottom) return std::nullopt;
  p.scaleX = static_cast<double>(width) / srcWidth;
  p.scaleY = static_cast<double>(height) / srcHeight;
  // With x = 0, width = 100, srcX = -10 and srcWidth = 50 the scale is 2 and the source starts at
  // 0, so the left edge moves to 20. If the image is 30 wide, the right edge lands at 80.
  p.dest.left = x + (p.left - srcX) * p.scaleX;
  p.dest.top = y + (p.top - srcY) * p.scaleY;
  p.dest.right = p.dest.left + (p.right - p.left) * p.scaleX;
  p.dest.bottom = p.dest.top + (p.bottom - p.top) * p.scaleY;
  return p;
}

bool Meets(const FigureBounds& box, double left, double top, double right, double bottom) {
  // Strict comparisons: a box that merely touches an edge does not meet the rectangle.
  return box.left < right && box.right > left && box.top < bottom && box.bottom > top;
}

}  // namespace platform
