// A real right-click (button press and release on the window) asks the control under the mouse
// for its menu: one "menu" notification from a control that uses the menu, none from one that
// does not.
#include <gtest/gtest.h>

#include "platform/message_queue.h"
#include "tests/ui_window/window_harness.h"
#include "ui/core/control.h"

namespace {

using namespace norui;
using platform::MakePointLParam;
using wintest::MarkupWindow;

// "menu" uses the context menu, "plain" does not; both are the library's buttons.
constexpr char16_t kMenus[] =
    u"<Window size=\"200,100\"><Container name=\"root\" mouse=\"false\">"
    u"<Button name=\"menu\" float=\"true\" pos=\"10,10,60,60\" menu=\"true\" />"
    u"<Button name=\"plain\" float=\"true\" pos=\"60,10,110,60\" />"
    u"</Container></Window>";

TEST(ContextMenu, ARightClickNotifiesMenuOnlyForAControlThatUsesIt) {
  struct Case {
    int x;
    int y;
    int menus;
  };
  for (const Case c : {Case{30, 30, 1}, Case{80, 30, 0}, Case{150, 80, 0}}) {
    SCOPED_TRACE(c.x);
    MarkupWindow window(kMenus);
    const platform::HWND hwnd = window.CreateHidden();
    window.ShowAndPaint();
    window.seen.clear();
    const platform::LPARAM at = MakePointLParam(c.x, c.y);
    platform::SendMessageW(hwnd, platform::kWmMouseMove, 0, at);
    platform::SendMessageW(hwnd, platform::kWmRButtonDown, platform::kMkRButton, at);
    platform::SendMessageW(hwnd, platform::kWmRButtonUp, 0, at);
    wintest::Pump();
    ASSERT_EQ(window.Count(u"menu"), c.menus);
    if (c.menus == 0) continue;
    for (const UINotification& n : window.seen) {
      if (n.type != u"menu") continue;
      EXPECT_EQ(n.sender, window.GetPaintManager().FindControl(u"menu"));
      EXPECT_EQ(n.wParam, reinterpret_cast<platform::WPARAM>(hwnd));
      const platform::POINT screen = wintest::ScreenPoint(hwnd, c.x, c.y);
      EXPECT_EQ(n.lParam, MakePointLParam(screen.x, screen.y));
    }
  }
}

}  // namespace
