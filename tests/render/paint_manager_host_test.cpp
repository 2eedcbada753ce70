// The window's paint manager as the render engine's host, over the application's skin.
#include <gtest/gtest.h>

#include "platform/module.h"
#include "tests/render/render_support.h"
#include "ui/core/paint_manager.h"
#include "ui/core/ui_app.h"
#include "ui/render/ui_render.h"

namespace {

using norui::CUIRender;
using platform::RECT;
using rendertest::Surface;

TEST(PaintManagerHost, AWindowWithoutFontsDrawsInTheDevicesFont) {
  rendertest::TestApp app;
  norui::CUIPaintManager pm;
  Surface s(80, 30, 0xFFFFFFFF);
  RECT rc{0, 0, 80, 30};
  CUIRender::PaintText(s.dc(), &pm, rc, u"Hi", 0xFF000000, u"", platform::kDtSingleLine, 0, norui::kPaintNormal);
  EXPECT_GT(s.CountNot(0xFFFFFFFF), 0);
  s.Fill(0xFFFFFFFF);
  CUIRender::PaintMarkupText(s.dc(), &pm, rc, u"Hi", 0xFF000000, nullptr, nullptr, nullptr, u"",
                             platform::kDtSingleLine, 0, norui::kPaintNormal);
  EXPECT_GT(s.CountNot(0xFFFFFFFF), 0);
}

TEST(PaintManagerHost, ImagesTextAndDerivedFontsComeFromTheWindow) {
  rendertest::TestApp app;
  ASSERT_TRUE(app.GetResourceManager().Init(platform::ProgramModule(), rendertest::TestSkinRoot(), u""));
  norui::CUIPaintManager pm;
  ASSERT_TRUE(pm.SetDefaultFont(u"DejaVu Sans", 14, false, false, false));
  EXPECT_EQ(pm.GetResManager(), &app.GetResourceManager());
  EXPECT_FALSE(pm.IsGlassActive());

  Surface s(60, 40, 0xFFFFFFFF);
  EXPECT_TRUE(CUIRender::DrawImageDescription(s.dc(), &pm, RECT{0, 0, 4, 4}, RECT{0, 0, 60, 40}, u"IDB_Quad"));
  EXPECT_EQ(s.at(0, 0), 0xFF0A0A64u);

  RECT measured{0, 0, 200, 40};
  CUIRender::PaintText(s.dc(), &pm, measured, u"Hello", 0xFF000000, u"sans24",
                       platform::kDtSingleLine | platform::kDtCalcRect, 0, norui::kPaintNormal);
  RECT small{0, 0, 200, 40};
  CUIRender::PaintText(s.dc(), &pm, small, u"Hello", 0xFF000000, u"",
                       platform::kDtSingleLine | platform::kDtCalcRect, 0, norui::kPaintNormal);
  EXPECT_GT(platform::Height(measured), platform::Height(small));  // the skin's 24-pixel font

  // Bold text adds the bold variant to the window's fonts, found again the next time.
  EXPECT_EQ(pm.FindFont(u"DejaVu Sans", 14, true, false, false), nullptr);
  RECT rc{0, 0, 60, 40};
  CUIRender::PaintMarkupText(s.dc(), &pm, rc, u"a<b>b</b>", 0xFF000000, nullptr, nullptr, nullptr, u"",
                             platform::kDtSingleLine, 0, norui::kPaintNormal);
  platform::HFONT bold = pm.FindFont(u"DejaVu Sans", 14, true, false, false);
  ASSERT_NE(bold, nullptr);
  CUIRender::PaintMarkupText(s.dc(), &pm, rc, u"<b>c</b>", 0xFF000000, nullptr, nullptr, nullptr, u"",
                             platform::kDtSingleLine, 0, norui::kPaintNormal);
  EXPECT_EQ(pm.FindFont(u"DejaVu Sans", 14, true, false, false), bold);
}

// The window knows fonts of the skin by id but not by handle, so an italic skin font's record is the
// default font's, which is upright: closing a tag back to it leaves room for the slant, half the
// trailing space of a blank in the font just closed.
TEST(PaintManagerHost, ClosingATagBackToASlantedFontLeavesRoomForTheSlant) {
  rendertest::TestApp app;
  ASSERT_TRUE(app.GetResourceManager().Init(platform::ProgramModule(), rendertest::TestSkinRoot(), u""));
  norui::CUIPaintManager pm;
  ASSERT_TRUE(pm.SetDefaultFont(u"DejaVu Sans", 14, false, false, false));
  Surface s(1, 1, 0xFFFFFFFF);
  RECT rc{0, 0, 500, 100};
  CUIRender::PaintMarkupText(s.dc(), &pm, rc, u"<f sans14i><b>b</b>c</f>", 0xFF000000, nullptr, nullptr, nullptr,
                             u"", platform::kDtSingleLine | platform::kDtCalcRect, 0, norui::kPaintNormal);
  platform::HFONT bold = pm.FindFont(u"DejaVu Sans", 14, true, false, false);
  ASSERT_NE(bold, nullptr);
  platform::HFONT old = platform::SelectObject(s.dc(), bold);
  platform::SIZE b;
  platform::GetTextExtentPoint32W(s.dc(), u"b", &b);
  platform::ABC space;
  ASSERT_TRUE(platform::GetCharABCWidthsW(s.dc(), u' ', u' ', &space));
  platform::SelectObject(s.dc(), pm.GetFont(u"sans14i"));
  platform::SIZE c;
  platform::GetTextExtentPoint32W(s.dc(), u"c", &c);
  platform::SelectObject(s.dc(), old);
  ASSERT_GT(space.abcC / 2, 0);
  EXPECT_EQ(platform::Width(rc), b.cx + space.abcC / 2 + c.cx);
}

}  // namespace
