// Plain text, runs and their measurement through the four text paths.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/graphics.h"
#include "tests/render/render_support.h"
#include "ui/render/ui_render.h"
#include "ui/resources/res_manager.h"

namespace {

using norui::CUIRender;
using platform::RECT;
using rendertest::Surface;
using rendertest::TestHost;

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

// GoogleTest builds a new fixture object for each test, so the skin and host are fresh and a path
// flag set on the host (gdiplus, glass, layered) does not carry over into the next test.
class TextPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    skin_ = rendertest::LoadTestSkin();
    ASSERT_NE(skin_, nullptr);
    host_ = std::make_unique<TestHost>(skin_.get());
  }

  // The rectangle comes in by value and goes back as PaintText left it. With kDtCalcRect the
  // result is thus the measured box, while the caller's own rectangle is unchanged.
  RECT Paint(Surface& s, RECT rc, std::u16string_view text, platform::UINT style, std::u16string_view font = u"sans14",
             uint32_t color = kBlack, int glow = 0, int mode = norui::kPaintNormal) {
    CUIRender::PaintText(s.dc(), host_.get(), rc, text, color, font, style, glow, mode);
    return rc;
  }

  // The host holds a raw pointer to the skin, so skin_ is declared first and is destroyed after
  // host_.
  std::unique_ptr<norui::CUIResManager> skin_;
  std::unique_ptr<TestHost> host_;
};

// What the high-quality path measures: GDI+'s width of one unwrapped line, trailing spaces
// included, a twentieth wider. GDI+ pads a string on each side (Windows' by a sixth of an em; the
// Linux emulation not), so only that, not GDI's own extent, fixes the width.
int HighQualityWidth(std::u16string_view text, platform::HFONT font) {
  platform::StringFormat format;
  // NoWrap keeps the text on one line however long it is, and MeasureTrailingSpaces counts the
  // blanks at the end, which GDI+ otherwise leaves out of the width.
  format.flags = platform::kStringFormatFlagsBypassGdi | platform::kStringFormatFlagsNoWrap |
                 platform::kStringFormatFlagsMeasureTrailingSpaces;
  format.hotkeyPrefix = platform::kHotkeyPrefixShow;
  // The widening comes before the cast, which drops the fraction: 50.5 becomes 53.025 and then 53.
  // The tests compare against this with a tolerance of 1.
  return static_cast<int>(platform::MeasureString(text, font, format).width * 1.05f);
}

TEST_F(TextPaint, PlainTextStaysInItsRectangleAndCentresSingleLines) {
  Surface s(200, 60, kWhite);
  Paint(s, RECT{10, 10, 190, 50}, u"Hello", platform::kDtCenter | platform::kDtVCenter | platform::kDtSingleLine);
  const RECT ink = s.InkBox(kWhite);
  ASSERT_FALSE(platform::IsRectEmpty(ink));
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 190);
  // The rectangle's middle is 100 across and 30 down. Ink does not fill its text cell evenly,
  // because of side bearings and the room kept for descenders, so 3 pixels either way are allowed.
  EXPECT_NEAR((ink.left + ink.right) / 2, 100, 3);
  EXPECT_NEAR((ink.top + ink.bottom) / 2, 30, 3);
  EXPECT_EQ(s.at(0, 0), kWhite);
}

TEST_F(TextPaint, CalcRectMeasuresWithoutDrawing) {
  Surface s(200, 200, kWhite);
  const RECT line = Paint(s, RECT{5, 5, 195, 195}, u"Hello", platform::kDtSingleLine | platform::kDtCalcRect);
  EXPECT_EQ(s.CountNot(kWhite), 0);
  // Measuring moves only the right and bottom edges; the box keeps the left top corner it was
  // given.
  EXPECT_EQ(line.left, 5);
  EXPECT_EQ(line.top, 5);
  EXPECT_GT(platform::Width(line), 20);
  EXPECT_LT(platform::Width(line), 80);
  // Wrapped at words to the width: several lines, none wider than the rectangle.
  const RECT wrapped =
      Paint(s, RECT{0, 0, 80, 200}, u"one two three four five six", platform::kDtWordBreak | platform::kDtCalcRect);
  EXPECT_LE(platform::Width(wrapped), 80);
  // The six words do not fit in 80 pixels, so the height must come to at least three of the single
  // line measured above.
  EXPECT_GE(platform::Height(wrapped), 3 * platform::Height(line));
  EXPECT_EQ(s.CountNot(kWhite), 0);
}

