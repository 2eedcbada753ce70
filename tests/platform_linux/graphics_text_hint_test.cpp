// The text rendering hints of the high-quality strings on Linux. Windows' GDI+ draws them alike, but
// Wine's smooths every hint, so the Windows suite cannot check it.
#include <gtest/gtest.h>

#include "platform/font_handle.h"
#include "platform/graphics.h"
#include "tests/support/surface.h"

namespace {

using namespace platform;
using testsupport::Surface;

TEST(GraphicsString, SingleBitHintsDrawWholePixelsOnly) {
  LOGFONTW description;
  SetFaceName(&description, u"WenQuanYi Micro Hei");
  description.lfHeight = -20;
  const UniqueFont font(CreateFontIndirectW(description));
  ASSERT_TRUE(font);
  const auto partial = [](uint32_t p) { return (p >> 24) != 0 && (p >> 24) != 0xFF; };
  Surface sharp(200, 40);
  Surface smooth(200, 40);
  ASSERT_TRUE(DrawString(sharp.dc(), u"Shaped glyphs", font.get(), RECT{0, 0, 200, 40}, StringFormat{}, 0xFF000000,
                         kTextRenderingHintSingleBitPerPixel));
  ASSERT_TRUE(DrawString(smooth.dc(), u"Shaped glyphs", font.get(), RECT{0, 0, 200, 40}, StringFormat{}, 0xFF000000,
                         kTextRenderingHintAntiAlias));
  EXPECT_GT(sharp.CountNot(0), 50);
  EXPECT_EQ(sharp.Count(RECT{0, 0, 200, 40}, partial), 0);
  EXPECT_GT(smooth.Count(RECT{0, 0, 200, 40}, partial), 20);
}

}  // namespace
