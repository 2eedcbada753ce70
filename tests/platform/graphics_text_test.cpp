// The high-quality drawing path's strings, and how every high-quality call follows the DC's origin
// and clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/font_handle.h"
#include "platform/graphics.h"
#include "tests/support/surface.h"

namespace {

using namespace platform;
using testsupport::Surface;

// A negative height asks for a character height, a positive one for a cell height. The handle is
// empty when the font can't be made, so the tests that measure or draw with it assert it first.
UniqueFont TestFont(int height = -14) {
  LOGFONTW description;
  SetFaceName(&description, u"WenQuanYi Micro Hei");
  description.lfHeight = height;
  return UniqueFont(CreateFontIndirectW(description));
}

// Fields not set here, such as the hotkey prefix, keep the defaults of StringFormat.
StringFormat Format(int alignment, int lineAlignment, uint32_t flags = 0) {
  StringFormat format;
  format.alignment = alignment;
  format.lineAlignment = lineAlignment;
  format.flags = flags;
  return format;
}

// Alpha is the top byte of a pixel, so the answer runs from 0, when nothing was drawn on a clear
// surface, to 255.
uint32_t MaxAlpha(const Surface& s) {
  uint32_t most = 0;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) most = std::max(most, s.at(x, y) >> 24);
  }
  return most;
}

TEST(GraphicsString, MeasuresLinesThatBreakAtLineFeedsOnly) {
  const UniqueFont font = TestFont();
  ASSERT_TRUE(font);
  const StringFormat format;
  const SizeF one = MeasureString(u"Hello", font.get(), format);
  EXPECT_GT(one.width, 20);
  EXPECT_GT(one.height, 10);
  const SizeF two = MeasureString(u"Hello\nHello", font.get(), format);
  EXPECT_NEAR(two.width, one.width, 1);
  EXPECT_NEAR(two.height, 2 * one.height, 3);
  // Without a layout width nothing wraps: a long text is one line.
  const SizeF long_ = MeasureString(u"one two three four five six seven eight", font.get(), format);
  EXPECT_NEAR(long_.height, one.height, 1);
  // The text has 39 characters against the 5 of "Hello", so four times the width is a bound that
  // narrow letters don't endanger.
  EXPECT_GT(long_.width, 4 * one.width);
  EXPECT_EQ(MeasureString(u"Hello", nullptr, format).width, 0);
}

TEST(GraphicsString, TrailingSpacesAndPrefixesInTheMeasure) {
  const UniqueFont font = TestFont();
  ASSERT_TRUE(font);
  StringFormat format;
  const float bare = MeasureString(u"A", font.get(), format).width;
  // Spaces at the end don't count by default. With the flag below the same four must add more than
  // 4 pixels, over one pixel each.
  EXPECT_NEAR(MeasureString(u"A    ", font.get(), format).width, bare, 0.5);
  format.flags = kStringFormatFlagsMeasureTrailingSpaces;
  EXPECT_GT(MeasureString(u"A    ", font.get(), format).width, bare + 4);

  // By default the ampersand is a character like the others. Hiding prefixes drops it from the
  // text, and showing them drops it too but underlines the letter after it, so both must measure
  // like "AB".
  StringFormat literal;
  StringFormat hidden;
  hidden.hotkeyPrefix = kHotkeyPrefixHide;
  StringFormat shown;
  shown.hotkeyPrefix = kHotkeyPrefixShow;
  const float withAmpersand = MeasureString(u"A&B", font.get(), literal).width;
  const float withoutAmpersand = MeasureString(u"A&B", font.get(), hidden).width;
  EXPECT_GT(withAmpersand, withoutAmpersand + 2);
  // An underline takes no room of its own.
  EXPECT_NEAR(MeasureString(u"A&B", font.get(), shown).width, withoutAmpersand, 0.5);
  EXPECT_NEAR(MeasureString(u"AB", font.get(), literal).width, withoutAmpersand, 0.5);
}

