// The window layer's stacking, layered and composition rules on the offscreen backend:
// what a window kept right below another (a shadow below its owner) relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/device_context.h"
#include "platform/linux/window_system/headless/offscreen.h"
#include "platform/window.h"
#include "tests/platform/window_test_support.h"

namespace {

using namespace platform;
using windowtests::Order;

// Runs while the program's globals are set up, before any test, so the choice of backend stands
// before a test creates a window. The comma makes the result true whatever setenv returns.
const bool kOffscreen = (setenv("VESK_WINDOW_BACKEND", "offscreen", 1), true);

// One message as the window procedure received it. The position is kept as a copy, because lParam
// points to a structure that need not outlive the call.
struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  WINDOWPOS pos;  // for kWmWindowPosChanged
};

// The log of messages to all windows of these tests, in order of arrival. Tests clear it just
// before the step they look at, so that counts and flags belong to that step alone.
std::vector<Seen> g_seen;

// The window procedure of every window here. It logs each message first, then calls every point a
// caption, so that a press anywhere starts a drag, and paints the update area blue; the rest gets
// the default handling.
LRESULT Record(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Seen seen{hwnd, msg, wParam, lParam, {}};
  if (msg == kWmWindowPosChanged) seen.pos = *reinterpret_cast<const WINDOWPOS*>(lParam);
  g_seen.push_back(seen);
  if (msg == kWmNcHitTest) return kHtCaption;
  if (msg == kWmPaint) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    HBRUSH brush = CreateSolidBrush(Rgb(0, 0, 255));
    FillRect(hdc, ps.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void Pump() {
  MSG msg;
  // Takes messages off the queue until it is empty and then returns, so a test never blocks
  // waiting for input.
  while (PeekMessageW(&msg, true)) {
    TranslateMessage(msg);
    DispatchMessageW(msg);
  }
}

// Returns copies in order of arrival, so a result stays usable after g_seen is cleared.
std::vector<Seen> Of(HWND hwnd, UINT kind) {
  std::vector<Seen> out;
  for (const Seen& s : g_seen) {
    if (s.hwnd == hwnd && s.msg == kind) out.push_back(s);
  }
  return out;
}

class WindowStacking : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(kOffscreen);
    WNDCLASSEXW cls;
    cls.lpfnWndProc = Record;
    cls.lpszClassName = u"StackingTest";
    RegisterClassExW(cls);
  }

  void SetUp() override {
    ASSERT_TRUE(offscreen::IsActive());
    for (HWND& h : windows_) {
      // Without kWsVisible the windows start hidden, and each test shows those it needs. All share
      // one place and size, 100 by 80 at 10,20, from which the drag test reckons.
      h = CreateWindowExW(0, u"StackingTest", u"", kWsPopup, 10, 20, 100, 80, nullptr, nullptr);
      ASSERT_NE(h, nullptr);
    }
    // Creation sends messages of its own; they are handled and dropped here so that the tests do
    // not count them.
    Pump();
    g_seen.clear();
  }

  void TearDown() override {
    for (HWND h : windows_) {
      // If SetUp stopped halfway, the remaining handles are still null and are passed over.
      if (IsWindow(h)) DestroyWindow(h);
    }
    Pump();
  }

  HWND windows_[3] = {};
};

// Where a window goes in the stacking is a contract test (tests/platform/window_order_test.cpp);
// the emulation also reports a restacking to the place the window holds.
TEST_F(WindowStacking, ARestackingToThePlaceTheWindowHoldsIsStillReported) {
  const auto [a, b, c] = windows_;
  // Puts c right below a. New windows go on top, so the order was c, b, a and becomes b, a, c.
  ASSERT_TRUE(SetWindowPos(c, a, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoActivate));
  ASSERT_EQ(Order({a, b, c}), (std::vector<HWND>{b, a, c}));
  // Told again where it is already: another program's windows may have come in between.
  g_seen.clear();
  SetWindowPos(c, a, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoActivate);
  EXPECT_EQ(Order({a, b, c}), (std::vector<HWND>{b, a, c}));
  ASSERT_EQ(Of(c, kWmWindowPosChanged).size(), 1u);
  // The absent flag matters: it tells the receiver that the stacking was set, although the order
  // came out the same.
  EXPECT_EQ(Of(c, kWmWindowPosChanged)[0].pos.flags & kSwpNoZOrder, 0u);
}

TEST_F(WindowStacking, ShowingWithoutActivationKeepsThePlaceAndTheChangeIsReported) {
  const auto [a, b, c] = windows_;
  ShowWindow(c, kSwShow);
  // Moves a from the bottom to right below c, so that a wrong raise on showing would be seen as a
  // change of order.
  SetWindowPos(a, c, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoActivate);
  ASSERT_EQ(Order({a, b, c}), (std::vector<HWND>{c, a, b}));
  g_seen.clear();
  ShowWindow(a, kSwShowNoActivate);
  EXPECT_EQ(Order({a, b, c}), (std::vector<HWND>{c, a, b}));
  auto changed = Of(a, kWmWindowPosChanged);
  ASSERT_EQ(changed.size(), 1u);
  // kSwpNoZOrder is set because the window kept its place. Showing b with kSwShow below raises it
  // to the top, and there the flag is missing.
  EXPECT_EQ(changed[0].pos.flags, kSwpNoMove | kSwpNoSize | kSwpNoZOrder | kSwpShowWindow);
  // kWmShowWindow comes first, while the window is still hidden.
  ASSERT_EQ(Of(a, kWmShowWindow).size(), 1u);
  EXPECT_LT(std::find_if(g_seen.begin(), g_seen.end(), [&](const Seen& s) { return s.msg == kWmShowWindow; }),
            std::find_if(g_seen.begin(), g_seen.end(), [&](const Seen& s) { return s.msg == kWmWindowPosChanged; }));

  g_seen.clear();
  ShowWindow(b, kSwShow);
  EXPECT_EQ(Order({a, b, c}), (std::vector<HWND>{b, c, a}));
  changed = Of(b, kWmWindowPosChanged);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].pos.flags, kSwpNoMove | kSwpNoSize | kSwpShowWindow);

  g_seen.clear();
  ShowWindow(b, kSwHide);
  changed = Of(b, kWmWindowPosChanged);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].pos.flags, kSwpNoMove | kSwpNoSize | kSwpNoZOrder | kSwpHideWindow);
  EXPECT_FALSE(IsWindowVisible(b));
}


