// Both ways the Windows implementation draws glowing text, each called directly: the system takes
// only one of them (Wine composes nothing, so DrawGlowText draws its own halo there).
#include "platform/win32/uxtheme/glow_text_branches.h"

#include <gtest/gtest.h>

#include "platform/font_handle.h"
#include "tests/support/surface.h"

namespace {

using namespace platform;
using testsupport::Surface;

constexpr UINT kCentred = kDtCenter | kDtVCenter | kDtSingleLine;

UniqueFont TestFont() {
  LOGFONTW description;
  SetFaceName(&description, u"WenQuanYi Micro Hei");
  description.lfHeight = -16;
  return UniqueFont(CreateFontIndirectW(description));
}

TEST(GlowTextBranches, OwnHaloSurroundsTheGlyphs) {
  const UniqueFont font = TestFont();
  ASSERT_TRUE(font);
  Surface bare(160, 60);
  Surface glowing(160, 60);
  for (Surface* s : {&bare, &glowing}) SelectObject(s->dc(), font.get());
  RECT rect{0, 0, 160, 60};
  RECT again = rect;
  const int height = DrawOwnGlowText(bare.dc(), u"Hi", &rect, kCentred, Rgb(0, 0, 0), 0);
  EXPECT_GT(height, 10);
  EXPECT_EQ(DrawOwnGlowText(glowing.dc(), u"Hi", &again, kCentred, Rgb(0, 0, 0), 10), height);
  const RECT ink = bare.InkBox(0);
  const RECT halo = glowing.InkBox(0);
  EXPECT_LT(halo.left, ink.left - 3);
  EXPECT_GE(halo.left, ink.left - 11);
  // A glow beyond the largest is held to it rather than asking for a huge mask.
  Surface huge(400, 300);
  SelectObject(huge.dc(), font.get());
  RECT wide{0, 0, 400, 300};
  EXPECT_EQ(DrawOwnGlowText(huge.dc(), u"Hi", &wide, kCentred, Rgb(0, 0, 0), 1000000), height);
  EXPECT_GT(huge.InkBox(0).left, 200 - 100);
}

TEST(GlowTextBranches, ThemeEngineDrawsTheGlyphsInTheRectangle) {
  const UniqueFont font = TestFont();
  ASSERT_TRUE(font);
  // On opaque black, so that the glyphs show whatever alpha the theme engine writes.
  Surface s(160, 60, 0xFF000000);
  SelectObject(s.dc(), font.get());
  const RECT rect{40, 10, 120, 50};
  RECT measured = rect;
  const int height = DrawThemeGlowText(s.dc(), u"Hi", &measured, kDtSingleLine | kDtCalcRect, Rgb(255, 255, 255), 8);
  // The prefix's theme answers; its measurement is DrawText's.
  ASSERT_GT(height, 10);
  RECT expected = rect;
  EXPECT_EQ(DrawTextW(s.dc(), u"Hi", &expected, kDtSingleLine | kDtCalcRect), height);
  EXPECT_TRUE(measured == expected);
  EXPECT_EQ(s.CountNot(0xFF000000), 0);
  RECT box = rect;
  EXPECT_EQ(DrawThemeGlowText(s.dc(), u"Hi", &box, kCentred, Rgb(255, 255, 255), 8), height);
  const RECT ink = s.InkBox(0xFF000000);
  ASSERT_FALSE(IsRectEmpty(ink));
  EXPECT_GE(ink.left, rect.left);
  EXPECT_LE(ink.right, rect.right);
  EXPECT_NEAR((ink.left + ink.right) / 2, 80, 3);
}

TEST(GlowTextBranches, NothingWithoutADevice) {
  RECT rect{0, 0, 10, 10};
  EXPECT_EQ(DrawOwnGlowText(nullptr, u"A", &rect, 0, 0, 4), 0);
  EXPECT_EQ(DrawThemeGlowText(nullptr, u"A", &rect, 0, 0, 4), 0);
}

}  // namespace
