// The window wrapper and the window of a control tree: creation from markup, the order of message
// handling, hit testing, centring, size types and the end of a window.
#include <gtest/gtest.h>

#include "platform/linux/window_system/headless/offscreen.h"
#include "platform/message_queue.h"
#include "tests/ui_window/window_harness.h"
#include "ui/core/control.h"

namespace {

using namespace norui;
using platform::kHtCaption;
using platform::LRESULT;
using wintest::HitTest;
using wintest::MarkupWindow;

// The caption band is 408 high, the full height of the window. The first row is 40 high and
// "close" is 20 wide at its right end, so it covers columns 480 to 499 and rows 0 to 39; the label
// follows in rows 40 to 139.
constexpr char16_t kMainLike[] =
    u"<Window size=\"500,408\" caption=\"0,408,0,0\" mininfo=\"500,408\">"
    u"<VerticalLayout name=\"root\" bkcolor=\"#ffffffff\">"
    u"<HorizontalLayout height=\"40\"><Control /><Control name=\"close\" width=\"20\" /></HorizontalLayout>"
    u"<Label name=\"label\" text=\"x\" height=\"100\" />"
    u"<Control />"
    u"</VerticalLayout></Window>";

TEST(UIWindow, CreationBuildsTheTreeBeforeInitWindowAndTheEndClearsTheHandleFirst) {
  MarkupWindow window(kMainLike);
  const platform::HWND hwnd = window.CreateHidden();
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(window.GetHWND(), hwnd);
  // InitWindow set these two flags, so they tell what existed at that moment and not what exists
  // now.
  EXPECT_TRUE(window.rootAtInit);
  EXPECT_TRUE(window.handleAtInit);
  platform::RECT rect;
  platform::GetWindowRect(hwnd, &rect);
  EXPECT_EQ(rect.right - rect.left, 500);  // the markup's size
  EXPECT_EQ(rect.bottom - rect.top, 408);
  EXPECT_NE(window.GetPaintManager().FindControl(u"label"), nullptr);

  // The window is a filter of the thread's loop while it lives.
  platform::MSG tab{hwnd, platform::kWmKeyDown, platform::kVkTab, 0, 0};
  // The hand-made Tab message is offered to the loop's filters and never dispatched; true means
  // that a filter claimed it.
  EXPECT_TRUE(wintest::Loop().PreTranslateMessage(&tab));

  // No pumping follows, so the final message and the clearing of the tree have to be complete when
  // this call returns.
  platform::DestroyWindow(hwnd);
  EXPECT_EQ(window.finalHandle, hwnd);
  EXPECT_TRUE(window.handleClearedAtFinal);
  EXPECT_EQ(window.GetPaintManager().GetPaintWindow(), nullptr);
  EXPECT_EQ(window.GetPaintManager().GetRoot(), nullptr);
  // The identical message is now refused, which shows that the window has left the loop's filters.
  EXPECT_FALSE(wintest::Loop().PreTranslateMessage(&tab));
}

TEST(UIWindow, TwoWindowsShareTheClassAndAnUnknownSuperClassFails) {
  MarkupWindow first(kMainLike);
  MarkupWindow second(kMainLike);
  EXPECT_NE(first.CreateHidden(), nullptr);
  // Both objects use the same window class name, so the second creation has to cope with a class
  // that is registered already.
  EXPECT_NE(second.CreateHidden(), nullptr);

  class Superclassed : public CStdWindow {
   public:
    std::u16string_view GetWindowClassName() const override { return u"NoruiSuperclassed"; }
    std::u16string_view GetSuperClassName() const override { return u"NoSuchClass"; }
  } broken;
  // The missing base class has to surface as a null handle from Create.
  EXPECT_EQ(broken.Create(nullptr, u"", platform::kWsPopup, 0), nullptr);
}

TEST(UIWindow, ASuperclassedWindowLeavesUnhandledMessagesToTheClassProcedure) {
  // Static because a lambda that converts to a plain window procedure cannot capture a local
  // variable.
  static int baseCalls = 0;
  platform::WNDCLASSEXW base;
  base.lpszClassName = u"NoruiBaseClass";
  base.lpfnWndProc = [](platform::HWND h, platform::UINT m, platform::WPARAM w, platform::LPARAM l) -> LRESULT {
    // The answer is the running count, so the 1 expected below proves both that the message got
    // here and that it came once.
    if (m == platform::kWmUser + 5) return ++baseCalls;
    return platform::DefWindowProcW(h, m, w, l);
  };
  platform::RegisterClassExW(base);
  class Superclassed : public CStdWindow {
   public:
    std::u16string_view GetWindowClassName() const override { return u"NoruiSuperclassed2"; }
    std::u16string_view GetSuperClassName() const override { return u"NoruiBaseClass"; }
    void OnFinalMessage(platform::HWND) override { ended = true; }
    bool ended = false;
  } window;
  // This window does not go through CreateHidden, so the application object has to be set up
  // explicitly.
  wintest::App();
  const platform::HWND hwnd = window.Create(nullptr, u"", platform::kWsPopup, 0, 0, 0, 10, 10);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(window.SendMessage(platform::kWmUser + 5), 1);
  platform::DestroyWindow(hwnd);
  EXPECT_TRUE(window.ended);
  EXPECT_EQ(window.GetHWND(), nullptr);
}

TEST(UIWindow, AnObjectThatGoesFirstTakesItsWindowAlong) {
  platform::HWND hwnd;
  {
    // The inner scope ends the object while its window still exists; the handle is copied outside
    // so that it can be tested afterwards.
    MarkupWindow window(kMainLike);
    hwnd = window.CreateHidden();
    ASSERT_NE(hwnd, nullptr);
  }
  EXPECT_FALSE(platform::IsWindow(hwnd));
  platform::MSG tab{hwnd, platform::kWmKeyDown, platform::kVkTab, 0, 0};
  // The loop must have dropped its filter as well, or it would call into the destroyed object.
  EXPECT_FALSE(wintest::Loop().PreTranslateMessage(&tab));
}

TEST(UIWindow, EveryPointOfTheMainWindowDragsItExceptOverBlockers) {
  MarkupWindow window(kMainLike);
  // Set before the hit tests, because IsCaptionBlocker reads this list on every call. The name
  // must match the markup exactly.
  window.blockers = {u"close"};
  const platform::HWND hwnd = window.CreateHidden();
  window.ShowAndPaint();  // lays the tree out
  // 499,407 is the last pixel of the 500 by 408 window. The point 489,20 falls inside "close", and
  // it is the one case that is not caption.
  struct Case {
    int x, y;
    LRESULT expected;
  } cases[] = {
      {0, 0, kHtCaption},      {250, 200, kHtCaption}, {499, 407, kHtCaption},
      {250, 60, kHtCaption},   // over the label: labels do not block
      {489, 20, platform::kHtClient},  // over the blocking control: left to the default handling
      {0, 407, kHtCaption},    // no size box: the corner is caption, not a sizing code
  };
  for (const Case& c : cases) EXPECT_EQ(HitTest(hwnd, c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(UIWindow, SizeBoxesAndCaptionBandsGiveTheirCodes) {
  MarkupWindow window(
      u"<Window size=\"200,100\" caption=\"0,30,0,0\" sizebox=\"4,5,6,7\">"
      u"<Container name=\"root\" /></Window>");
  const platform::HWND hwnd = window.CreateHidden();
  window.ShowAndPaint();
  // The size box gives its bands in the order left, top, right, bottom. Left ends before column 4
  // and top before row 5; right starts at 200 - 6 = 194 and bottom at 100 - 7 = 93. Where two
  // bands meet, the corner code wins, and a size band wins over the caption. The caption includes
  // row 30 and ends before 31. A point 3 pixels outside the left edge still sizes, but one 5
  // pixels outside is nowhere.
  struct Case {
    int x, y;
    LRESULT expected;
  } cases[] = {
      {0, 0, platform::kHtTopLeft},       {3, 50, platform::kHtLeft},         {4, 50, platform::kHtClient},
      {100, 4, platform::kHtTop},         {100, 5, kHtCaption},               {100, 30, kHtCaption},
      {100, 31, platform::kHtClient},                      {199, 0, platform::kHtTopRight},    {194, 50, platform::kHtRight},
      {193, 50, platform::kHtClient},                      {100, 93, platform::kHtBottom},     {100, 92, platform::kHtClient},
      {0, 99, platform::kHtBottomLeft},   {199, 99, platform::kHtBottomRight}, {-3, 50, platform::kHtLeft},
      {-5, 50, platform::kHtNowhere},
  };
  for (const Case& c : cases) EXPECT_EQ(HitTest(hwnd, c.x, c.y), c.expected) << c.x << "," << c.y;

  // Maximised: no sizing codes; the caption still drags.
  platform::ShowWindow(hwnd, platform::kSwMaximize);
  wintest::Pump();
  EXPECT_EQ(HitTest(hwnd, 0, 0), kHtCaption);
  // Column 2 was in the left size band before; now it is plain client area, since row 200 is also
  // below the caption.
  EXPECT_EQ(HitTest(hwnd, 2, 200), platform::kHtClient);
  EXPECT_EQ(HitTest(hwnd, 300, 15), kHtCaption);
}

TEST(UIWindow, DraggingTheCaptionMovesTheWindow) {
  MarkupWindow window(kMainLike);
  const platform::HWND hwnd = window.CreateHidden();
  // Moves the window from 0,0 to the middle of the work area before the drag.
  window.CenterWindow();
  window.ShowAndPaint();
  platform::RECT before;
  platform::GetWindowRect(hwnd, &before);
  // No blockers are set and the caption covers the whole window, so a press at this point starts a
  // drag.
  platform::offscreen::PressButton(hwnd, {100, 200}, 1);
  wintest::Pump();
  // Mouse points are relative to the window: from 100,200 to 130,220 is a move of 30 right and 20
  // down.
  platform::offscreen::MoveMouse(hwnd, {130, 220});
  wintest::Pump();
  platform::RECT after;
  platform::GetWindowRect(hwnd, &after);
  // The window has followed the pointer by 30,20, so the pointer is over the window's point
  // 100,200 again.
  platform::offscreen::ReleaseButton(hwnd, {100, 200}, 1);
  wintest::Pump();
  EXPECT_EQ(after.left - before.left, 30);
  EXPECT_EQ(after.top - before.top, 20);
}

TEST(UIWindow, CenterWindowCentresOnTheWorkAreaOrTheOwnerAndStaysInside) {
  MarkupWindow window(kMainLike);
  const platform::HWND hwnd = window.CreateHidden();
  window.CenterWindow();
  platform::RECT rect;
  platform::GetWindowRect(hwnd, &rect);
  const platform::RECT work = platform::GetWorkArea();
  // 250 and 204 are half of the window's 500 by 408.
  EXPECT_EQ(rect.left, (work.left + work.right) / 2 - 250);
  EXPECT_EQ(rect.top, (work.top + work.bottom) / 2 - 204);

  MarkupWindow owner(kMainLike);
  owner.CreateHidden();
  // The owner's centre becomes 10 + 50 = 60 across and 20 + 25 = 45 down.
  platform::SetWindowPos(owner.GetHWND(), nullptr, 10, 20, 100, 50, platform::kSwpNoZOrder);
  // A hidden reference is dropped.
  window.CenterWindow(owner.GetHWND());
  platform::GetWindowRect(hwnd, &rect);
  EXPECT_EQ(rect.left, (work.left + work.right) / 2 - 250);
  platform::ShowWindow(owner.GetHWND(), platform::kSwShowNoActivate);
  window.CenterWindow(owner.GetHWND());
  platform::GetWindowRect(hwnd, &rect);
  EXPECT_EQ(rect.left, work.left);  // 60 - 250 is left of the work area
  // 45 - 204 is above the work area too, so both coordinates stop at its edges.
  EXPECT_EQ(rect.top, work.top);
  // The centre is now 1050,725, which would put the right edge at 1300 and the bottom at 929. The
  // checks below therefore need a work area that ends at or before those values.
  platform::SetWindowPos(owner.GetHWND(), nullptr, 1000, 700, 100, 50, platform::kSwpNoZOrder);
  window.CenterWindow(owner.GetHWND());
  platform::GetWindowRect(hwnd, &rect);
  EXPECT_EQ(rect.right, work.right);
  EXPECT_EQ(rect.bottom, work.bottom);
}

TEST(UIWindow, SizeTypesReachTheWindowOnlyWhenTheyChangeTheLook) {
  MarkupWindow window(kMainLike);
  const platform::HWND hwnd = window.CreateHidden();
  window.ShowAndPaint();
  // Drops what creating and showing the window recorded.
  window.sizeTypes.clear();
  platform::ShowWindow(hwnd, platform::kSwMinimize);
  platform::ShowWindow(hwnd, platform::kSwRestore);  // from minimised: not reported
  platform::ShowWindow(hwnd, platform::kSwMaximize);
  platform::ShowWindow(hwnd, platform::kSwRestore);  // from maximised: reported
  // Four calls give three entries. Nothing is pumped, so the size messages have to arrive during
  // ShowWindow itself.
  const std::vector<platform::WPARAM> expected{platform::kSizeMinimized, platform::kSizeMaximized,
                                               platform::kSizeRestored};
  EXPECT_EQ(window.sizeTypes, expected);
}

TEST(UIWindow, TheSkinsLimitsAnswerTheTrackingSizeQuestion) {
  MarkupWindow window(u"<Window size=\"300,200\" mininfo=\"300,200\" maxinfo=\"0,400\"><Container /></Window>");
  const platform::HWND hwnd = window.CreateHidden();
  platform::MINMAXINFO info;
  // Seeded with 7 so that a field the window leaves alone can be told from one it sets.
  info.ptMaxTrackSize = {7, 7};
  platform::SendMessageW(hwnd, platform::kWmGetMinMaxInfo, 0, reinterpret_cast<platform::LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 300);
  EXPECT_EQ(info.ptMinTrackSize.y, 200);
  EXPECT_EQ(info.ptMaxTrackSize.x, 7);  // 0: no limit of the skin
  EXPECT_EQ(info.ptMaxTrackSize.y, 400);
  const platform::RECT work = platform::GetWorkArea();
  // The maximised size follows the work area and not the skin's limits: the maximum height of 400
  // applies to the tracking size alone.
  EXPECT_EQ(info.ptMaxSize.x, work.right - work.left);
  EXPECT_EQ(info.ptMaxSize.y, work.bottom - work.top);
}

TEST(UIWindow, EraseAndFrameMessagesAreAnsweredWithoutTheDefaultHandling) {
  MarkupWindow window(kMainLike);
  const platform::HWND hwnd = window.CreateHidden();
  // A nonzero answer tells the system that the background needs no more erasing. The DC passed is
  // null, so the handler has to answer without drawing into it.
  EXPECT_EQ(platform::SendMessageW(hwnd, platform::kWmEraseBkgnd, 0, 0), 1);
  // Zero keeps the whole window rectangle as client area, so there is no system frame. No
  // rectangle is passed here, so the answer must not depend on reading one.
  EXPECT_EQ(platform::SendMessageW(hwnd, platform::kWmNcCalcSize, 0, 0), 0);
}

TEST(UIWindow, AMessageFilterThatHandlesAMessageEndsItsProcessing) {
  struct Swallow : IUIMessageFilter {
    LRESULT MessageHandler(platform::UINT msg, platform::WPARAM, platform::LPARAM, bool& handled) override {
      // Set for each message, so the hit test alone is swallowed and its 42 becomes the result;
      // other messages go on to the window although 42 is returned for them too.
      handled = msg == platform::kWmNcHitTest;
      return 42;
    }
  } filter;
  MarkupWindow window(kMainLike);
  const platform::HWND hwnd = window.CreateHidden();
  window.GetPaintManager().AddMessageFilter(&filter);
  EXPECT_EQ(HitTest(hwnd, 10, 10), 42);
  window.GetPaintManager().RemoveMessageFilter(&filter);
  // With the filter gone the same point gets its normal answer, which shows that the 42 came from
  // the filter alone.
  EXPECT_EQ(HitTest(hwnd, 10, 10), kHtCaption);
}

}  // namespace