TEST_F(TextPaint, WrappedTextIsCentredAsABlockUnlessEllipsized) {
  const RECT rc{0, 0, 80, 200};
  const std::u16string text = u"one two three four";
  Surface centred(80, 200, kWhite);
  Paint(centred, rc, text, platform::kDtVCenter | platform::kDtWordBreak);
  const RECT block = centred.InkBox(kWhite);
  // In GDI, DT_VCENTER works only together with DT_SINGLELINE, so centring a wrapped block around
  // 200 / 2 = 100 is work that PaintText has to add to DrawText's.
  EXPECT_NEAR((block.top + block.bottom) / 2, 100, 4);
  Surface top(80, 200, kWhite);
  Paint(top, rc, text, platform::kDtVCenter | platform::kDtWordBreak | platform::kDtEndEllipsis);
  // With kDtEndEllipsis the block is not moved down, so its first line inks within the top 10
  // rows.
  EXPECT_LT(top.InkBox(kWhite).top, 10);
}

TEST_F(TextPaint, EllipsisAndPrefixes) {
  Surface cut(200, 30, kWhite);
  Surface clipped(200, 30, kWhite);
  const std::u16string text = u"WWWWWWWWWWWWWWWWWWWWWWWW";
  Paint(cut, RECT{0, 0, 100, 30}, text, platform::kDtSingleLine | platform::kDtEndEllipsis);
  Paint(clipped, RECT{0, 0, 100, 30}, text, platform::kDtSingleLine);
  EXPECT_LE(cut.InkBox(kWhite).right, 100);
  // The last visible glyphs are the three dots: the ink ends lower down the right side than W's.
  int differing = 0;
  // Only the last 40 columns of the 100-pixel rectangle are compared, where the dots replace what
  // the clipped copy shows as W's.
  for (int x = 60; x < 100; ++x) {
    for (int y = 0; y < 30; ++y) differing += cut.at(x, y) != clipped.at(x, y);
  }
  EXPECT_GT(differing, 20);

  Surface s(200, 30, kWhite);
  const RECT literal = Paint(s, RECT{0, 0, 200, 30}, u"A&&B&C", platform::kDtSingleLine | platform::kDtNoPrefix | platform::kDtCalcRect);
  // Read as prefixes, "&&" draws one ampersand and the single "&" only marks the C, so four
  // characters, A&BC, are measured against the six of the literal text.
  const RECT prefixed = Paint(s, RECT{0, 0, 200, 30}, u"A&&B&C", platform::kDtSingleLine | platform::kDtCalcRect);
  EXPECT_GT(platform::Width(literal), platform::Width(prefixed));
}

TEST_F(TextPaint, ChineseTextUsesACjkFace) {
  Surface one(40, 40, kWhite);
  Surface other(40, 40, kWhite);
  Paint(one, RECT{0, 0, 40, 40}, u"更", platform::kDtSingleLine, u"cjk20");
  Paint(other, RECT{0, 0, 40, 40}, u"新", platform::kDtSingleLine, u"cjk20");
  // Real glyphs, not one missing-glyph box for both.
  int differing = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) differing += one.at(x, y) != other.at(x, y);
  }
  EXPECT_GT(differing, 30);
  Surface s(300, 40, kWhite);
  const RECT measured = Paint(s, RECT{0, 0, 300, 40}, u"更新维斯克浏览器", platform::kDtSingleLine | platform::kDtCalcRect, u"cjk20");
  // Eight characters at 20 pixels make 160, and the tolerance of 8 allows one pixel for each.
  EXPECT_NEAR(platform::Width(measured), 8 * 20, 8);  // square glyphs as wide as the size
}

