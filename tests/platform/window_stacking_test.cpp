// The window layer's stacking, subclassing, layered and composition rules on the offscreen backend:
// what a window kept right below another (a shadow below its owner) relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/device_context.h"
#include "platform/headless/offscreen.h"
#include "platform/window.h"

namespace {

using namespace platform;

// Picks the backend through the environment while the program's globals are set up, before a test
// makes a window. The 1 overwrites a value set outside. The comma expression gives true, which
// lets the suite refer to it.
const bool kOffscreen = (setenv("VESK_WINDOW_BACKEND", "offscreen", 1), true);

// One message as the window procedure got it, with the WINDOWPOS copied because the pointer in
// lParam is good only during the call.
struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  WINDOWPOS pos;  // for WM_WINDOWPOSCHANGED
};

std::vector<Seen> g_seen;

// Notes each message before acting on it, so messages sent from within the default handling follow
// their cause in the record.
LRESULT Record(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Seen seen{hwnd, msg, wParam, lParam, {}};
  if (msg == WM_WINDOWPOSCHANGED) seen.pos = *reinterpret_cast<const WINDOWPOS*>(lParam);
  g_seen.push_back(seen);
  // Makes the whole window count as its caption, so a press anywhere in it starts a move. The drag
  // test relies on this.
  if (msg == WM_NCHITTEST) return HTCAPTION;
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    // Solid blue, the colour that the layered test looks for in the presented pixels.
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(hdc, ps.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A subclass procedure: counts, then hands over to the procedure it replaced.
WNDPROC g_replaced = nullptr;
int g_subclassCalls = 0;
LRESULT Subclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ++g_subclassCalls;
  // Answered here without going to the replaced procedure, so Record doesn't note this message.
  if (msg == WM_USER + 1) return 42;
  return CallWindowProc(g_replaced, hwnd, msg, wParam, lParam);
}

// Runs until the queue is empty, including messages posted while others are handled. Peeking has
// to remove the message, or the loop would get the same one again without end.
void Pump() {
  MSG msg;
  while (PeekMessage(&msg, true)) {
    TranslateMessage(msg);
    DispatchMessage(msg);
  }
}

// Gives copies in order of arrival, so a result outlives the clearing of g_seen.
std::vector<Seen> Of(HWND hwnd, UINT kind) {
  std::vector<Seen> out;
  for (const Seen& s : g_seen) {
    if (s.hwnd == hwnd && s.msg == kind) out.push_back(s);
  }
  return out;
}

// The windows' order in the stacking, topmost first, among the given ones.
std::vector<HWND> Order(std::initializer_list<HWND> among) {
  // Keeps the sequence that EnumWindows gives and leaves out windows that the test didn't ask
  // about, so others on the backend don't disturb the comparison.
  std::vector<HWND> out;
  for (HWND h : EnumWindows()) {
    if (std::find(among.begin(), among.end(), h) != among.end()) out.push_back(h);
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
    RegisterClassEx(cls);
  }

  void SetUp() override {
    // Makes sure that the environment variable took effect, since the tests below drive and read
    // the offscreen backend directly.
    ASSERT_TRUE(offscreen::IsActive());
    for (HWND& h : windows_) {
      h = CreateWindowEx(0, u"StackingTest", u"", WS_POPUP, 10, 20, 100, 80, nullptr, nullptr);
      ASSERT_NE(h, nullptr);
    }
    // Creation leaves messages behind. They are handled and dropped here, so a test starts with an
    // empty record.
    Pump();
    g_seen.clear();
  }

  void TearDown() override {
    for (HWND h : windows_) {
      // A test may have destroyed a window itself. Pumping afterwards keeps leftover messages from
      // reaching the next test.
      if (IsWindow(h)) DestroyWindow(h);
    }
    Pump();
  }

  HWND windows_[3] = {};
};

TEST_F(WindowStacking, AWindowGoesDirectlyBelowTheOneItIsInsertedAfter) {
  const auto [a, b, c] = windows_;
  ASSERT_EQ(Order({a, b, c}), (std::vector<HWND>{c, b, a}));
  // Place and size are left alone, so the zeros don't count. c goes from the top to right below a:
  // {c, b, a} becomes {b, a, c}.
  ASSERT_TRUE(SetWindowPos(c, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  EXPECT_EQ(Order({a, b, c}), (std::vector<HWND>{b, a, c}));
  auto changed = Of(c, WM_WINDOWPOSCHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].pos.flags & SWP_NOZORDER, 0u);  // the stacking changed
  EXPECT_NE(changed[0].pos.flags & SWP_NOMOVE, 0u);
  EXPECT_NE(changed[0].pos.flags & SWP_NOSIZE, 0u);
  // The record carries the window's actual left edge, not the 0 given in the call.
  EXPECT_EQ(changed[0].pos.x, 10);
  // Told again where it is already: another program's windows may have come in between.
  g_seen.clear();
  SetWindowPos(c, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(Order({a, b, c}), (std::vector<HWND>{b, a, c}));
  // The order is the same as before, yet the request must still be reported as a restacking. A
  // repeated call is not dropped as having no effect.
  ASSERT_EQ(Of(c, WM_WINDOWPOSCHANGED).size(), 1u);
  EXPECT_EQ(Of(c, WM_WINDOWPOSCHANGED)[0].pos.flags & SWP_NOZORDER, 0u);
  // With SWP_NOZORDER and the same place nothing is told.
  g_seen.clear();
  // Place and size equal those from SetUp and the stacking is left out, so there is nothing to
  // report.
  SetWindowPos(c, nullptr, 10, 20, 100, 80, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(Of(c, WM_WINDOWPOSCHANGED).empty());
  // A move below another window moves and restacks in one call.
  SetWindowPos(a, b, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  // a was right below b before, so just its position changes.
  EXPECT_EQ(Order({a, b, c}), (std::vector<HWND>{b, a, c}));
  RECT rect;
  GetWindowRect(a, &rect);
  EXPECT_EQ(rect.left, 40);
  EXPECT_EQ(rect.top, 50);
  // HWND_TOP still raises; SWP_NOZORDER keeps the order.
  SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(Order({a, b, c}), (std::vector<HWND>{c, b, a}));
  // c is named as the window to go below but is ignored; if it counted, the order would be {c, a,
  // b}.
  SetWindowPos(a, c, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(Order({a, b, c}), (std::vector<HWND>{c, b, a}));
}

TEST_F(WindowStacking, ShowingWithoutActivationKeepsThePlaceAndTheChangeIsReported) {
  const auto [a, b, c] = windows_;
  ShowWindow(c, SW_SHOW);
  // With a in the middle, an unwanted move up or down while showing it would be noticed.
  SetWindowPos(a, c, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_EQ(Order({a, b, c}), (std::vector<HWND>{c, a, b}));
  g_seen.clear();
  ShowWindow(a, SW_SHOWNOACTIVATE);
  EXPECT_EQ(Order({a, b, c}), (std::vector<HWND>{c, a, b}));
  auto changed = Of(a, WM_WINDOWPOSCHANGED);
  ASSERT_EQ(changed.size(), 1u);
  // The flags are compared as a whole, so an extra bit fails the test just as a missing one does.
  EXPECT_EQ(changed[0].pos.flags, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  // WM_SHOWWINDOW comes first, while the window is still hidden.
  ASSERT_EQ(Of(a, WM_SHOWWINDOW).size(), 1u);
  // Finds the first of either message in the record and compares their places; the search doesn't
  // look at the window.
  EXPECT_LT(std::find_if(g_seen.begin(), g_seen.end(), [&](const Seen& s) { return s.msg == WM_SHOWWINDOW; }),
            std::find_if(g_seen.begin(), g_seen.end(), [&](const Seen& s) { return s.msg == WM_WINDOWPOSCHANGED; }));

  g_seen.clear();
  ShowWindow(b, SW_SHOW);
  EXPECT_EQ(Order({a, b, c}), (std::vector<HWND>{b, c, a}));
  changed = Of(b, WM_WINDOWPOSCHANGED);
  ASSERT_EQ(changed.size(), 1u);
  // SWP_NOZORDER is missing here because showing with activation raised b from the bottom to the
  // top.
  EXPECT_EQ(changed[0].pos.flags, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);

  g_seen.clear();
  ShowWindow(b, SW_HIDE);
  changed = Of(b, WM_WINDOWPOSCHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].pos.flags, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
  EXPECT_FALSE(IsWindowVisible(b));
}

TEST_F(WindowStacking, ASubclassProcedureSeesTheMessagesFirstUntilTheOldOneIsBack) {
  const HWND a = windows_[0];
  // The counter is a global, so it is reset for the count below to start at zero.
  g_subclassCalls = 0;
  g_replaced = reinterpret_cast<WNDPROC>(GetWindowLongPtr(a, GWLP_WNDPROC));
  EXPECT_EQ(g_replaced, &Record);
  // Setting the procedure answers the one it replaces, which is what a subclass has to keep and
  // call.
  EXPECT_EQ(SetWindowLongPtr(a, GWLP_WNDPROC, reinterpret_cast<intptr_t>(&Subclass)), reinterpret_cast<intptr_t>(&Record));
  EXPECT_EQ(GetWindowLongPtr(a, GWLP_WNDPROC), reinterpret_cast<intptr_t>(&Subclass));
  EXPECT_EQ(SendMessage(a, WM_USER + 1, 0, 0), 42);
  SendMessage(a, WM_USER + 2, 0, 0);
  PostMessage(a, WM_USER + 3, 0, 0);
  Pump();
  // The three messages to this window, two sent and one posted. The posted one counts because Pump
  // delivers it to the procedure in force at that time.
  EXPECT_EQ(g_subclassCalls, 3);
  EXPECT_EQ(Of(a, WM_USER + 1).size(), 0u);  // answered by the subclass alone
  EXPECT_EQ(Of(a, WM_USER + 2).size(), 1u);
  EXPECT_EQ(Of(a, WM_USER + 3).size(), 1u);
  // A null procedure is refused; the old one comes back.
  EXPECT_EQ(SetWindowLongPtr(a, GWLP_WNDPROC, 0), 0);
  // The answer is still Subclass, which shows that the refused null left the procedure in place.
  EXPECT_EQ(SetWindowLongPtr(a, GWLP_WNDPROC, reinterpret_cast<intptr_t>(g_replaced)), reinterpret_cast<intptr_t>(&Subclass));
  SendMessage(a, WM_USER + 2, 0, 0);
  // The count stays at 3: with Record back, the subclass isn't called any more.
  EXPECT_EQ(g_subclassCalls, 3);
  EXPECT_EQ(Of(a, WM_USER + 2).size(), 2u);
  EXPECT_EQ(CallWindowProc(nullptr, a, WM_USER + 2, 0, 0), 0);
}

TEST_F(WindowStacking, ALayeredWindowShowsNothingOfItsPaintingUntilItHasAnOpacity) {
  const HWND layered = CreateWindowEx(WS_EX_LAYERED, u"StackingTest", u"", WS_POPUP | WS_VISIBLE, 0, 0, 4, 4, nullptr, nullptr);
  ASSERT_NE(layered, nullptr);
  Pump();
  EXPECT_FALSE(Of(layered, WM_PAINT).empty());
  // The window was asked to paint and did, but without an opacity or content set, none of it is
  // presented.
  EXPECT_EQ(offscreen::PresentedFrame(layered).presentCount, 0);
  ASSERT_TRUE(SetLayeredWindowAttributes(layered, 0, 255, LWA_ALPHA));
  // What was painted before wasn't presented, so the window is made to paint again.
  InvalidateRect(layered, nullptr, true);
  Pump();
  // Opaque blue: alpha FF, red 00, green 00, blue FF, as Record fills it.
  EXPECT_EQ(offscreen::PresentedPixel(layered, 1, 1), 0xFF0000FFu);
  // Without WS_EX_LAYERED the window paints as any other, and a later layering starts over.
  SetWindowLongPtr(layered, GWL_EXSTYLE, 0);
  SetWindowLongPtr(layered, GWL_EXSTYLE, WS_EX_LAYERED);
  // Taken after both style changes, so a present caused by switching the style isn't mistaken for
  // one caused by the paint below.
  const int presents = offscreen::PresentedFrame(layered).presentCount;
  InvalidateRect(layered, nullptr, true);
  Pump();
  // Setting the style again doesn't bring back the opacity given earlier, so this paint isn't
  // presented either.
  EXPECT_EQ(offscreen::PresentedFrame(layered).presentCount, presents);
  DestroyWindow(layered);
}

TEST_F(WindowStacking, OnlyALayeredTransparentWindowLetsThePointerThrough) {
  const HWND a = windows_[0];
  const HWND both = CreateWindowEx(WS_EX_LAYERED | WS_EX_TRANSPARENT, u"StackingTest", u"", WS_POPUP, 0, 0, 4, 4, nullptr, nullptr);
  ASSERT_NE(both, nullptr);
  // Both styles together are needed. The steps below take one away at a time and then give both to
  // an ordinary window.
  EXPECT_TRUE(offscreen::IsInputTransparent(both));
  SetWindowLongPtr(both, GWL_EXSTYLE, WS_EX_LAYERED);
  EXPECT_FALSE(offscreen::IsInputTransparent(both));
  SetWindowLongPtr(a, GWL_EXSTYLE, WS_EX_TRANSPARENT);
  EXPECT_FALSE(offscreen::IsInputTransparent(a));
  SetWindowLongPtr(a, GWL_EXSTYLE, WS_EX_TRANSPARENT | WS_EX_LAYERED);
  EXPECT_TRUE(offscreen::IsInputTransparent(a));
  DestroyWindow(both);
}

TEST_F(WindowStacking, EveryTopLevelWindowHearsWhenCompositionStopsOrStarts) {
  EXPECT_TRUE(IsCompositionEnabled());
  offscreen::SetCompositionEnabled(false);
  EXPECT_FALSE(IsCompositionEnabled());
  // The windows are hidden and still hear of it. There is no Pump before this check, so the
  // message has arrived by the time the call returns.
  for (HWND h : windows_) EXPECT_EQ(Of(h, WM_DWMCOMPOSITIONCHANGED).size(), 1u);
  // No change, no message.
  offscreen::SetCompositionEnabled(false);
  offscreen::SetCompositionEnabled(true);
  EXPECT_TRUE(IsCompositionEnabled());
  // One for stopping and one for starting; the repeated stop in between adds none. Composition is
  // on again at the end, as the next test expects.
  for (HWND h : windows_) EXPECT_EQ(Of(h, WM_DWMCOMPOSITIONCHANGED).size(), 2u);
}

TEST_F(WindowStacking, ADragWithThePointerRunsBetweenEnterAndExitSizeMove) {
  const HWND a = windows_[0];
  ShowWindow(a, SW_SHOW);
  Pump();
  g_seen.clear();
  // The point is in client coordinates, so the press is at 15,25 on the screen, with the window at
  // 10,20.
  offscreen::PressButton(a, POINT{5, 5}, 1);
  Pump();
  ASSERT_EQ(Of(a, WM_ENTERSIZEMOVE).size(), 1u);
  // 20 to the right and 10 down from the press, which takes the window from 10,20 to 30,30.
  offscreen::MoveMouse(a, POINT{25, 15});
  Pump();
  EXPECT_TRUE(Of(a, WM_EXITSIZEMOVE).empty());
  RECT rect;
  GetWindowRect(a, &rect);
  EXPECT_EQ(rect.left, 30);
  EXPECT_EQ(rect.top, 30);
  // Client 5,5 of the moved window is 35,35 on the screen, just where the pointer was left: 10 +
  // 25 and 20 + 15.
  offscreen::ReleaseButton(a, POINT{5, 5}, 1);
  Pump();
  EXPECT_EQ(Of(a, WM_EXITSIZEMOVE).size(), 1u);
  // The button release ended the drag: the pointer moves the window no more.
  offscreen::MoveMouse(a, POINT{50, 50});
  Pump();
  GetWindowRect(a, &rect);
  EXPECT_EQ(rect.left, 30);
}

}  // namespace