TEST_F(WindowStacking, ALayeredWindowShowsNothingOfItsPaintingUntilItHasAnOpacity) {
  const HWND layered = CreateWindowExW(kWsExLayered, u"StackingTest", u"", kWsPopup | kWsVisible, 0, 0, 4, 4, nullptr, nullptr);
  ASSERT_NE(layered, nullptr);
  Pump();
  EXPECT_FALSE(Of(layered, kWmPaint).empty());
  // The window did get its paint message, but without an opacity the result is held back.
  EXPECT_EQ(offscreen::PresentedFrame(layered).presentCount, 0);
  ASSERT_TRUE(SetLayeredWindowAttributes(layered, 0, 255, kLwaAlpha));
  InvalidateRect(layered, nullptr, true);
  Pump();
  // The blue of the window procedure at opacity 255: alpha FF, red 00, green 00, blue FF.
  EXPECT_EQ(offscreen::PresentedPixel(layered, 1, 1), 0xFF0000FFu);
  // Without kWsExLayered the window paints as any other, and a later layering starts over.
  SetWindowLongPtrW(layered, kGwlExStyle, 0);
  SetWindowLongPtrW(layered, kGwlExStyle, kWsExLayered);
  // Counted after the style changes, so the comparison covers only the painting that follows.
  const int presents = offscreen::PresentedFrame(layered).presentCount;
  InvalidateRect(layered, nullptr, true);
  Pump();
  EXPECT_EQ(offscreen::PresentedFrame(layered).presentCount, presents);
  DestroyWindow(layered);
}

TEST_F(WindowStacking, OnlyALayeredTransparentWindowLetsThePointerThrough) {
  const HWND a = windows_[0];
  // The checks go through both styles, layered alone, transparent alone, and both again, this time
  // set on an existing window. The answer has to follow each change of style at once.
  const HWND both = CreateWindowExW(kWsExLayered | kWsExTransparent, u"StackingTest", u"", kWsPopup, 0, 0, 4, 4, nullptr, nullptr);
  ASSERT_NE(both, nullptr);
  EXPECT_TRUE(offscreen::IsInputTransparent(both));
  SetWindowLongPtrW(both, kGwlExStyle, kWsExLayered);
  EXPECT_FALSE(offscreen::IsInputTransparent(both));
  SetWindowLongPtrW(a, kGwlExStyle, kWsExTransparent);
  EXPECT_FALSE(offscreen::IsInputTransparent(a));
  SetWindowLongPtrW(a, kGwlExStyle, kWsExTransparent | kWsExLayered);
  EXPECT_TRUE(offscreen::IsInputTransparent(a));
  DestroyWindow(both);
}

TEST_F(WindowStacking, EveryTopLevelWindowHearsWhenCompositionStopsOrStarts) {
  EXPECT_TRUE(IsCompositionEnabled());
  offscreen::SetCompositionEnabled(false);
  EXPECT_FALSE(IsCompositionEnabled());
  // No Pump() comes before this count, so the message has to reach the windows during the call
  // itself.
  for (HWND h : windows_) EXPECT_EQ(Of(h, kWmDwmCompositionChanged).size(), 1u);
  // No change, no message.
  offscreen::SetCompositionEnabled(false);
  offscreen::SetCompositionEnabled(true);
  EXPECT_TRUE(IsCompositionEnabled());
  // One message for stopping and one for starting; the repeated stop added none. Composition is on
  // again for the tests that follow.
  for (HWND h : windows_) EXPECT_EQ(Of(h, kWmDwmCompositionChanged).size(), 2u);
}

TEST_F(WindowStacking, ADragWithThePointerRunsBetweenEnterAndExitSizeMove) {
  const HWND a = windows_[0];
  ShowWindow(a, kSwShow);
  Pump();
  g_seen.clear();
  offscreen::PressButton(a, POINT{5, 5}, 1);
  Pump();
  ASSERT_EQ(Of(a, kWmEnterSizeMove).size(), 1u);
  // The pointer goes from 5,5 to 25,15, a shift of 20,10, which takes the window from 10,20 to
  // 30,30.
  offscreen::MoveMouse(a, POINT{25, 15});
  Pump();
  EXPECT_TRUE(Of(a, kWmExitSizeMove).empty());
  RECT rect;
  GetWindowRect(a, &rect);
  EXPECT_EQ(rect.left, 30);
  EXPECT_EQ(rect.top, 30);
  // Points are relative to the window. It has followed the pointer, so the pointer is at 5,5 in it
  // again.
  offscreen::ReleaseButton(a, POINT{5, 5}, 1);
  Pump();
  EXPECT_EQ(Of(a, kWmExitSizeMove).size(), 1u);
  // The button release ended the drag: the pointer moves the window no more.
  offscreen::MoveMouse(a, POINT{50, 50});
  Pump();
  GetWindowRect(a, &rect);
  EXPECT_EQ(rect.left, 30);
}

}  // namespace