TEST_F(TextPaint, LayeredPathKeepsAlphaAndHidesTextOverTransparency) {
  Surface s(100, 30, 0);
  // The left half stays fully transparent and the right half becomes opaque white. The text runs
  // across the border at x 50, so a single call shows both behaviours.
  platform::FillPixels(s.dc(), RECT{50, 0, 100, 30}, 0xFFFFFFFF);
  const std::u16string text = u"MMMMMMMMMMMM";
  Paint(s, RECT{0, 0, 100, 30}, text, platform::kDtSingleLine | platform::kDtVCenter, u"sans14", kBlack, 0, norui::kPaintLayered);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 50; ++x) ASSERT_EQ(s.at(x, y), 0u) << x << "," << y;
    // The alpha must be 0xFF under the glyphs too: text drawn by GDI can clear the alpha byte,
    // which would leave holes in a layered window.
    for (int x = 50; x < 100; ++x) ASSERT_EQ(s.at(x, y) >> 24, 0xFFu) << x << "," << y;
  }
  int dark = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 50; x < 100; ++x) dark += s.at(x, y) != kWhite;
  }
  EXPECT_GT(dark, 20);
  // Only the visible part of a huge rectangle is copied.
  Surface wide(100, 30, kWhite);
  // At four bytes a pixel, a copy of the whole 30000 x 30000 rectangle would need 3.6 GB, so the
  // copy has to be cut to the 100 x 30 surface.
  Paint(wide, RECT{0, 0, 30000, 30000}, text, platform::kDtSingleLine, u"sans14", kBlack, 0, norui::kPaintLayered);
  EXPECT_GT(wide.CountNot(kWhite), 20);
  EXPECT_LT(wide.InkBox(kWhite).top, 5);
  // The window's layered flag takes the same path.
  Surface w(100, 30, 0);
  // Paint uses kPaintNormal by default, so the host's flag alone selects the path here. Over an
  // all-transparent surface the text must then vanish completely.
  host_->layered = true;
  Paint(w, RECT{0, 0, 100, 30}, text, platform::kDtSingleLine);
  EXPECT_EQ(w.CountNot(0), 0);
}

TEST_F(TextPaint, GlowPathDrawsAHaloAroundTheText) {
  host_->glass = true;
  Surface plainText(120, 60, 0);
  host_->glass = false;
  // The reference is drawn with glass off. Black on a surface of zeros can differ from it in alpha
  // only, so the ink box is in effect found by alpha.
  Paint(plainText, RECT{0, 0, 120, 60}, u"Hi", platform::kDtCenter | platform::kDtVCenter | platform::kDtSingleLine);
  host_->glass = true;
  Surface glowing(120, 60, 0);
  Paint(glowing, RECT{0, 0, 120, 60}, u"Hi", platform::kDtCenter | platform::kDtVCenter | platform::kDtSingleLine, u"sans14", kBlack, 8);
  const RECT ink = plainText.InkBox(0);
  const RECT halo = glowing.InkBox(0);
  // The halo has to reach more than 2 pixels past the glyphs on both sides, but no more than 9:
  // the glow size of 8 and one pixel of leeway.
  EXPECT_LT(halo.left, ink.left - 2);
  EXPECT_GT(halo.right, ink.right + 2);
  EXPECT_GE(halo.left, ink.left - 9);
  EXPECT_LE(halo.right, ink.right + 9);
  // Beside the glyphs the halo is light.
  const uint32_t beside = glowing.at(ink.left - 2, (ink.top + ink.bottom) / 2);
  EXPECT_GT(beside >> 24, 0u);
  EXPECT_EQ((beside >> 16) & 0xFF, beside >> 24);  // white, premultiplied
  // Without a glow size only the text is drawn.
  Surface bare(120, 60, 0);
  Paint(bare, RECT{0, 0, 120, 60}, u"Hi", platform::kDtCenter | platform::kDtVCenter | platform::kDtSingleLine, u"sans14", kBlack, 0);
  // Glass is still on, so this compares the glass path without glow against the plain path, and
  // the two ink boxes must be identical.
  EXPECT_TRUE(bare.InkBox(0) == ink);
}

