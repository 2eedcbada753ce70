#pragma once
// The geometry of nine-grid drawing, shared by the plain and the high-quality path: the nine pieces
// of a destination with fixed borders, in drawing order (centre, top-left, top, top-right, left,
// right, bottom-left, bottom, bottom-right), each cut into tiles where it tiles, and only the ones
// that meet the paint rectangle.
#include <functional>

#include "platform/geometry.h"

namespace norui {

// One copy: the destination rectangle and the source part (x, y, width, height) scaled onto it.
struct GridBlit {
  platform::RECT dest;
  int32_t srcX = 0;
  int32_t srcY = 0;
  int32_t srcWidth = 0;
  int32_t srcHeight = 0;
  bool exact = false;  // a tile of the centre tiled both ways: never scaled
};

struct NineGrid {
  platform::RECT dest;
  platform::RECT source;   // left, top, right, bottom in the image
  platform::RECT corners;  // left and right widths, top and bottom heights
  bool hole = false;       // the centre is not drawn
  bool xtiled = false;     // centre, top and bottom tile horizontally
  bool ytiled = false;     // centre, left and right tile vertically
  // A destination narrower (lower) than the left (top) border cuts the top-left corner and the
  // left (top) piece to it, as the alpha-blended path does.
  bool cutSmall = false;
};

void ForEachGridBlit(const NineGrid& grid, const platform::RECT& paint, const std::function<void(const GridBlit&)>& blit);

}  // namespace norui