TEST(GraphicsString, DrawsAlignedInsideItsRectangleInTheColourWithItsAlpha) {
  const UniqueFont font = TestFont();
  ASSERT_TRUE(font);
  const RECT layout{20, 10, 180, 50};
  Surface centred(200, 60);
  ASSERT_TRUE(DrawString(centred.dc(), u"Hello world", font.get(), layout,
                         Format(kStringAlignmentCenter, kStringAlignmentCenter, kStringFormatFlagsNoWrap), 0x80FF0000,
                         kTextRenderingHintAntiAlias));
  const RECT ink = centred.InkBox(0);
  ASSERT_FALSE(IsRectEmpty(ink));
  // The middle of the layout is (20 + 180) / 2 = 100 across and (10 + 50) / 2 = 30 down. The 3
  // pixels of slack allow for ink that doesn't fill its line evenly.
  EXPECT_NEAR((ink.left + ink.right) / 2, 100, 3);
  EXPECT_NEAR((ink.top + ink.bottom) / 2, 30, 3);
  // The colour's alpha is 0x80, which a fully covered pixel takes whole; 0x81 allows one step of
  // rounding. The lower bound is looser because antialiased strokes may cover no pixel completely.
  EXPECT_GT(MaxAlpha(centred), 0x60u);
  EXPECT_LE(MaxAlpha(centred), 0x81u);
  // Premultiplied red: no green or blue, red never above alpha.
  EXPECT_EQ(centred.Count(RECT{0, 0, 200, 60},
                          [](uint32_t p) { return (p & 0xFFFF) != 0 || ((p >> 16) & 0xFF) > (p >> 24); }),
            0);

  // The same word goes to opposite corners of the layout. Ink seldom touches the edge itself, as
  // glyphs have side bearings and lines have room above and below, hence the margins of 6 and 8
  // pixels.
  Surface near(200, 60);
  Surface far(200, 60);
  ASSERT_TRUE(DrawString(near.dc(), u"Hello", font.get(), layout, Format(kStringAlignmentNear, kStringAlignmentNear),
                         0xFF000000, kTextRenderingHintAntiAlias));
  ASSERT_TRUE(DrawString(far.dc(), u"Hello", font.get(), layout, Format(kStringAlignmentFar, kStringAlignmentFar),
                         0xFF000000, kTextRenderingHintAntiAlias));
  EXPECT_GE(near.InkBox(0).left, layout.left);
  EXPECT_LT(near.InkBox(0).left, layout.left + 6);
  EXPECT_LT(near.InkBox(0).top, layout.top + 8);
  EXPECT_LE(far.InkBox(0).right, layout.right);
  EXPECT_GT(far.InkBox(0).right, layout.right - 8);
  EXPECT_GT(far.InkBox(0).bottom, layout.bottom - 8);
}

TEST(GraphicsString, WrapsAtWordsUnlessNoWrapAndStaysInItsRectangle) {
  const UniqueFont font = TestFont();
  ASSERT_TRUE(font);
  // The layout is 60 pixels wide, too narrow for the whole text, and 180 high, so wrapped lines
  // have room to stack.
  const RECT layout{10, 10, 70, 190};
  const std::u16string_view text = u"one two three four five";
  Surface wrapped(200, 200);
  Surface single(200, 200);
  ASSERT_TRUE(DrawString(wrapped.dc(), text, font.get(), layout, StringFormat{}, 0xFF000000, kTextRenderingHintAntiAlias));
  ASSERT_TRUE(DrawString(single.dc(), text, font.get(), layout, Format(kStringAlignmentNear, kStringAlignmentNear,
                                                                        kStringFormatFlagsNoWrap),
                         0xFF000000, kTextRenderingHintAntiAlias));
  const float line = MeasureString(u"one", font.get(), StringFormat{}).height;
  // Ink taller than two line heights can only come from three lines or more, while the unwrapped
  // text must stay within about one.
  EXPECT_GT(Height(wrapped.InkBox(0)), 2 * line);
  EXPECT_LT(Height(single.InkBox(0)), line + 2);
  for (const Surface* s : {&wrapped, &single}) {
    const RECT ink = s->InkBox(0);
    EXPECT_GE(ink.left, layout.left);
    EXPECT_LE(ink.right, layout.right);
  }
  // The single line fills the width before it is cut.
  EXPECT_GT(single.InkBox(0).right, layout.right - 15);
}

