// Input state of windows as every platform answers: activation and focus with their messages,
// capture and its change notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/window.h"
#include "tests/platform/window_test_support.h"

namespace {

using namespace platform;

using windowtests::kOffscreen;
using windowtests::Pump;

// The messages of all test windows in order of arrival. Tests clear it just before the step whose
// messages they check.
std::vector<MSG> g_seen;

// Notes the message before the default handling, so messages sent from within that handling come
// after it in the list. The default handling must still run: on Windows it is what sets the focus
// on activation.
LRESULT Record(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  g_seen.push_back(MSG{hwnd, msg, wParam, lParam, 0});
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Keeps the order of arrival, so callers can check a sequence by index. A null window matches all
// windows.
std::vector<MSG> Only(std::initializer_list<UINT> kinds, HWND hwnd = nullptr) {
  std::vector<MSG> out;
  for (const MSG& m : g_seen) {
    if ((!hwnd || m.hwnd == hwnd) && std::find(kinds.begin(), kinds.end(), m.message) != kinds.end()) {
      out.push_back(m);
    }
  }
  return out;
}

class WindowInput : public ::testing::Test {
 protected:
  // The class is registered once for the suite, since a second registration under the same name
  // would fail.
  static void SetUpTestSuite() {
    ASSERT_TRUE(kOffscreen);
    WNDCLASSEXW cls;
    cls.lpfnWndProc = Record;
    cls.lpszClassName = u"ContractInput";
    RegisterClassExW(cls);
  }

  void SetUp() override {
    for (HWND& h : windows_) {
      h = CreateWindowExW(0, u"ContractInput", u"", kWsPopup, 10, 20, 100, 80, nullptr, nullptr);
      ASSERT_NE(h, nullptr);
    }
    // Delivers what creation left in the queue, so that the clearing below leaves each test an
    // empty record.
    Pump();
    g_seen.clear();
  }

  void TearDown() override {
    // Capture outlives a test unless it is released. A test may have destroyed a window itself,
    // hence the IsWindow check.
    ReleaseCapture();
    for (HWND h : windows_) {
      if (IsWindow(h)) DestroyWindow(h);
    }
    Pump();
  }

  HWND windows_[2] = {};
};

TEST_F(WindowInput, ShowingActivatesAndFocusesUnlessAskedNot) {
  const auto [a, b] = windows_;
  ShowWindow(a, kSwShow);
  const auto activation = Only({kWmNcActivate, kWmActivate, kWmSetFocus}, a);
  ASSERT_EQ(activation.size(), 3u);
  EXPECT_EQ(activation[0].message, kWmNcActivate);
  EXPECT_EQ(activation[0].wParam, 1u);
  EXPECT_EQ(activation[1].message, kWmActivate);
  EXPECT_EQ(LoWord(activation[1].wParam), kWaActive);
  EXPECT_EQ(activation[2].message, kWmSetFocus);
  EXPECT_EQ(GetFocus(), a);
  EXPECT_EQ(GetActiveWindow(), a);

  g_seen.clear();
  ShowWindow(b, kSwShowNoActivate);
  EXPECT_TRUE(IsWindowVisible(b));
  EXPECT_TRUE(Only({kWmActivate, kWmSetFocus}, b).empty());
  EXPECT_EQ(GetActiveWindow(), a);

  // Focusing the window that has the focus changes nothing; focusing the other moves activation
  // and focus there, each told.
  EXPECT_EQ(SetFocus(a), a);
  // Cleared so that the lists below hold only what the move from a to b causes.
  g_seen.clear();
  SetFocus(b);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_EQ(GetActiveWindow(), b);
  const auto lost = Only({kWmActivate, kWmKillFocus}, a);
  // The old window is told in this order: first that it is inactive, then that it has lost the
  // focus.
  ASSERT_EQ(lost.size(), 2u);
  EXPECT_EQ(LoWord(lost[0].wParam), kWaInactive);
  EXPECT_EQ(lost[1].message, kWmKillFocus);
  const auto gained = Only({kWmSetFocus}, b);
  ASSERT_EQ(gained.size(), 1u);
}

TEST_F(WindowInput, CaptureMovesBetweenWindowsAndEachLoserIsTold) {
  const auto [a, b] = windows_;
  ShowWindow(a, kSwShow);
  ShowWindow(b, kSwShow);
  g_seen.clear();
  // SetCapture returns the previous holder: nobody here, then a when b takes over.
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(GetCapture(), a);
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_EQ(GetCapture(), b);
  auto changed = Only({kWmCaptureChanged}, a);
  ASSERT_EQ(changed.size(), 1u);
  // The loser learns from lParam which window took the capture; after a plain release, as below,
  // it is 0.
  EXPECT_EQ(changed[0].lParam, reinterpret_cast<LPARAM>(b));
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  changed = Only({kWmCaptureChanged}, b);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].lParam, 0);
  // Destroying the captured window gives the capture up.
  SetCapture(a);
  DestroyWindow(a);
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
