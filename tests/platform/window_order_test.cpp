// The stacking of windows as every platform answers it: what a window kept right below another (a
// shadow below its owner) relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/window.h"
#include "tests/platform/window_test_support.h"

namespace {

using namespace platform;

using windowtests::kOffscreen;
using windowtests::Order;
using windowtests::Pump;

// One message as the window procedure got it. The WINDOWPOS is copied by value, because the
// pointer in lParam is good only while the message is being handled; for other messages pos stays
// zeroed.
struct Seen {
  HWND hwnd;
  UINT msg;
  WINDOWPOS pos;  // for kWmWindowPosChanged
};

std::vector<Seen> g_seen;

// Notes the message before handing it to the default handling. Messages which that handling sends
// in turn therefore stand after the one that caused them.
LRESULT Record(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Seen seen{hwnd, msg, {}};
  if (msg == kWmWindowPosChanged) seen.pos = *reinterpret_cast<const WINDOWPOS*>(lParam);
  g_seen.push_back(seen);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Gives copies in order of arrival, so a result stays usable after g_seen is cleared for the next
// step.
std::vector<Seen> Of(HWND hwnd, UINT kind) {
  std::vector<Seen> out;
  for (const Seen& s : g_seen) {
    if (s.hwnd == hwnd && s.msg == kind) out.push_back(s);
  }
  return out;
}

class WindowOrder : public ::testing::Test {
 protected:
  // The class is registered once for the whole suite. The result isn't checked here: a class that
  // is missing shows up in SetUp as a null window.
  static void SetUpTestSuite() {
    ASSERT_TRUE(kOffscreen);
    WNDCLASSEXW cls;
    cls.lpfnWndProc = Record;
    cls.lpszClassName = u"ContractOrder";
    RegisterClassExW(cls);
  }

  // A newly made window goes on top, so the stacking starts as third, second, first. The messages
  // of creation are pumped and dropped, so a test counts just what it causes itself.
  void SetUp() override {
    for (HWND& h : windows_) {
      h = CreateWindowExW(0, u"ContractOrder", u"", kWsPopup, 10, 20, 100, 80, nullptr, nullptr);
      ASSERT_NE(h, nullptr);
    }
    Pump();
    g_seen.clear();
  }

  void TearDown() override {
    for (HWND h : windows_) {
      if (IsWindow(h)) DestroyWindow(h);
    }
    Pump();
  }

  HWND windows_[3] = {};
};

TEST_F(WindowOrder, AWindowGoesDirectlyBelowTheOneItIsInsertedAfter) {
  const auto [a, b, c] = windows_;
  ASSERT_EQ(Order({a, b, c}), (std::vector<HWND>{c, b, a}));
  // The four zeros are ignored because of kSwpNoMove and kSwpNoSize. c leaves the top and lands
  // right below a: {c, b, a} becomes {b, a, c}.
  ASSERT_TRUE(SetWindowPos(c, a, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoActivate));
  EXPECT_EQ(Order({a, b, c}), (std::vector<HWND>{b, a, c}));
  auto changed = Of(c, kWmWindowPosChanged);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].pos.flags & kSwpNoZOrder, 0u);  // the stacking changed
  EXPECT_NE(changed[0].pos.flags & kSwpNoMove, 0u);
  EXPECT_NE(changed[0].pos.flags & kSwpNoSize, 0u);
  EXPECT_EQ(changed[0].pos.hwnd, c);
  // The record holds the window's real place and size, those from SetUp, and not the zeros passed
  // in the call.
  EXPECT_EQ(changed[0].pos.x, 10);
  EXPECT_EQ(changed[0].pos.cy, 80);
  // With kSwpNoZOrder and the same place nothing is told.
  g_seen.clear();
  // These are the place and size from SetUp, so the call changes nothing.
  SetWindowPos(c, nullptr, 10, 20, 100, 80, kSwpNoZOrder | kSwpNoActivate);
  EXPECT_TRUE(Of(c, kWmWindowPosChanged).empty());
  // A move below another window moves and restacks in one call.
  SetWindowPos(a, b, 40, 50, 0, 0, kSwpNoSize | kSwpNoActivate);
  // a already stood right below b, so the order stays as it was and the move alone is visible.
  EXPECT_EQ(Order({a, b, c}), (std::vector<HWND>{b, a, c}));
  RECT rect;
  GetWindowRect(a, &rect);
  // The size is kept at 100 by 80: 40 + 100 = 140 and 50 + 80 = 130.
  EXPECT_EQ(rect, (RECT{40, 50, 140, 130}));
  // kHwndTop still raises; kSwpNoZOrder keeps the order (activating a window would raise it).
  SetWindowPos(c, kHwndTop, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize);
  EXPECT_EQ(Order({a, b, c}), (std::vector<HWND>{c, b, a}));
  // The window to go below is named but ignored. If it counted, the order would be {c, a, b}.
  SetWindowPos(a, c, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoZOrder | kSwpNoActivate);
  EXPECT_EQ(Order({a, b, c}), (std::vector<HWND>{c, b, a}));
  // MoveWindow moves and sizes where the window stands.
  g_seen.clear();
  ASSERT_TRUE(MoveWindow(b, 1, 2, 30, 40, false));
  GetWindowRect(b, &rect);
  // The rectangle holds edges, not a size: 1 + 30 = 31 and 2 + 40 = 42.
  EXPECT_EQ(rect, (RECT{1, 2, 31, 42}));
  EXPECT_EQ(Order({a, b, c}), (std::vector<HWND>{c, b, a}));
  changed = Of(b, kWmWindowPosChanged);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_NE(changed[0].pos.flags & kSwpNoZOrder, 0u);
  EXPECT_EQ(Of(b, kWmMove).size(), 1u);
  EXPECT_EQ(Of(b, kWmSize).size(), 1u);
}

