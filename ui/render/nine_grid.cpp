/*
 * Cuts a destination rectangle into up to nine pieces, four corners, four edges and a middle, and
 * reports the copies that fill them through a callback. ForEachGridBlit works out the inner edges
 * in destination and source and passes each piece on. Piece then decides per direction between one
 * stretched copy and a run of tiles, which ForEachTile enumerates. Whatever misses the paint
 * rectangle is dropped on the way, so the callback sees just the copies that touch it.
 */
#include "ui/render/nine_grid.h"

#include <algorithm>
#include <climits>

namespace norui {
namespace {

using platform::RECT;

bool Meets(const RECT& r, const RECT& paint) {
  RECT common;
  return platform::IntersectRect(&common, r, paint);
}

// The tiles of one direction: start, end and source extent of tile i, for the tiles that overlap the
// paint range [paintFrom, paintTo). Tiles step by the source extent e and the last one is cut.
template <typename Tile>
void ForEachTile(int32_t from, int32_t to, int32_t e, int32_t paintFrom, int32_t paintTo, const Tile& tile) {
  const int64_t extent = int64_t{to} - from;
  // Rounds up so that a partial tile counts. From 0 to 25 with e 10 there are 3 tiles, and the
  // last spans 20 to 25 with source extent 5. The division needs e above zero, which Piece
  // ensures.
  const int64_t count = (extent + e - 1) / e;
  if (count <= 0) return;
  // Skips straight to the tiles in the paint range instead of walking them all. In the same
  // example, painting 12 to 18 gives first 1 and last 2, so just the tile from 10 to 20 is
  // reported. The clamps cover paint ranges that reach beyond the piece.
  const int64_t first = std::max<int64_t>(0, (int64_t{paintFrom} - from) / e);
  const int64_t last = std::min<int64_t>(count, (int64_t{paintTo} - from + e - 1) / e);
  for (int64_t i = first; i < last; ++i) {
    const int64_t start = from + i * e;
    const int64_t end = std::min<int64_t>(start + e, to);
    tile(static_cast<int32_t>(start), static_cast<int32_t>(end), static_cast<int32_t>(end - start));
  }
}

// Draws one piece: stretched in an untiled direction, tiled in a tiled one. A tiled direction whose
// source extent is not positive draws nothing.
void Piece(const RECT& d, int32_t sx, int32_t sy, int32_t sw, int32_t sh, bool tileX, bool tileY, bool exact,
           const RECT& paint, const std::function<void(const GridBlit&)>& blit) {
  if ((tileX && sw <= 0) || (tileY && sh <= 0)) return;
  if (!Meets(d, paint)) return;
  const auto emit = [&](int32_t left, int32_t right, int32_t srcWidth, int32_t top, int32_t bottom, int32_t srcHeight) {
    GridBlit b;
    b.dest = RECT{left, top, right, bottom};
    if (!Meets(b.dest, paint)) return;
    b.srcX = sx;
    b.srcY = sy;
    b.srcWidth = srcWidth;
    b.srcHeight = srcHeight;
    b.exact = exact;
    blit(b);
  };
  // Takes the same arguments as a tile callback, so vertical tiling can pass it to ForEachTile
  // directly: each tile row then runs through the horizontal choice, with its own cut source
  // height.
  const auto row = [&](int32_t top, int32_t bottom, int32_t srcHeight) {
    if (!tileX) {
      emit(d.left, d.right, sw, top, bottom, srcHeight);
      return;
    }
    ForEachTile(d.left, d.right, sw, paint.left, paint.right,
                [&](int32_t left, int32_t right, int32_t srcWidth) { emit(left, right, srcWidth, top, bottom, srcHeight); });
  };
  if (!tileY) {
    row(d.top, d.bottom, sh);
    return;
  }
  ForEachTile(d.top, d.bottom, sh, paint.top, paint.bottom, row);
}

}  // namespace

void ForEachGridBlit(const NineGrid& g, const RECT& paint, const std::function<void(const GridBlit&)>& blit) {
  const RECT& d = g.dest;
  const RECT& s = g.source;
  const RECT& c = g.corners;
  // Coordinates are added in 64 bits and held in range, so that no sum overflows.
  const auto at = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  const int32_t dw = at(int64_t{d.right} - d.left);
  const int32_t dh = at(int64_t{d.bottom} - d.top);
  // The small-destination cut of the top-left corner, the left and the top piece.
  const int32_t leftWidth = g.cutSmall && dw < c.left ? dw : c.left;
  // Source and destination share the reduced size, so the corner is cropped, not squeezed: with
  // c.top 10 and dh 6, the upper 6 rows are copied. The right and bottom pieces keep their full
  // corner sizes.
  const int32_t topHeight = g.cutSmall && dh < c.top ? dh : c.top;

  // In a small destination these edges can cross: for 0 to 15 with corners of 10, innerLeft is 10
  // and innerRight 5. The pieces between them then have no area, and Piece drops them.
  const int32_t innerLeft = at(int64_t{d.left} + c.left);
  const int32_t innerTop = at(int64_t{d.top} + c.top);
  const int32_t innerRight = at(int64_t{d.right} - c.right);
  const int32_t innerBottom = at(int64_t{d.bottom} - c.bottom);
  const int32_t srcInnerLeft = at(int64_t{s.left} + c.left);
  const int32_t srcInnerTop = at(int64_t{s.top} + c.top);
  const int32_t srcRight = at(int64_t{s.right} - c.right);
  const int32_t srcBottom = at(int64_t{s.bottom} - c.bottom);
  // Zero or negative when the corners use up the source; Piece then skips the tiled edges.
  const int32_t middleWidth = at(int64_t{s.right} - c.right - s.left - c.left);
  const int32_t middleHeight = at(int64_t{s.bottom} - s.top - c.top - c.bottom);

  if (!g.hole) {
    // The middle is the one piece that can set exact, and it does so just when both directions are
    // tiled.
    Piece(RECT{innerLeft, innerTop, innerRight, innerBottom}, srcInnerLeft, srcInnerTop,
          at(int64_t{srcRight} - srcInnerLeft), at(int64_t{srcBottom} - srcInnerTop), g.xtiled, g.ytiled,
          g.xtiled && g.ytiled, paint, blit);
  }
  if (c.left > 0 && c.top > 0) {
    Piece(RECT{d.left, d.top, at(int64_t{d.left} + leftWidth), at(int64_t{d.top} + topHeight)}, s.left, s.top,
          leftWidth, topHeight, false, false, false, paint, blit);
  }
  if (c.top > 0) {
    Piece(RECT{innerLeft, d.top, innerRight, at(int64_t{d.top} + topHeight)}, srcInnerLeft, s.top, middleWidth,
          topHeight, g.xtiled, false, false, paint, blit);
  }
  if (c.right > 0 && c.top > 0) {
    // Where corners overlap in a narrow destination, the piece reported later lands on top, so the
    // order of these calls affects the result.
    Piece(RECT{innerRight, d.top, d.right, innerTop}, srcRight, s.top, c.right, c.top, false, false, false, paint, blit);
  }
  if (c.left > 0) {
    Piece(RECT{d.left, innerTop, at(int64_t{d.left} + leftWidth), innerBottom}, s.left, srcInnerTop, leftWidth,
          middleHeight, false, g.ytiled, false, paint, blit);
  }
  if (c.right > 0) {
    Piece(RECT{innerRight, innerTop, d.right, innerBottom}, srcRight, srcInnerTop, c.right, middleHeight, false,
          g.ytiled, false, paint, blit);
  }
  if (c.left > 0 && c.bottom > 0) {
    Piece(RECT{d.left, innerBottom, innerLeft, d.bottom}, s.left, srcBottom, c.left, c.bottom, false, false, false,
          paint, blit);
  }
  if (c.bottom > 0) {
    Piece(RECT{innerLeft, innerBottom, innerRight, d.bottom}, srcInnerLeft, srcBottom, middleWidth, c.bottom,
          g.xtiled, false, false, paint, blit);
  }
  if (c.right > 0 && c.bottom > 0) {
    Piece(RECT{innerRight, innerBottom, d.right, d.bottom}, srcRight, srcBottom, c.right, c.bottom, false, false,
          false, paint, blit);
  }
}

}  // namespace norui
