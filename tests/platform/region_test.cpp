/*
 * Checks region arithmetic on small rectangles: combining, moving, hit testing and rounded
 * corners. Results are judged by the returned kind, the bounding box and a few probe points, since
 * the box alone cannot show a hole or a missing corner. Regions are handles, which each test
 * deletes itself.
 */
#include "platform/region.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(Region, CombineModesGiveTheExpectedAreaAndKind) {
  struct Case {
    int mode;
    int kind;
    RECT box;
    bool hasLeftPart;
    bool hasOverlap;
  };
  // a = 0,0,20,20; b = 10,10,30,30
  const Case cases[] = {
      {kRgnAnd, kSimpleRegion, {10, 10, 20, 20}, false, true},
      {kRgnOr, kComplexRegion, {0, 0, 30, 30}, true, true},
      {kRgnXor, kComplexRegion, {0, 0, 30, 30}, true, false},
      {kRgnDiff, kComplexRegion, {0, 0, 20, 20}, true, false},
      {kRgnCopy, kSimpleRegion, {0, 0, 20, 20}, true, true},
  };
  // The probes separate the modes: (2,2) lies in a alone and (15,15) in both. Difference keeps the
  // box of a but is an L shape, hence complex.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    HRGN a = CreateRectRgn(0, 0, 20, 20);
    HRGN b = CreateRectRgn(10, 10, 30, 30);
    // CombineRgn writes into an existing region, so an empty one is made first.
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind);
    RECT box;
    GetRgnBox(out, &box);
    EXPECT_EQ(box, c.box);
    EXPECT_EQ(PtInRegion(out, 2, 2), c.hasLeftPart);
    EXPECT_EQ(PtInRegion(out, 15, 15), c.hasOverlap);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(out);
  }
}

TEST(Region, DisjointIntersectionIsEmptyAndOffsetMoves) {
  HRGN a = CreateRectRgn(0, 0, 5, 5);
  HRGN b = CreateRectRgn(10, 10, 20, 20);
  // The destination is also a source here, which has to work.
  EXPECT_EQ(CombineRgn(a, a, b, kRgnAnd), kNullRegion);
  // Starts with non-zero values, to prove that an empty region's box is written as zeros.
  RECT box{1, 1, 1, 1};
  EXPECT_EQ(GetRgnBox(a, &box), kNullRegion);
  EXPECT_EQ(box, RECT{});
  EXPECT_EQ(OffsetRgn(b, -10, 5), kSimpleRegion);
  GetRgnBox(b, &box);
  // Moved by -10 and 5: 10..20 becomes 0..10 across and 15..25 down.
  EXPECT_EQ(box, (RECT{0, 15, 10, 25}));
  EXPECT_TRUE(RectInRegion(b, RECT{5, 20, 50, 50}));
  // Starts at x = 10, the exclusive right edge, so it only touches the region.
  EXPECT_FALSE(RectInRegion(b, RECT{10, 15, 50, 50}));
  DeleteObject(a);
  DeleteObject(b);
}

TEST(Region, RoundRectangleLeavesTheCornersOutAndKeepsTheEdgesInside) {
  // The rectangle's right and bottom edges are exclusive, which is why callers pass right + 1.
  HRGN r = CreateRoundRectRgn(0, 0, 101, 51, 20, 20);
  RECT box;
  EXPECT_EQ(GetRgnBox(r, &box), kComplexRegion);
  EXPECT_EQ(box, (RECT{0, 0, 101, 51}));
  // The corner ellipse is 20 wide, so its radius is 10 around (10,10). The point (1,1) is about
  // 12.7 away and outside; (5,5), about 7.1 away, is inside.
  for (POINT corner : {POINT{0, 0}, POINT{100, 0}, POINT{0, 50}, POINT{100, 50}, POINT{1, 1}}) {
    EXPECT_FALSE(PtInRegion(r, corner.x, corner.y)) << corner.x << "," << corner.y;
  }
  for (POINT inside : {POINT{50, 0}, POINT{0, 25}, POINT{100, 25}, POINT{50, 50}, POINT{5, 5}}) {
    EXPECT_TRUE(PtInRegion(r, inside.x, inside.y)) << inside.x << "," << inside.y;
  }
  // No corner size is a plain rectangle.
  HRGN plain = CreateRoundRectRgn(0, 0, 10, 10, 0, 0);
  HRGN rect = CreateRectRgn(0, 0, 10, 10);
  EXPECT_TRUE(EqualRgn(plain, rect));
  EXPECT_EQ(GetRegionRects(rect).size(), 1u);
  DeleteObject(r);
  DeleteObject(plain);
  DeleteObject(rect);
}

}  // namespace
