// The high-quality drawing path: filtered images with attributes, pens and paths.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace platform;

class Canvas {
 public:
  Canvas(int w, int h, uint32_t fill) : w_(w) {
    bitmap_ = CreateBitmap32(w, h, reinterpret_cast<void**>(&bits_));
    std::fill(bits_, bits_ + w * h, fill);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  HDC dc() const { return dc_; }
  uint32_t at(int x, int y) const { return bits_[y * w_ + x]; }

 private:
  int w_;
  uint32_t* bits_ = nullptr;
  HBITMAP bitmap_;
  HBITMAP old_;
  HDC dc_;
};

// Two opaque pixels side by side: red then blue.
std::unique_ptr<Bitmap> RedBlue() {
  auto image = Bitmap::Create(2, 1);
  image->pixels()[0] = 0xFFFF0000;
  image->pixels()[1] = 0xFF0000FF;
  return image;
}

TEST(GraphicsDrawImage, APartScaledUpKeepsItsNeighboursOut) {
  auto image = RedBlue();
  Canvas c(8, 4, 0xFFFFFFFF);
  ASSERT_TRUE(DrawImage(c.dc(), *image, 0, 0, 8, 4, 0, 0, 1, 1, ImageAttributes{}));
  for (int x = 0; x < 8; ++x) EXPECT_EQ(c.at(x, 2), 0xFFFF0000u) << x;  // no blue at the right edge
}

TEST(GraphicsDrawImage, ConstantAlphaAndColourKey) {
  auto image = RedBlue();
  Canvas c(2, 1, 0xFF000000);
  ImageAttributes attributes;
  attributes.alpha = 0.5f;
  attributes.colorKey = true;
  attributes.colorKeyLow = attributes.colorKeyHigh = 0xFFFF0000;
  ASSERT_TRUE(DrawImage(c.dc(), *image, 0, 0, 2, 1, 0, 0, 2, 1, attributes));
  EXPECT_EQ(c.at(0, 0), 0xFF000000u);  // keyed out
  EXPECT_NEAR(static_cast<int>(c.at(1, 0) & 0xFF), 128, 1);
  EXPECT_EQ(c.at(1, 0) & 0x00FFFF00u, 0u);
}

TEST(GraphicsDrawImage, PartsOutsideTheImageAreCut) {
  auto image = RedBlue();
  Canvas c(4, 1, 0xFFFFFFFF);
  // The part reaches one pixel past the image on the right: only its inside is drawn, in proportion.
  ASSERT_TRUE(DrawImage(c.dc(), *image, 0, 0, 4, 1, 1, 0, 2, 1, ImageAttributes{}));
  EXPECT_EQ(c.at(0, 0), 0xFF0000FFu);
  EXPECT_EQ(c.at(1, 0), 0xFF0000FFu);
  EXPECT_EQ(c.at(2, 0), 0xFFFFFFFFu);
  EXPECT_FALSE(DrawImage(c.dc(), *image, 0, 0, 4, 1, 5, 0, 2, 1, ImageAttributes{}));
  EXPECT_FALSE(DrawImage(c.dc(), *image, 0, 0, 0, 1, 0, 0, 2, 1, ImageAttributes{}));
}

TEST(GraphicsDrawImage, DestinationsFarBeyondTheSurfaceDrawTheirVisiblePart) {
  auto image = RedBlue();
  // Each destination starts further left than fixed-point drawing coordinates reach (Cairo's end near
  // -2^23) and ends at x = 2: the image's right pixel covers its visible end.
  for (const int32_t left : {-8388609, -16777216, 2 - INT32_MAX}) {
    SCOPED_TRACE(left);
    Canvas c(4, 1, 0xFFFFFFFF);
    ASSERT_TRUE(DrawImage(c.dc(), *image, left, 0, 2 - left, 1, 0, 0, 2, 1, ImageAttributes{}));
    EXPECT_EQ(c.at(0, 0), 0xFF0000FFu);
    EXPECT_EQ(c.at(1, 0), 0xFF0000FFu);
    EXPECT_EQ(c.at(2, 0), 0xFFFFFFFFu);
  }
}

TEST(GraphicsPens, LinesAndRectanglesCoverWholePixelsWithTheirAlpha) {
  Canvas c(10, 10, 0);
  GraphicsPen pen;
  pen.color = 0x80FF0000;
  ASSERT_TRUE(DrawLine(c.dc(), pen, 1, 2, 8, 2));
  EXPECT_EQ(c.at(1, 2), 0x80800000u);  // premultiplied half red on a transparent surface
  EXPECT_EQ(c.at(7, 2), 0x80800000u);
  EXPECT_EQ(c.at(1, 1), 0u);
  EXPECT_EQ(c.at(1, 3), 0u);

  Canvas r(10, 10, 0xFFFFFFFF);
  pen.color = 0xFF000000;
  ASSERT_TRUE(DrawRectangle(r.dc(), pen, 2, 2, 5, 4));  // covers 2..7 by 2..6
  EXPECT_EQ(r.at(2, 2), 0xFF000000u);
  EXPECT_EQ(r.at(7, 6), 0xFF000000u);
  EXPECT_EQ(r.at(4, 4), 0xFFFFFFFFu);
  EXPECT_EQ(r.at(8, 6), 0xFFFFFFFFu);
}

TEST(GraphicsPens, DashedLinesLeaveGaps) {
  Canvas c(20, 1, 0xFFFFFFFF);
  GraphicsPen pen;
  pen.dashStyle = kDashDot;
  ASSERT_TRUE(DrawLine(c.dc(), pen, 0, 0, 19, 0));
  EXPECT_EQ(c.at(0, 0), 0xFF000000u);
  EXPECT_EQ(c.at(1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(c.at(2, 0), 0xFF000000u);
}

TEST(GraphicsPath, ArcsJoinedIntoARoundedOutline) {
  Canvas c(20, 20, 0xFFFFFFFF);
  GraphicsPath path;
  path.AddArc(10, 0, 8, 8, 270, 90);
  path.AddArc(10, 10, 8, 8, 0, 90);
  path.AddArc(0, 10, 8, 8, 90, 90);
  path.AddArc(0, 0, 8, 8, 180, 90);
  path.AddLine(8, 0, 14, 0);
  GraphicsPen pen;
  ASSERT_TRUE(DrawPath(c.dc(), pen, path));
  EXPECT_EQ(c.at(10, 0), 0xFF000000u);   // the top edge
  EXPECT_EQ(c.at(0, 10), 0xFF000000u);   // the left edge, joined from arc to arc
  EXPECT_EQ(c.at(18, 12), 0xFF000000u);  // the right edge
  EXPECT_EQ(c.at(0, 0), 0xFFFFFFFFu);    // the corner is rounded off
  EXPECT_EQ(c.at(10, 10), 0xFFFFFFFFu);  // not filled
  // A flat arc is a line between its end points.
  GraphicsPath flat;
  flat.AddArc(2, 2, 0, 0, 0, 90);
  flat.AddLine(2, 2, 2, 6);
  Canvas f(8, 8, 0xFFFFFFFF);
  ASSERT_TRUE(DrawPath(f.dc(), pen, flat));
  EXPECT_EQ(f.at(2, 4), 0xFF000000u);
}

}  // namespace
