// What a notification handler may do to its own window: close it or remove the control that sent
// the notification, while that control's code is still on the stack.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/message_queue.h"
#include "tests/ui_window/window_harness.h"
#include "ui/controls/button.h"
#include "ui/core/container.h"

namespace {

using namespace norui;
using platform::MakePointLParam;

// Lets a test act from inside a notification. The base class runs first, so the notification is
// already recorded in seen when the handler closes the window or removes the sender.
class HandlerWindow : public wintest::MarkupWindow {
 public:
  using MarkupWindow::MarkupWindow;
  void OnNotify(UINotification& notification) override {
    MarkupWindow::OnNotify(notification);
    // The handler is empty while the window is created and first painted; those notifications are
    // only recorded.
    if (handler) handler(notification);
  }
  std::function<void(UINotification&)> handler;
};

// Hooked to the button's OnDestroy, it records the moment the button goes, so the test never has
// to read through a pointer that may be stale.
struct DeathWatch {
  bool dead = false;
  bool OnDestroy(void*) {
    dead = true;
    return true;
  }
};

enum class Action { CloseWindow, RemoveSender };

struct Case {
  const char* what;
  const char16_t* notification;
  Action action;
  // The immediate container deletes what it removes at once, not through the delayed cleanup.
  bool immediate;
};

// Each Case runs as a test of its own with a fresh window, since every action leaves the window or
// its tree changed.
class HandlerLifetime : public ::testing::TestWithParam<Case> {};

TEST_P(HandlerLifetime, TheSenderOutlivesTheHandlerAndGoesWhenTheMessageReturns) {
  const Case& c = GetParam();
  HandlerWindow window(
      u"<Window size=\"300,100\"><Container name=\"root\">"
      u"<Button name=\"b\" option=\"true\" float=\"true\" pos=\"10,10,110,50\" />"
      u"<Button name=\"other\" float=\"true\" pos=\"150,10,250,50\" />"
      u"</Container></Window>");
  const platform::HWND hwnd = window.CreateHidden();
  ASSERT_NE(hwnd, nullptr);
  window.ShowAndPaint();
  CUIPaintManager& manager = window.GetPaintManager();
  auto* root = static_cast<CUIContainer*>(manager.FindControl(u"root"));
  auto* button = static_cast<CUIButton*>(manager.FindControl(u"b"));
  ASSERT_NE(button, nullptr);
  // With delayed destruction off, Remove would delete the button at once by the container's own
  // rule. The test demands that the sender still survives until its notification has returned.
  root->SetDelayedDestroy(!c.immediate);
  DeathWatch watch;
  button->OnDestroy += MakeDelegate(&watch, &DeathWatch::OnDestroy);

  int handled = 0;
  bool deadInHandler = false;
  window.handler = [&](UINotification& n) {
    // The counter goes up only for the wanted notification of this button, as the earlier
    // conditions stop the evaluation. The first match acts and later ones return, so nothing is
    // removed or closed twice.
    if (n.type != c.notification || n.sender != button || handled++ > 0) return;
    if (c.action == Action::CloseWindow) {
      platform::DestroyWindow(hwnd);
    } else {
      root->Remove(button);
    }
    // Sampled inside the handler, because after the message has returned a dead button no longer
    // tells when it died.
    deadInHandler = watch.dead;
  };
  platform::SendMessageW(hwnd, platform::kWmMouseMove, 0, MakePointLParam(50, 30));
  platform::SendMessageW(hwnd, platform::kWmLButtonDown, 0, MakePointLParam(50, 30));
  // The closing cases all act on this release, so every message goes to a live window. In the
  // "ldown" case the button is already removed when the release arrives.
  platform::SendMessageW(hwnd, platform::kWmLButtonUp, 0, MakePointLParam(50, 30));
  ASSERT_EQ(handled, 1);
  EXPECT_FALSE(deadInHandler) << "the sender went while its own code was still running";
  if (c.action == Action::CloseWindow) {
    EXPECT_FALSE(platform::IsWindow(hwnd));
    // Closing needs no Pump: the button has to be gone by the time the release message has
    // returned.
    EXPECT_TRUE(watch.dead);
    return;
  }
  wintest::Pump();  // the delayed cleanup's message
  EXPECT_TRUE(watch.dead);
  EXPECT_EQ(manager.FindControl(u"b"), nullptr);
  // A button removed on its press never handles the release itself, so the manager has to give up
  // the capture, or the other button could not be clicked.
  EXPECT_FALSE(manager.IsCaptured());
  // The window goes on: the other button still clicks.
  window.seen.clear();
  platform::SendMessageW(hwnd, platform::kWmMouseMove, 0, MakePointLParam(200, 30));
  platform::SendMessageW(hwnd, platform::kWmLButtonDown, 0, MakePointLParam(200, 30));
  platform::SendMessageW(hwnd, platform::kWmLButtonUp, 0, MakePointLParam(200, 30));
  EXPECT_EQ(window.Count(u"lclick"), 1);
}

// The last argument names each test after its what text, so these texts must be unique and hold
// only letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Handlers, HandlerLifetime,
    ::testing::Values(Case{"ClickClosesTheWindow", u"lclick", Action::CloseWindow, false},
                      Case{"ClickRemovesItsSender", u"lclick", Action::RemoveSender, true},
                      Case{"ClickRemovesItsSenderDelayed", u"lclick", Action::RemoveSender, false},
                      Case{"CheckClosesTheWindow", u"checkchanged", Action::CloseWindow, false},
                      Case{"CheckRemovesItsSender", u"checkchanged", Action::RemoveSender, true},
                      Case{"PressRemovesItsSender", u"ldown", Action::RemoveSender, true},
                      Case{"ReleaseClosesTheWindow", u"lup", Action::CloseWindow, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

}  // namespace
