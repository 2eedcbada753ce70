// The nine pieces of a nine-grid with uneven borders: with every border of a different size, a
// left piece taken for a right one (or a top for a bottom) lands on other pixels and is caught.
#include "ui/render/nine_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using norui::GridBlit;
using norui::NineGrid;
using platform::RECT;

// One copy as "dest left,top,right,bottom <- source x,y,width,height", with " exact" for an unscaled tile.
std::string Describe(const GridBlit& b) {
  std::string text = std::to_string(b.dest.left) + "," + std::to_string(b.dest.top) + "," +
                     std::to_string(b.dest.right) + "," + std::to_string(b.dest.bottom) + " <- " +
                     std::to_string(b.srcX) + "," + std::to_string(b.srcY) + "," + std::to_string(b.srcWidth) + "," +
                     std::to_string(b.srcHeight);
  return b.exact ? text + " exact" : text;
}

std::vector<std::string> Blits(const NineGrid& grid, const RECT& paint) {
  std::vector<std::string> blits;
  norui::ForEachGridBlit(grid, paint, [&](const GridBlit& b) { blits.push_back(Describe(b)); });
  return blits;
}

// A 20 x 16 source part away from the image's origin, so that every source offset shows.
constexpr RECT kSource{5, 6, 25, 22};
constexpr RECT kCorners{1, 2, 3, 4};

struct GridCase {
  const char* name;
  NineGrid grid;
  std::vector<std::string> blits;  // in drawing order
};

TEST(NineGridTest, UnevenCornersCutEachPieceFromItsOwnPlace) {
  const std::vector<GridCase> cases = {
      {"stretched",
       NineGrid{RECT{100, 200, 140, 230}, kSource, kCorners, false, false, false, false},
       {"101,202,137,226 <- 6,8,16,10",  // centre
        "100,200,101,202 <- 5,6,1,2",    // top-left
        "101,200,137,202 <- 6,6,16,2",   // top
        "137,200,140,202 <- 22,6,3,2",   // top-right
        "100,202,101,226 <- 5,8,1,10",   // left
        "137,202,140,226 <- 22,8,3,10",  // right
        "100,226,101,230 <- 5,18,1,4",   // bottom-left
        "101,226,137,230 <- 6,18,16,4",  // bottom
        "137,226,140,230 <- 22,18,3,4"}},  // bottom-right
      {"hole",
       NineGrid{RECT{100, 200, 140, 230}, kSource, kCorners, true, false, false, false},
       {"100,200,101,202 <- 5,6,1,2", "101,200,137,202 <- 6,6,16,2", "137,200,140,202 <- 22,6,3,2",
        "100,202,101,226 <- 5,8,1,10", "137,202,140,226 <- 22,8,3,10", "100,226,101,230 <- 5,18,1,4",
        "101,226,137,230 <- 6,18,16,4", "137,226,140,230 <- 22,18,3,4"}},
      // Inner area 20 x 14 against a 16 x 10 source middle: one whole and one cut tile each way.
      {"tiled both ways",
       NineGrid{RECT{100, 200, 124, 220}, kSource, kCorners, false, true, true, false},
       {"101,202,117,212 <- 6,8,16,10 exact", "117,202,121,212 <- 6,8,4,10 exact",
        "101,212,117,216 <- 6,8,16,4 exact", "117,212,121,216 <- 6,8,4,4 exact",
        "100,200,101,202 <- 5,6,1,2",
        "101,200,117,202 <- 6,6,16,2", "117,200,121,202 <- 6,6,4,2",
        "121,200,124,202 <- 22,6,3,2",
        "100,202,101,212 <- 5,8,1,10", "100,212,101,216 <- 5,8,1,4",
        "121,202,124,212 <- 22,8,3,10", "121,212,124,216 <- 22,8,3,4",
        "100,216,101,220 <- 5,18,1,4",
        "101,216,117,220 <- 6,18,16,4", "117,216,121,220 <- 6,18,4,4",
        "121,216,124,220 <- 22,18,3,4"}},
      {"tiled across only",
       NineGrid{RECT{100, 200, 124, 220}, kSource, kCorners, false, true, false, false},
       {"101,202,117,216 <- 6,8,16,10", "117,202,121,216 <- 6,8,4,10",
        "100,200,101,202 <- 5,6,1,2",
        "101,200,117,202 <- 6,6,16,2", "117,200,121,202 <- 6,6,4,2",
        "121,200,124,202 <- 22,6,3,2",
        "100,202,101,216 <- 5,8,1,10",
        "121,202,124,216 <- 22,8,3,10",
        "100,216,101,220 <- 5,18,1,4",
        "101,216,117,220 <- 6,18,16,4", "117,216,121,220 <- 6,18,4,4",
        "121,216,124,220 <- 22,18,3,4"}},
      // A destination lower than the top border: the blended path cuts the top-left corner and the
      // top piece to its height; the other pieces keep their size and reach past it.
      {"low destination, cut",
       NineGrid{RECT{100, 200, 110, 201}, kSource, kCorners, false, false, false, true},
       {"100,200,101,201 <- 5,6,1,1", "101,200,107,201 <- 6,6,16,1", "107,200,110,202 <- 22,6,3,2",
        "100,197,101,201 <- 5,18,1,4", "101,197,107,201 <- 6,18,16,4", "107,197,110,201 <- 22,18,3,4"}},
      {"low destination, not cut",
       NineGrid{RECT{100, 200, 110, 201}, kSource, kCorners, false, false, false, false},
       {"100,200,101,202 <- 5,6,1,2", "101,200,107,202 <- 6,6,16,2", "107,200,110,202 <- 22,6,3,2",
        "100,197,101,201 <- 5,18,1,4", "101,197,107,201 <- 6,18,16,4", "107,197,110,201 <- 22,18,3,4"}},
      // A destination narrower than the left border (corners 4,3,2,1 here): the top-left corner and
      // the left piece are cut to its width, the bottom-left corner is not.
      {"narrow destination, cut",
       NineGrid{RECT{100, 200, 102, 230}, kSource, RECT{4, 3, 2, 1}, false, false, false, true},
       {"100,200,102,203 <- 5,6,2,3", "100,200,102,203 <- 23,6,2,3", "100,203,102,229 <- 5,9,2,12",
        "100,203,102,229 <- 23,9,2,12", "100,229,104,230 <- 5,21,4,1", "100,229,102,230 <- 23,21,2,1"}},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Blits(c.grid, c.grid.dest), c.blits);
  }
}

TEST(NineGridTest, OnlyPiecesAndTilesMeetingThePaintRectangleAreDrawn) {
  const NineGrid grid{RECT{100, 200, 124, 220}, kSource, kCorners, false, true, true, false};
  // The lower right quarter: the last centre tile, the right and bottom pieces' last tiles, the
  // bottom-right corner.
  EXPECT_EQ(Blits(grid, RECT{118, 213, 124, 220}),
            (std::vector<std::string>{"117,212,121,216 <- 6,8,4,4 exact", "121,212,124,216 <- 22,8,3,4",
                                      "117,216,121,220 <- 6,18,4,4", "121,216,124,220 <- 22,18,3,4"}));
}

}  // namespace
