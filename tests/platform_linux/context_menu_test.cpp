// The default window procedure turns a right-button release into a context-menu request.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/linux/window_system/headless/offscreen.h"
#include "platform/window.h"

namespace {

using namespace platform;

// The backend is chosen once per process, at the first window call.
const bool kOffscreen = (setenv("VESK_WINDOW_BACKEND", "offscreen", 1), true);

struct Request {
  HWND hwnd;
  WPARAM wParam;
  LPARAM lParam;
};

// Both lists are filled while Pump dispatches and are not cleared in between, so the checks cover
// the test from its start.
std::vector<Request> g_requests;
std::vector<UINT> g_mouse;

// Records first, then passes the message on. The default procedure must see the right-button
// release, since that is what produces the request recorded here. A left press is not noted, which
// is why the test expects three mouse messages.
LRESULT MenuRecord(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kWmContextMenu) g_requests.push_back(Request{hwnd, wParam, lParam});
  if (msg == kWmRButtonDown || msg == kWmRButtonUp || msg == kWmLButtonUp) g_mouse.push_back(msg);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, true)) {
    TranslateMessage(msg);
    DispatchMessageW(msg);
  }
}

TEST(DefaultContextMenu, RightButtonReleaseAsksForTheMenuAtTheCursorsScreenPosition) {
  ASSERT_TRUE(kOffscreen);
  WNDCLASSEXW cls;
  cls.lpfnWndProc = MenuRecord;
  cls.lpszClassName = u"ContextMenuRecord";
  ASSERT_TRUE(RegisterClassExW(cls));
  HWND hwnd = CreateWindowExW(0, u"ContextMenuRecord", u"Menu", kWsPopup, 100, 50, 200, 120, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  ASSERT_TRUE(offscreen::IsActive());
  ShowWindow(hwnd, kSwShow);
  Pump();

  // A left click and a right press alone ask for nothing.
  offscreen::PressButton(hwnd, POINT{30, 40}, 1);
  // Buttons are numbered 1 for left and 3 for right.
  offscreen::ReleaseButton(hwnd, POINT{30, 40}, 1);
  offscreen::PressButton(hwnd, POINT{30, 40}, 3);
  Pump();
  EXPECT_TRUE(g_requests.empty());
  // The release lies at another point than the press, so the position in the request shows which
  // of the two was used.
  offscreen::ReleaseButton(hwnd, POINT{31, 42}, 3);
  Pump();
  EXPECT_EQ(g_mouse, (std::vector<UINT>{kWmLButtonUp, kWmRButtonDown, kWmRButtonUp}));
  ASSERT_EQ(g_requests.size(), 1u);
  POINT screen{31, 42};
  // Client 31,42 plus the origin gives 100 + 31 = 131 and 50 + 42 = 92.
  ASSERT_TRUE(ClientToScreen(hwnd, &screen));
  EXPECT_EQ(g_requests[0].hwnd, hwnd);
  EXPECT_EQ(g_requests[0].wParam, reinterpret_cast<WPARAM>(hwnd));
  EXPECT_EQ(g_requests[0].lParam, MakePointLParam(screen.x, screen.y));
  EXPECT_EQ(screen.x, 131);  // the window's origin is 100,50
  EXPECT_EQ(screen.y, 92);

  DestroyWindow(hwnd);
  // Handles what the destruction left queued before the class goes.
  Pump();
  UnregisterClassW(u"ContextMenuRecord");
}

}  // namespace