TEST_F(TextPaint, HighQualityPathMeasuresWiderAndDrawsWithAlpha) {
  Surface s(200, 40, 0);
  const RECT plain = Paint(s, RECT{0, 0, 200, 40}, u"Hello world", platform::kDtSingleLine | platform::kDtCalcRect);
  host_->gdiplus = true;
  const RECT wide = Paint(s, RECT{0, 0, 200, 40}, u"Hello world", platform::kDtSingleLine | platform::kDtCalcRect);
  EXPECT_NEAR(platform::Width(wide), HighQualityWidth(u"Hello world", host_->GetFont(u"sans14")), 1);
  // A second lower bound based on GDI's own extent: 105 percent of it, less 2 for rounding, so a
  // plain width of 100 requires at least 103.
  EXPECT_GE(platform::Width(wide), platform::Width(plain) * 105 / 100 - 2);
  EXPECT_EQ(s.CountNot(0), 0);
  Paint(s, RECT{0, 0, 200, 40}, u"Hello world", platform::kDtSingleLine | platform::kDtVCenter | platform::kDtCenter, u"sans14",
        0x80FF0000);
  const RECT ink = s.InkBox(0);
  EXPECT_NEAR((ink.left + ink.right) / 2, 100, 3);
  uint32_t maxAlpha = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 200; ++x) maxAlpha = std::max(maxAlpha, s.at(x, y) >> 24);
  }
  EXPECT_GT(maxAlpha, 0x60u);
  // The colour's alpha is 0x80, and partial glyph coverage can only lower it; the limit of 0x81
  // leaves one step for rounding. The bound above 0x60 shows that some pixels come close to full
  // coverage.
  EXPECT_LE(maxAlpha, 0x81u);
  // Plain ampersands with kDtNoPrefix, as on the other paths.
  const RECT literal = Paint(s, RECT{0, 0, 200, 40}, u"A&B", platform::kDtSingleLine | platform::kDtNoPrefix | platform::kDtCalcRect);
  // The single ampersand is a prefix here, so only A and B take up width, against three characters
  // in the literal text.
  const RECT prefixed = Paint(s, RECT{0, 0, 200, 40}, u"A&B", platform::kDtSingleLine | platform::kDtCalcRect);
  EXPECT_GT(platform::Width(literal), platform::Width(prefixed));
}

TEST_F(TextPaint, RunsStartAtTheLeftTopAndMeasure) {
  Surface s(200, 40, kWhite);
  platform::HFONT font = host_->GetFont(u"sans24");
  // kDtVCenter is passed on purpose to show that a run ignores it and starts at the rectangle's
  // top, y 5.
  CUIRender::PaintTextRun(s.dc(), host_.get(), RECT{30, 5, 200, 40}, u"Tg", font, kBlack, platform::kDtVCenter, 0,
                          norui::kPaintNormal);
  const RECT ink = s.InkBox(kWhite);
  EXPECT_GE(ink.left, 28);  // a glyph's edge may lean a pixel left of its origin
  EXPECT_LT(ink.left, 34);
  EXPECT_GE(ink.top, 5);
  EXPECT_LT(ink.top, 15);  // not centred in the rectangle

  // MeasureTextRun takes no font and measures with the one selected in the DC, so the font has to
  // be selected before these calls. The old one goes back at the end.
  platform::HFONT old = platform::SelectObject(s.dc(), font);
  const platform::SIZE size = CUIRender::MeasureTextRun(s.dc(), host_.get(), u"Tg");
  platform::SIZE direct;
  platform::GetTextExtentPoint32W(s.dc(), u"Tg", &direct);
  // On the plain path a run's size is GDI's extent unchanged; the twentieth is added only once
  // gdiplus is set below.
  EXPECT_TRUE(size == direct);
  const platform::SIZE space = CUIRender::MeasureTextRun(s.dc(), host_.get(), u" ");
  EXPECT_GT(space.cx, 0);
  host_->gdiplus = true;
  const platform::SIZE wider = CUIRender::MeasureTextRun(s.dc(), host_.get(), u"Tg");
  EXPECT_NEAR(wider.cx, HighQualityWidth(u"Tg", font), 1);
  EXPECT_GE(wider.cx, direct.cx * 105 / 100 - 2);
  EXPECT_GT(CUIRender::MeasureTextRun(s.dc(), host_.get(), u" ").cx, 0);  // trailing spaces count
  platform::SelectObject(s.dc(), old);
}

