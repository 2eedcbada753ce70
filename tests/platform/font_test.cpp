// Fonts: the desktop's UI face and the metrics of fonts made from a description.
#include "platform/font_handle.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/device_context.h"

namespace {

using namespace platform;

// What a device context reports for a font made from the description.
TEXTMETRICW MetricsOf(const LOGFONTW& description) {
  const UniqueFont font(CreateFontIndirectW(description));
  TEXTMETRICW tm;
  if (!font) return tm;
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, font.get());
  GetTextMetricsW(dc, &tm);
  DeleteDC(dc);
  return tm;
}

// Which face and size the desktop gives is the platform's (tests/platform_linux/font_test.cpp).
TEST(Font, IconTitleFontIsAPlainFaceOfTheDesktop) {
  const LOGFONTW font = GetIconTitleLogFont();
  EXPECT_NE(font.lfFaceName[0], u'\0');
  EXPECT_LT(font.lfHeight, 0);
  EXPECT_EQ(font.lfWeight, kFwNormal);
  EXPECT_FALSE(font.lfUnderline || font.lfItalic);
}

TEST(Font, MetricsFollowSizeAndTheDefaultFace) {
  LOGFONTW small;
  SetFaceName(&small, u"WenQuanYi Micro Hei");
  small.lfHeight = -14;
  LOGFONTW large = small;
  large.lfHeight = -28;
  const TEXTMETRICW a = MetricsOf(small);
  const TEXTMETRICW b = MetricsOf(large);
  EXPECT_GT(a.tmHeight, 0);
  EXPECT_EQ(a.tmHeight, a.tmAscent + a.tmDescent);
  EXPECT_GT(a.tmAveCharWidth, 0);
  EXPECT_GT(b.tmHeight, a.tmHeight);
  EXPECT_GT(b.tmAveCharWidth, a.tmAveCharWidth);

  // No face means the icon-title font's face; no height means the default height.
  const LOGFONTW unnamed;
  const TEXTMETRICW c = MetricsOf(unnamed);
  const TEXTMETRICW d = MetricsOf(GetIconTitleLogFont());
  EXPECT_GT(c.tmHeight, 0);
  EXPECT_EQ(c.tmHeight, d.tmHeight);
  EXPECT_EQ(c.tmAveCharWidth, d.tmAveCharWidth);

  // A positive height is the cell height, which the character height is chosen to fill.
  LOGFONTW cell = small;
  cell.lfHeight = a.tmHeight;
  EXPECT_NEAR(MetricsOf(cell).tmHeight, a.tmHeight, 1);
}

TEST(Font, HeightsBeyondAnyFontAreRefused) {
  LOGFONTW font;
  for (const int32_t height : {INT32_MIN, -20000, 20000, INT32_MAX}) {
    font.lfHeight = height;
    EXPECT_EQ(CreateFontIndirectW(font), nullptr) << height;
  }
}

TEST(Font, AbcWidthsSplitTheAdvance) {
  LOGFONTW log;
  log.lfHeight = -20;
  SetFaceName(&log, u"DejaVu Sans");
  const UniqueFont font(CreateFontIndirectW(log));
  ASSERT_TRUE(font);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, font.get());
  ABC abc[3];
  ASSERT_TRUE(GetCharABCWidthsW(dc, u' ', u'"', abc));
  // A space has no glyph: its advance is all C.
  SIZE space;
  GetTextExtentPoint32W(dc, u" ", &space);
  EXPECT_EQ(abc[0].abcB, 0u);
  EXPECT_EQ(abc[0].abcA + abc[0].abcC, space.cx);
  // '!' has a glyph narrower than its advance.
  SIZE bang;
  GetTextExtentPoint32W(dc, u"!", &bang);
  EXPECT_GT(abc[1].abcB, 0u);
  EXPECT_LT(abc[1].abcB, static_cast<uint32_t>(bang.cx));
  EXPECT_EQ(abc[1].abcA + static_cast<int32_t>(abc[1].abcB) + abc[1].abcC, bang.cx);
  EXPECT_FALSE(GetCharABCWidthsW(dc, u'b', u'a', abc));
  DeleteDC(dc);
}

}  // namespace