TEST(GraphicsString, SingleBitHintsDrawWholePixelsOnly) {
  const UniqueFont font = TestFont(-20);
  ASSERT_TRUE(font);
  // True for a pixel that is covered in part: neither clear nor fully opaque.
  const auto partial = [](uint32_t p) { return (p >> 24) != 0 && (p >> 24) != 0xFF; };
  Surface sharp(200, 40);
  Surface smooth(200, 40);
  ASSERT_TRUE(DrawString(sharp.dc(), u"Shaped glyphs", font.get(), RECT{0, 0, 200, 40}, StringFormat{}, 0xFF000000,
                         kTextRenderingHintSingleBitPerPixel));
  ASSERT_TRUE(DrawString(smooth.dc(), u"Shaped glyphs", font.get(), RECT{0, 0, 200, 40}, StringFormat{}, 0xFF000000,
                         kTextRenderingHintAntiAlias));
  // Without this count, a call that drew nothing would pass the check for partial pixels below.
  EXPECT_GT(sharp.CountNot(0), 50);
  EXPECT_EQ(sharp.Count(RECT{0, 0, 200, 40}, partial), 0);
  // In a colour with alpha, every drawn pixel takes the colour's alpha whole.
  Surface faint(200, 40);
  ASSERT_TRUE(DrawString(faint.dc(), u"Shaped glyphs", font.get(), RECT{0, 0, 200, 40}, StringFormat{}, 0x80000000,
                         kTextRenderingHintSingleBitPerPixelGridFit));
  EXPECT_GT(faint.CountNot(0), 50);
  // The colour is black, so a drawn pixel is its alpha alone in the top byte and can be compared
  // as one number. The range is 0x80 with one step of rounding either way.
  EXPECT_EQ(faint.Count(RECT{0, 0, 200, 40}, [](uint32_t p) { return p != 0 && (p < 0x7F000000u || p > 0x81000000u); }),
            0);
  // The smooth drawing is the control: the same text and font do give partial pixels when
  // antialiased, so their absence above comes from the hint.
  EXPECT_GT(smooth.Count(RECT{0, 0, 200, 40}, partial), 20);
}

TEST(GraphicsString, NothingWithoutADeviceOrFont) {
  const UniqueFont font = TestFont();
  Surface s(20, 20);
  EXPECT_FALSE(DrawString(nullptr, u"A", font.get(), RECT{0, 0, 20, 20}, StringFormat{}, 0xFF000000, 0));
  EXPECT_FALSE(DrawString(s.dc(), u"A", nullptr, RECT{0, 0, 20, 20}, StringFormat{}, 0xFF000000, 0));
  EXPECT_EQ(s.CountNot(0), 0);
}

// Lines, images and strings land at logical coordinates and inside the clip.
TEST(GraphicsSurface, DrawingFollowsTheOriginAndTheClip) {
  const UniqueFont font = TestFont();
  ASSERT_TRUE(font);
  // A single pixel stretched to 100 by 4 has one colour throughout, so filtering can't blur the
  // values checked below.
  auto image = Bitmap::Create(1, 1);
  image->pixels()[0] = 0xFF0000FF;
  Surface s(100, 40);
  ASSERT_TRUE(SetWindowOrgEx(s.dc(), 10, 0, nullptr));  // logical x = device x + 10
  // The clip is given in logical coordinates, so the origin has to be set first: logical 10..60
  // less 10 is device 0..50.
  ASSERT_NE(IntersectClipRect(s.dc(), 10, 0, 60, 40), 0);  // device 0..50
  GraphicsPen pen;
  // Logical 0..99 is device -10..89, past the clip on both sides. Device pixels 0 and 49, the
  // first and last inside it, must therefore both be drawn.
  ASSERT_TRUE(DrawLine(s.dc(), pen, 0, 5, 99, 5));
  ASSERT_TRUE(DrawImage(s.dc(), *image, 20, 10, 100, 4, 0, 0, 1, 1, ImageAttributes{}));
  // The ten wide letters start at device 0 in a layout that runs to device 190, so the text too
  // meets the clip's right edge.
  ASSERT_TRUE(DrawString(s.dc(), u"WWWWWWWWWW", font.get(), RECT{10, 20, 200, 40}, StringFormat{}, 0xFF00FF00,
                         kTextRenderingHintAntiAlias));
  EXPECT_EQ(s.at(0, 5), 0xFF000000u);
  EXPECT_EQ(s.at(49, 5), 0xFF000000u);
  // The image starts at logical 20, device 10 (Wine's GDI+ leaves the first column of a magnified
  // image uncovered, so its edge is checked to a pixel).
  EXPECT_EQ(s.at(11, 12), 0xFF0000FFu);
  EXPECT_EQ(s.at(9, 12), 0u);
  EXPECT_EQ(s.at(49, 12), 0xFF0000FFu);
  EXPECT_GT(s.Count(RECT{0, 20, 50, 40}, [](uint32_t p) { return p != 0; }), 20);
  // Nothing right of the clip.
  EXPECT_EQ(s.Count(RECT{50, 0, 100, 40}, [](uint32_t p) { return p != 0; }), 0);
}

}  // namespace
