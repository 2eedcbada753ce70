// The hue, saturation and lightness shift.
#include <gtest/gtest.h>

#include "ui/render/ui_render.h"

namespace {

using norui::CUIRender;

TEST(ShiftColorHsl, NoChangeReturnsTheColourBitForBit) {
  for (uint32_t c : {0x00000000u, 0xFFFFFFFFu, 0x80123456u, 0xFF5E5E5Eu, 0x01FE0102u}) {
    EXPECT_EQ(CUIRender::ShiftColorHsl(c, 180, 100, 100), c);
  }
}

TEST(ShiftColorHsl, LightnessZeroGivesBlackWithTheAlphaKept) {
  for (uint32_t c : {0xFFFFFFFFu, 0x80123456u, 0x00ABCDEFu}) {
    EXPECT_EQ(CUIRender::ShiftColorHsl(c, 180, 100, 0), c & 0xFF000000u);
    EXPECT_EQ(CUIRender::ShiftColorHsl(c, 20, 150, 0), c & 0xFF000000u);
  }
}

TEST(ShiftColorHsl, HueSaturationAndLightness) {
  struct Case {
    uint32_t in;
    uint16_t h, s, l;
    uint32_t out;
  };
  const Case cases[] = {
      // The lowest byte counts as red: a hue turn of 120 degrees moves it to the middle byte.
      {0xFF0000FF, 300, 100, 100, 0xFF00FF00},
      {0x7F0000FF, 60, 100, 100, 0x7FFF0000},
      // No saturation: the grey of the colour's lightness (0.5 -> 127, truncated).
      {0xFF0000FF, 180, 0, 100, 0xFF7F7F7F},
      // A grey keeps its bytes through a hue turn, and brightens with lightness.
      {0xFF808080, 90, 100, 100, 0xFF808080},
      {0xFF404040, 180, 100, 200, 0xFF808080},
      // Lightness held at white.
      {0xFF0000FF, 180, 100, 300, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CUIRender::ShiftColorHsl(c.in, c.h, c.s, c.l), c.out) << std::hex << c.in << " " << std::dec << c.h
                                                                     << "/" << c.s << "/" << c.l;
  }
}

}  // namespace