TEST_F(TextPaint, RunsThroughTheOtherPaths) {
  platform::HFONT font = host_->GetFont(u"sans24");
  // Path 0 is GDI+, path 1 glass and path 2 layered. Each turn assigns all three flags, so exactly
  // one is on.
  for (int path = 0; path < 3; ++path) {
    host_->gdiplus = path == 0;
    host_->glass = path == 1;
    host_->layered = path == 2;
    Surface s(200, 40, kWhite);
    CUIRender::PaintTextRun(s.dc(), host_.get(), RECT{30, 5, 90, 40}, u"Tg&x", font, kBlack, 0, 0, norui::kPaintNormal);
    const RECT ink = s.InkBox(kWhite);
    EXPECT_GE(ink.left, 22) << path;
    // GDI+ lays a string out a sixth of an em (4 pixels) in from its rectangle on Windows.
    EXPECT_LT(ink.left, path == 0 ? 35 : 34) << path;
    // The rectangle ends at x 90, and the ink must not pass it whatever the run's own width.
    EXPECT_LE(ink.right, 90) << path;
    EXPECT_LT(ink.top, 15) << path;
  }
}

TEST_F(TextPaint, AColourWithoutAlphaDrawsNothingButStillMeasures) {
  platform::HFONT font = host_->GetFont(u"sans24");
  // Path 0 leaves all three flags off and so takes the plain GDI path; 1 to 3 are GDI+, glass and
  // layered.
  for (int path = 0; path < 4; ++path) {
    host_->gdiplus = path == 1;
    host_->glass = path == 2;
    host_->layered = path == 3;
    Surface s(200, 40, kWhite);
    const RECT box = Paint(s, RECT{0, 0, 200, 40}, u"Tg", platform::kDtSingleLine | platform::kDtCalcRect, u"sans14", 0x00FF0000);
    EXPECT_GT(platform::Width(box), 0) << path;
    // A GDI text colour carries no alpha, so on path 0 the zero alpha has to be noticed before
    // drawing, or the text would come out solid red.
    Paint(s, RECT{0, 0, 200, 40}, u"Tg", platform::kDtSingleLine | platform::kDtVCenter, u"sans14", 0x00FF0000);
    CUIRender::PaintTextRun(s.dc(), host_.get(), RECT{30, 5, 90, 40}, u"Tg", font, 0x00FF0000, 0, 0,
                            norui::kPaintNormal);
    EXPECT_EQ(s.CountNot(kWhite), 0) << path;
    // The same text with alpha shows.
    Paint(s, RECT{0, 0, 200, 40}, u"Tg", platform::kDtSingleLine | platform::kDtVCenter, u"sans14", 0xFFFF0000);
    EXPECT_GT(s.CountNot(kWhite), 0) << path;
  }
}

TEST_F(TextPaint, NothingWithoutTextOrHost) {
  Surface s(50, 20, kWhite);
  RECT rc{0, 0, 50, 20};
  // A null host and then an empty text must both return without touching the surface.
  CUIRender::PaintText(s.dc(), nullptr, rc, u"x", kBlack, u"", 0, 0, 0);
  CUIRender::PaintText(s.dc(), host_.get(), rc, u"", kBlack, u"", 0, 0, 0);
  EXPECT_EQ(s.CountNot(kWhite), 0);
  // An unknown font id falls back to the window's default font.
  CUIRender::PaintText(s.dc(), host_.get(), rc, u"x", kBlack, u"nofont", 0, 0, 0);
  EXPECT_GT(s.CountNot(kWhite), 0);
}