TEST_F(WindowOrder, ShowingWithoutActivationKeepsThePlaceAndTheChangeIsReported) {
  const auto [a, b, c] = windows_;
  ShowWindow(c, kSwShow);
  // a goes in the middle, so that being raised or lowered by the show would change the order.
  SetWindowPos(a, c, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoActivate);
  ASSERT_EQ(Order({a, b, c}), (std::vector<HWND>{c, a, b}));
  for (const int command : {kSwShowNoActivate, kSwShowNa}) {
    SCOPED_TRACE(command);
    g_seen.clear();
    // ShowWindow answers whether the window was visible before, not whether the call worked.
    EXPECT_FALSE(ShowWindow(a, command));
    EXPECT_TRUE(IsWindowVisible(a));
    EXPECT_EQ(Order({a, b, c}), (std::vector<HWND>{c, a, b}));
    EXPECT_EQ(GetActiveWindow(), c);
    auto changed = Of(a, kWmWindowPosChanged);
    ASSERT_EQ(changed.size(), 1u);
    const UINT kept = kSwpNoMove | kSwpNoSize | kSwpNoZOrder | kSwpShowWindow;
    // The mask asks for the four kept bits and for a clear kSwpHideWindow. Other bits are left
    // open to the platform.
    EXPECT_EQ(changed[0].pos.flags & (kept | kSwpHideWindow), kept);
    // kWmShowWindow comes first, while the window is still hidden.
    ASSERT_EQ(Of(a, kWmShowWindow).size(), 1u);
    // Compares the first place of either message in the record. The search goes by message and not
    // by window.
    EXPECT_LT(std::find_if(g_seen.begin(), g_seen.end(), [](const Seen& s) { return s.msg == kWmShowWindow; }),
              std::find_if(g_seen.begin(), g_seen.end(), [](const Seen& s) { return s.msg == kWmWindowPosChanged; }));
    // Hides a again, so the second command starts from a hidden window as well.
    EXPECT_TRUE(ShowWindow(a, kSwHide));
  }

  g_seen.clear();
  EXPECT_FALSE(ShowWindow(b, kSwShow));
  // Activation brings b from the bottom to the top, which is why kSwpNoZOrder must be clear in the
  // report below.
  EXPECT_EQ(Order({a, b, c}), (std::vector<HWND>{b, c, a}));
  EXPECT_EQ(GetActiveWindow(), b);
  auto changed = Of(b, kWmWindowPosChanged);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].pos.flags & (kSwpNoZOrder | kSwpShowWindow), kSwpShowWindow);

  // kSwShow raises a window that is visible already.
  ShowWindow(c, kSwShow);
  EXPECT_EQ(Order({a, b, c}), (std::vector<HWND>{c, b, a}));

  g_seen.clear();
  EXPECT_TRUE(ShowWindow(b, kSwHide));
  changed = Of(b, kWmWindowPosChanged);
  ASSERT_EQ(changed.size(), 1u);
  const UINT hidden = kSwpNoMove | kSwpNoSize | kSwpNoZOrder | kSwpHideWindow;
  EXPECT_EQ(changed[0].pos.flags & (hidden | kSwpShowWindow), hidden);
  EXPECT_FALSE(IsWindowVisible(b));
  // The window is hidden already, so the earlier state it answers is false.
  EXPECT_FALSE(ShowWindow(b, kSwHide));
}

}  // namespace
