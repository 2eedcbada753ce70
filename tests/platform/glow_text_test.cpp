// Glowing text: a white halo reaching the glow size beyond the glyphs, the glyphs in the text colour,
// laid out and measured as DrawText does.
#include "platform/glow_text.h"

#include <gtest/gtest.h>

#include "platform/font_handle.h"
#include "tests/support/surface.h"

namespace {

using namespace platform;
using testsupport::Surface;

constexpr UINT kCentred = kDtCenter | kDtVCenter | kDtSingleLine;

class GlowText : public ::testing::Test {
 protected:
  void SetUp() override {
    LOGFONTW description;
    SetFaceName(&description, u"WenQuanYi Micro Hei");
    description.lfHeight = -16;
    font_.reset(CreateFontIndirectW(description));
    ASSERT_TRUE(font_);
  }

  // Draws with the test font selected; answers DrawGlowText's result.
  int Draw(Surface& s, RECT rect, std::u16string_view text, UINT format, COLORREF color, int glow) {
    HFONT old = SelectObject(s.dc(), font_.get());
    const int height = DrawGlowText(s.dc(), text, &rect, format, color, glow);
    SelectObject(s.dc(), old);
    return height;
  }

  UniqueFont font_;
};

TEST_F(GlowText, AWhiteHaloOfTheGlowSizeAroundTheGlyphs) {
  Surface bare(160, 60);
  Surface glowing(160, 60);
  EXPECT_GT(Draw(bare, RECT{0, 0, 160, 60}, u"Hi", kCentred, Rgb(0, 0, 0), 0), 0);
  EXPECT_GT(Draw(glowing, RECT{0, 0, 160, 60}, u"Hi", kCentred, Rgb(0, 0, 0), 8), 0);
  const RECT ink = bare.InkBox(0);
  const RECT halo = glowing.InkBox(0);
  ASSERT_FALSE(IsRectEmpty(ink));
  EXPECT_LT(halo.left, ink.left - 2);
  EXPECT_GT(halo.right, ink.right + 2);
  EXPECT_LT(halo.top, ink.top - 2);
  EXPECT_GE(halo.left, ink.left - 9);
  EXPECT_LE(halo.right, ink.right + 9);
  EXPECT_GE(halo.top, ink.top - 9);
  // Beside the glyphs the halo is white, premultiplied.
  const uint32_t beside = glowing.at(ink.left - 2, (ink.top + ink.bottom) / 2);
  EXPECT_GT(beside >> 24, 0x20u);
  for (int shift : {16, 8, 0}) EXPECT_NEAR(static_cast<int>((beside >> shift) & 0xFF), static_cast<int>(beside >> 24), 1);
  // The glyphs stay dark over it: the same pixels are as opaque as without the halo, and darker.
  int dark = 0;
  for (int y = ink.top; y < ink.bottom; ++y) {
    for (int x = ink.left; x < ink.right; ++x) {
      const uint32_t p = glowing.at(x, y);
      dark += (bare.at(x, y) >> 24) == 0xFF && (p >> 24) == 0xFF && (p & 0xFF) < 0x40;
    }
  }
  EXPECT_GT(dark, 10);
}

TEST_F(GlowText, TheGlyphsInTheTextColourWithTheirCoverage) {
  Surface s(160, 60);
  Draw(s, RECT{0, 0, 160, 60}, u"Hi", kCentred, Rgb(255, 0, 0), 0);
  EXPECT_GT(s.Count(RECT{0, 0, 160, 60}, [](uint32_t p) { return p == 0xFFFF0000u; }), 10);
  // Premultiplied red at every covered pixel, nothing else.
  EXPECT_EQ(s.Count(RECT{0, 0, 160, 60}, [](uint32_t p) { return (p & 0xFFFF) != 0 || ((p >> 16) & 0xFF) != (p >> 24); }),
            0);
}

TEST_F(GlowText, CalcRectMeasuresAsDrawTextDoesAndDrawsNothing) {
  Surface s(300, 100);
  RECT measured{5, 5, 295, 95};
  const int height = DrawGlowText(s.dc(), u"Hello there", &measured, kDtSingleLine | kDtCalcRect, 0, 8);
  // The same with the font DrawText had: the DC's own.
  RECT expected{5, 5, 295, 95};
  EXPECT_EQ(DrawTextW(s.dc(), u"Hello there", &expected, kDtSingleLine | kDtCalcRect), height);
  EXPECT_TRUE(measured == expected);
  EXPECT_GT(Width(measured), 20);
  EXPECT_EQ(s.CountNot(0), 0);
}

TEST_F(GlowText, StaysInsideTheRectangleUnlessNoClip) {
  const RECT rect{40, 20, 120, 40};
  Surface clipped(160, 60);
  Surface free(160, 60);
  Draw(clipped, rect, u"WWWWWWWWWWWW", kCentred, Rgb(0, 0, 0), 8);
  Draw(free, rect, u"WWWWWWWWWWWW", kCentred | kDtNoClip, Rgb(0, 0, 0), 8);
  const RECT inside = clipped.InkBox(0);
  ASSERT_FALSE(IsRectEmpty(inside));
  EXPECT_GE(inside.left, rect.left);
  EXPECT_LE(inside.right, rect.right);
  EXPECT_GE(inside.top, rect.top);
  EXPECT_LE(inside.bottom, rect.bottom);
  const RECT outside = free.InkBox(0);
  EXPECT_LT(outside.left, rect.left);
  EXPECT_GT(outside.right, rect.right);
  EXPECT_LT(outside.top, rect.top);
}

TEST_F(GlowText, FollowsTheOriginAndTheClipOfTheDevice) {
  Surface plain(160, 60);
  Surface moved(160, 60);
  Draw(plain, RECT{0, 0, 80, 60}, u"Hi", kCentred, Rgb(0, 0, 0), 6);
  ASSERT_TRUE(SetWindowOrgEx(moved.dc(), -30, 0, nullptr));  // device x = logical x + 30
  ASSERT_NE(IntersectClipRect(moved.dc(), -30, 0, 40, 60), 0);  // device 0..70
  Draw(moved, RECT{0, 0, 80, 60}, u"Hi", kCentred, Rgb(0, 0, 0), 6);
  const RECT a = plain.InkBox(0);
  const RECT b = moved.InkBox(0);
  ASSERT_FALSE(IsRectEmpty(a));
  EXPECT_EQ(b.left, a.left + 30);
  EXPECT_NEAR(b.top, a.top, 1);  // the clip may take the halo's faintest top pixel
  EXPECT_LE(b.right, 70);
  EXPECT_GT(b.right, 66);  // the halo reaches the clip's edge and is cut there
}

TEST_F(GlowText, NothingWithoutADeviceOrRectangle) {
  RECT rect{0, 0, 10, 10};
  EXPECT_EQ(DrawGlowText(nullptr, u"A", &rect, 0, 0, 4), 0);
  Surface s(10, 10);
  EXPECT_EQ(DrawGlowText(s.dc(), u"A", nullptr, 0, 0, 4), 0);
  EXPECT_EQ(s.CountNot(0), 0);
}

}  // namespace