// TEST_F names a suite after its fixture class, so this empty subclass gives the line tests their
// own suite on the same skin and host.
class Lines : public TextPaint {};

TEST_F(Lines, DevicePensAndHighQualityPens) {
  Surface s(20, 20, 0);
  CUIRender::PaintLine(s.dc(), host_.get(), RECT{2, 5, 17, 5}, 1, 0x80FF0000, platform::kPsSolid, norui::kPaintLayered);
  // The surface holds premultiplied pixels: red 0xFF at alpha 0x80 is stored as 0xFF * 0x80 / 0xFF
  // = 0x80, hence 0x80800000.
  EXPECT_EQ(s.at(2, 5), 0x80800000u);  // alpha kept
  // Column 16 is the last one before the line's end at 17, so the line must run unbroken up to
  // there.
  EXPECT_EQ(s.at(16, 5), 0x80800000u);
  CUIRender::PaintLine(s.dc(), host_.get(), RECT{2, 9, 17, 9}, 1, 0x80FF0000, platform::kPsSolid, norui::kPaintNormal);
  EXPECT_EQ(s.at(5, 9), 0xFFFF0000u);  // the device pen is opaque
  EXPECT_EQ(s.at(5, 8), 0u);
}

TEST_F(Lines, RectanglesAndRoundRectanglesOutlineWithoutFilling) {
  for (int mode : {norui::kPaintNormal, norui::kPaintLayered}) {
    Surface s(20, 20, kWhite);
    CUIRender::PaintRect(s.dc(), host_.get(), RECT{2, 3, 12, 15}, 1, 0xFF0000FF, platform::kPsSolid, mode);
    // Right and bottom are exclusive, so the outline of 2,3,12,15 has its last pixel at 11,14,
    // which is checked below.
    EXPECT_TRUE(s.InkBox(kWhite) == (RECT{2, 3, 12, 15})) << mode;
    EXPECT_EQ(s.at(2, 3), 0xFF0000FFu);
    EXPECT_EQ(s.at(11, 14), 0xFF0000FFu);
    EXPECT_EQ(s.at(6, 8), kWhite);

    Surface r(20, 20, kWhite);
    CUIRender::PaintRoundRect(r.dc(), host_.get(), RECT{2, 2, 18, 18}, 1, 8, 8, 0xFF0000FF, platform::kPsSolid, mode);
    const RECT box = r.InkBox(kWhite);
    EXPECT_TRUE(box == (RECT{2, 2, 18, 18})) << mode << ": " << box.left << "," << box.top << "," << box.right << ","
                                             << box.bottom;
    EXPECT_EQ(r.at(2, 2), kWhite) << mode;  // rounded off
    // The round outline is checked only for being there, not for its exact colour: the middles of
    // the top and left edges must be inked, while the corner and the centre stay white.
    EXPECT_NE(r.at(10, 2), kWhite) << mode;
    EXPECT_NE(r.at(2, 10), kWhite) << mode;
    EXPECT_EQ(r.at(10, 10), kWhite) << mode;
  }
}

TEST_F(Lines, DashedStyles) {
  for (int mode : {norui::kPaintNormal, norui::kPaintLayered}) {
    Surface s(30, 3, kWhite);
    CUIRender::PaintLine(s.dc(), host_.get(), RECT{0, 1, 30, 1}, 1, kBlack, platform::kPsDot, mode);
    int gaps = 0;
    for (int x = 0; x < 29; ++x) gaps += s.at(x, 1) == kWhite;
    EXPECT_GT(gaps, 8) << mode;
    EXPECT_LT(gaps, 22) << mode;
  }
}

}  // namespace
