// Loading a skin again is a fresh start for the windows that live: the control timers, the window's
// own fonts and its option groups made under the skin before are gone.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "tests/ui_window/window_harness.h"
#include "ui/core/paint_manager.h"
#include "ui/resources/zip_loader.h"

namespace {

using norui::CUIPaintManager;
using wintest::MarkupWindow;

constexpr char16_t kMarkup[] =
    u"<Window size=\"200,100\"><VerticalLayout><Probe name=\"ticker\" />"
    u"<Button name=\"r1\" option=\"true\" group=\"g\" /><Button name=\"r2\" option=\"true\" group=\"g\" />"
    u"</VerticalLayout></Window>";

bool LoadShippedSkin() {
  norui::tagSkinInfo skin;
  std::u16string(u"IDR_SKIN").copy(skin.name, std::size(skin.name) - 1);
  std::u16string(u"SKIN").copy(skin.resourceType, std::size(skin.resourceType) - 1);
  return wintest::App().LoadSkin(skin, std::make_unique<norui::CUIZipLoader>());
}

TEST(SkinReload, ASecondLoadKillsControlTimersAndDropsTheWindowsFontsAndOptionGroups) {
  // A paint manager joins the application that exists when it is made: the windows' must be known
  // to the load, also when this test runs first in its process.
  wintest::App();
  MarkupWindow window(kMarkup);
  ASSERT_NE(window.CreateHidden(), nullptr);
  window.ShowAndPaint();
  MarkupWindow other(u"<Window size=\"50,50\"><Control /></Window>");
  ASSERT_NE(other.CreateHidden(), nullptr);
  CUIPaintManager& manager = window.GetPaintManager();

  wintest::Probe* ticker = window.FindProbe(u"ticker");
  ASSERT_NE(ticker, nullptr);
  std::map<platform::WPARAM, int> ticks;
  ticker->onEvent = [&ticks](norui::UIEvent& event) {
    if (event.kind == norui::EventTimer) ++ticks[event.wParam];
  };
  ASSERT_TRUE(manager.SetTimer(ticker, 1, 10));
  ASSERT_TRUE(wintest::PumpUntil([&] { return ticks[1] >= 1; }));
  const platform::HFONT own = manager.AddFont(u"", 17, true, false, true);
  ASSERT_NE(own, nullptr);
  ASSERT_EQ(manager.FindFont(manager.GetFontInfo(own)->faceName, 17, true, false, true), own);
  const platform::HFONT othersOwn = other.GetPaintManager().AddFont(u"", 19, false, true, false);
  ASSERT_NE(othersOwn, nullptr);
  ASSERT_NE(manager.GetOptionGroup(u"g"), nullptr);

  ASSERT_TRUE(LoadShippedSkin());

  EXPECT_EQ(manager.GetOptionGroup(u"g"), nullptr);
  EXPECT_EQ(manager.GetFontInfo(own), manager.GetDefaultFontInfo());
  EXPECT_EQ(other.GetPaintManager().GetFontInfo(othersOwn), other.GetPaintManager().GetDefaultFontInfo());
  // A timer started afterwards ticks on its own; the old one, whose firings would be queued
  // beside it, never reaches the control again.
  ticks.clear();
  ASSERT_TRUE(manager.SetTimer(ticker, 2, 10));
  ASSERT_TRUE(wintest::PumpUntil([&] { return ticks[2] >= 3; }));
  EXPECT_EQ(ticks[1], 0);
  // The old timer is gone, not merely stopped: killing it finds nothing.
  EXPECT_FALSE(manager.KillTimer(ticker, 1));
  EXPECT_TRUE(manager.KillTimer(ticker, 2));
  // The tree of the window still paints with what the new skin gives it.
  window.ShowAndPaint();
  EXPECT_NE(window.GetPaintManager().FindControl(u"r1"), nullptr);
}

}  // namespace
