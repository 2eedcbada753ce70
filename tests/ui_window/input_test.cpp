// Input routing: hot, click and capture sequences, leaving the window, focus and Tab order,
// shortcuts, key routing, hover tooltips and the queued notifications.
#include <gtest/gtest.h>

#include "platform/message_queue.h"
#include "tests/support/input.h"
#include "tests/ui_window/window_harness.h"
#include "ui/core/control.h"

namespace {

using namespace norui;
using platform::LPARAM;
using platform::MakePointLParam;
using wintest::MarkupWindow;
using Log = std::vector<std::string>;
using wintest::Probe;

// Two probes side by side over a root that takes no mouse input: 10..60 is "a", 60..110 is "b",
// the rest of the 200 × 100 window is empty.
constexpr char16_t kTwo[] =
    u"<Window size=\"200,100\">"
    u"<Container name=\"root\" mouse=\"false\">"
    u"<Probe name=\"a\" float=\"true\" pos=\"10,10,60,60\" tooltip=\"one{\\n}two\" />"
    u"<Probe name=\"b\" float=\"true\" pos=\"60,10,110,60\" tooltip=\"one\" />"
    u"<Probe name=\"c\" float=\"true\" pos=\"110,10,160,60\" />"
    u"</Container></Window>";

// Every test gets a fresh window over the same three probes. Each probe logs its events as
// "name:event" in window_.events, and the tests compare the whole log, so an extra event fails as
// well as a missing one.
class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd_ = window_.CreateHidden();
    window_.ShowAndPaint();
    // Drops what creating and painting logged, so that the expected lists start with the test's
    // own messages.
    window_.events.clear();
  }
  // Coordinates are relative to the client area. The message has been handled when this returns,
  // so the log can be read at once.
  void Send(platform::UINT msg, int x, int y, platform::WPARAM wParam = 0) {
    platform::SendMessageW(hwnd_, msg, wParam, MakePointLParam(x, y));
  }

  MarkupWindow window_{kTwo};
  platform::HWND hwnd_ = nullptr;
};

TEST_F(Input, MovesMakeTheControlUnderTheMouseHot) {
  Send(platform::kWmMouseMove, 20, 20);
  Send(platform::kWmMouseMove, 70, 20);
  Send(platform::kWmMouseMove, 180, 80);  // empty space
  // One message can give several events: the old control's leave comes first, then the new one's
  // enter, then the move itself. The move to empty space leaves only "b:leave".
  const Log expected{"a:enter", "a:move", "a:leave", "b:enter", "b:move", "b:leave"};
  EXPECT_EQ(window_.events, expected);
}

TEST_F(Input, TheControlThatWasPressedGetsEveryMoveAndTheReleaseWhileTheCaptureLasts) {
  CUIPaintManager& pm = window_.GetPaintManager();
  Send(platform::kWmMouseMove, 20, 20);
  Send(platform::kWmLButtonDown, 20, 20, platform::kMkLButton);
  EXPECT_TRUE(pm.IsCaptured());
  // The capture exists twice: in the manager, which knows that a control holds the mouse, and in
  // the system, which keeps sending moves to the window from outside it.
  EXPECT_EQ(platform::GetCapture(), hwnd_);
  EXPECT_EQ(pm.GetFocus(), window_.FindProbe(u"a"));
  Send(platform::kWmMouseMove, 70, 20, platform::kMkLButton);  // over b, but a holds the mouse
  Send(platform::kWmLButtonUp, 70, 20);
  EXPECT_FALSE(pm.IsCaptured());
  Send(platform::kWmMouseMove, 71, 20);
  // The held move at 70,20 goes to "a" although the point is over "b". The leave and the enter are
  // put off until after the release, so "a" gets its up before its leave.
  const Log expected{"a:enter", "a:move", "a:setfocus", "a:down", "a:move", "a:up", "a:leave", "b:enter", "b:move"};
  EXPECT_EQ(window_.events, expected);
}

TEST_F(Input, RightButtonsDoubleClicksWheelsAndMenusReachTheControlUnderTheMouse) {
  Probe* b = window_.FindProbe(u"b");
  std::vector<platform::WPARAM> wheel;
  // The log holds only the kind of an event, so the wheel's direction has to be collected
  // separately from wParam.
  b->onEvent = [&](UIEvent& event) {
    if (event.kind == EventScrollWheel) wheel.push_back(event.wParam);
  };
  Send(platform::kWmRButtonDown, 70, 20);
  Send(platform::kWmRButtonUp, 70, 20);
  // Only a left press takes the capture; after a right one the manager stays free.
  EXPECT_FALSE(window_.GetPaintManager().IsCaptured());
  Send(platform::kWmLButtonDblClk, 70, 20);
  EXPECT_FALSE(window_.GetPaintManager().IsCaptured());  // a double click takes no capture
  Send(platform::kWmLButtonUp, 70, 20);
  // Wheel and context menu messages carry screen coordinates, unlike the button messages above, so
  // the point has to be converted first.
  const platform::POINT screen = wintest::ScreenPoint(hwnd_, 70, 20);
  const platform::LPARAM at = MakePointLParam(screen.x, screen.y);
  // The wheel distance is the signed high word of wParam. The cast keeps the bits of -120 as
  // 0xFF88, one notch towards the user.
  platform::SendMessageW(hwnd_, platform::kWmMouseWheel, platform::MakeLong(0, static_cast<uint16_t>(-120)), at);
  platform::SendMessageW(hwnd_, platform::kWmMouseWheel, platform::MakeLong(0, 120), at);
  platform::SendMessageW(hwnd_, platform::kWmContextMenu, 0, at);
  // The release asks for the menu as well.
  const Log expected{"b:setfocus", "b:rdown", "b:rup", "b:menu", "b:dblclick", "b:up", "b:wheel", "b:wheel", "b:menu"};
  EXPECT_EQ(window_.events, expected);
  EXPECT_EQ(wheel, (std::vector<platform::WPARAM>{1, 0}));  // towards the user, then away
}

TEST_F(Input, LeavingTheWindowTellsTheHotControl) {
  // Moves the pointer itself and does not send a message, because it is the system's tracking of
  // the real pointer that reports the leave.
  ASSERT_TRUE(testsupport::MovePointer(hwnd_, {20, 20}));
  wintest::Pump();
  ASSERT_TRUE(testsupport::MovePointerAway(hwnd_));
  // The system's mouse tracking may tell of it a moment later.
  EXPECT_TRUE(
      wintest::PumpUntil([&] { return !window_.events.empty() && window_.events.back() == "a:leave"; }));
  const Log expected{"a:enter", "a:move", "a:leave"};
  EXPECT_EQ(window_.events, expected);
}

TEST_F(Input, AButtonPressOverEmptySpaceFocusesTheWindowOnlyForTheLeftButton) {
  // Taking the system focus away first makes it visible which press brings it back.
  platform::SetFocus(nullptr);
  Send(platform::kWmRButtonDown, 180, 80);
  EXPECT_EQ(platform::GetFocus(), nullptr);
  Send(platform::kWmLButtonDown, 180, 80);
  EXPECT_EQ(platform::GetFocus(), hwnd_);
  // The presses hit no control, so the focus change concerns the window alone and no probe hears
  // of it.
  EXPECT_TRUE(window_.events.empty());
}

TEST_F(Input, DisabledInputReachesNoControl) {
  window_.GetPaintManager().SetInputEnabled(false);
  Send(platform::kWmMouseMove, 20, 20);
  Send(platform::kWmLButtonDown, 20, 20);
  EXPECT_TRUE(window_.events.empty());
  // The same move is repeated with input on again, which shows that the silence before came from
  // the switch and not from the point.
  window_.GetPaintManager().SetInputEnabled(true);
  Send(platform::kWmMouseMove, 20, 20);
  EXPECT_FALSE(window_.events.empty());
}

TEST_F(Input, KeysGoToTheFocusAndTheReleaseToTheControlThatHadIt) {
  CUIPaintManager& pm = window_.GetPaintManager();
  platform::SendMessageW(hwnd_, platform::kWmKeyDown, 'X', 0);  // no focus: dropped
  pm.SetFocus(window_.FindProbe(u"a"));
  platform::SendMessageW(hwnd_, platform::kWmKeyDown, 'X', 0);
  pm.SetFocus(window_.FindProbe(u"b"));
  platform::SendMessageW(hwnd_, platform::kWmKeyUp, 'X', 0);
  platform::SendMessageW(hwnd_, platform::kWmChar, 'x', 0);
  // The key went down in "a", so its release goes there too, even after "a" lost the focus;
  // otherwise "a" would be left with a key it believes held. The character goes to the current
  // focus, "b".
  const Log expected{"a:setfocus", "a:keydown", "a:killfocus", "b:setfocus", "a:keyup", "b:char"};
  EXPECT_EQ(window_.events, expected);
}

TEST_F(Input, FocusChangesSendKillfocusThenSetfocus) {
  CUIPaintManager& pm = window_.GetPaintManager();
  pm.SetFocus(window_.FindProbe(u"a"));
  // Drops the setfocus of "a", so that the next change gives exactly two entries and the indexes
  // below hold.
  window_.seen.clear();
  pm.SetFocus(window_.FindProbe(u"b"));
  ASSERT_EQ(window_.seen.size(), 2u);
  EXPECT_EQ(window_.seen[0].type, u"killfocus");
  EXPECT_EQ(window_.seen[0].sender, window_.FindProbe(u"a"));
  EXPECT_EQ(window_.seen[1].type, u"setfocus");
  EXPECT_EQ(window_.seen[1].sender, window_.FindProbe(u"b"));
  // A hidden control cannot take the focus: the window is left without one.
  window_.FindProbe(u"c")->SetVisible(false);
  pm.SetFocus(window_.FindProbe(u"c"));
  // The refused request does not leave the focus with "b", which had it before.
  EXPECT_EQ(pm.GetFocus(), nullptr);
}

TEST_F(Input, AnAsynchronousNotificationArrivesAfterTheHandlerAndBeforeTheMessageIsDone) {
  bool insideHandler = false;
  bool deliveredInside = false;
  // A local struct cannot use the test's variables directly, so it gets pointers to the two flags.
  // They are set before the listener is added to the manager.
  struct Listener : IUINotify {
    void OnNotify(UINotification& n) override {
      if (n.type == u"later") {
        ++count;
        if (*inside) *deliveredInside = true;
      }
    }
    bool* inside = nullptr;
    bool* deliveredInside = nullptr;
    int count = 0;
  } listener;
  listener.inside = &insideHandler;
  listener.deliveredInside = &deliveredInside;
  window_.GetPaintManager().AddNotifier(&listener);
  Probe* a = window_.FindProbe(u"a");
  // The flag is up only while SendNotify runs, so a delivery made from within that call would be
  // caught by the listener.
  a->onEvent = [&](UIEvent& event) {
    if (event.kind != EventButtonDown) return;
    insideHandler = true;
    // The last argument asks for the queued delivery that this test is about.
    a->SendNotify(u"later", 0, 0, true);
    insideHandler = false;
  };
  Send(platform::kWmLButtonDown, 20, 20);
  // There is no Pump in between: the queue has to be emptied before the press message returns.
  EXPECT_EQ(listener.count, 1);
  EXPECT_FALSE(deliveredInside);
  // The listener lives on this function's stack while the window lives on in the fixture, so it
  // must be taken out before the test ends.
  window_.GetPaintManager().RemoveNotifier(&listener);
}

// Tabs builds a new tree for each test, because the order and kind of the children are what the
// walk depends on. Of the probes here those named "tab" and a number are tab stops; "plain" and
// "other" are not.
class Tabs : public ::testing::Test {
 protected:
  void Build(const std::u16string& children) {
    window_ = std::make_unique<MarkupWindow>(u"<Window size=\"200,100\"><VerticalLayout name=\"root\">" + children +
                                             u"</VerticalLayout></Window>");
    window_->CreateHidden();
    window_->ShowAndPaint();
  }
  // Returns "none" when no control has the focus, so a lost focus shows up as a readable mismatch.
  std::u16string Focus() const {
    CUIControl* focus = window_->GetPaintManager().GetFocus();
    return focus != nullptr ? focus->GetName() : u"none";
  }
  std::unique_ptr<MarkupWindow> window_;
};

TEST_F(Tabs, TabWalksTheTabStopsInTreeOrderAndWrapsAround) {
  Build(u"<Probe name=\"tab1\" /><Probe name=\"plain\" /><HorizontalLayout><Probe name=\"tab2\" />"
        u"<Probe name=\"tab3\" /></HorizontalLayout><Probe name=\"tab4\" enabled=\"false\" />");
  CUIPaintManager& pm = window_->GetPaintManager();
  struct Step {
    bool forward;
    const char16_t* focus;
  } steps[] = {{false, u"tab1"}, {true, u"tab2"}, {true, u"tab3"}, {true, u"tab1"}, {false, u"tab3"}, {false, u"tab2"}};
  pm.SetFocus(nullptr);
  for (const Step& step : steps) {
    pm.SetNextTabControl(step.forward);
    EXPECT_EQ(Focus(), step.focus);
  }
  // From a control that is not a tab stop the walk goes on after it.
  pm.SetFocus(pm.FindControl(u"plain"));
  pm.SetNextTabControl(true);
  EXPECT_EQ(Focus(), u"tab2");
}

TEST_F(Tabs, TheTabKeyIsConsumedAndShiftGoesBack) {
  Build(u"<Probe name=\"tab1\" /><Probe name=\"tab2\" />");
  const platform::HWND hwnd = window_->GetHWND();
  platform::MSG tab{hwnd, platform::kWmKeyDown, platform::kVkTab, 0, 0};
  // The key goes through the message loop's filter, where it is handled before any dispatch; true
  // means that it is used up and no control sees it as a key press.
  EXPECT_TRUE(wintest::Loop().PreTranslateMessage(&tab));
  EXPECT_EQ(Focus(), u"tab1");
  // The message itself does not say that Shift is down, so the key's state has to be set around
  // the call.
  ASSERT_TRUE(testsupport::HoldKey(hwnd, platform::kVkShift, true));
  EXPECT_TRUE(wintest::Loop().PreTranslateMessage(&tab));
  ASSERT_TRUE(testsupport::HoldKey(hwnd, platform::kVkShift, false));
  EXPECT_EQ(Focus(), u"tab2");
  // Other windows' messages are not this window's business.
  platform::MSG other{nullptr, platform::kWmKeyDown, platform::kVkTab, 0, 0};
  EXPECT_FALSE(window_->GetPaintManager().TranslateMessage(&other));
}

TEST_F(Tabs, ATreeWithoutTabStopsKeepsTheFocus) {
  Build(u"<Probe name=\"plain\" /><Probe name=\"other\" />");
  CUIPaintManager& pm = window_->GetPaintManager();
  pm.SetFocus(pm.FindControl(u"other"));
  // With no stop to go to, the walk changes nothing and does not clear the focus.
  pm.SetNextTabControl(true);
  EXPECT_EQ(Focus(), u"other");
}

TEST_F(Tabs, ALabelsShortcutFocusesAndActivatesTheControlAfterIt) {
  Build(u"<Label name=\"caption\" text=\"Save\" shortcut=\"s\" /><Probe name=\"save\" /><Probe name=\"x\" shortcut=\"x\" />");
  const platform::HWND hwnd = window_->GetHWND();
  platform::MSG alt{hwnd, platform::kWmSysChar, u'S', 0, 0};
  EXPECT_TRUE(window_->GetPaintManager().TranslateMessage(&alt));
  EXPECT_EQ(Focus(), u"save");
  // The label takes no focus itself; the control after it gets the focus first and is activated
  // second.
  const Log expected{"save:setfocus", "save:activate"};
  EXPECT_EQ(window_->events, expected);
  platform::MSG none{hwnd, platform::kWmSysChar, u'q', 0, 0};
  // A character that no control claims is not consumed, so the caller can go on handling it.
  EXPECT_FALSE(window_->GetPaintManager().TranslateMessage(&none));
  platform::MSG own{hwnd, platform::kWmSysChar, u'x', 0, 0};
  // A control that is not a label takes its own shortcut and does not pass it on.
  EXPECT_TRUE(window_->GetPaintManager().TranslateMessage(&own));
  EXPECT_EQ(Focus(), u"x");
}

TEST_F(Input, ATooltipShowsOnHoverWithItsLineBreaksAndHidesWhenTheMouseMovesOn) {
  CUIPaintManager& pm = window_.GetPaintManager();
  Send(platform::kWmMouseMove, 70, 20);
  // The hover is sent by hand, so the test does not wait for the system's hover time.
  Send(platform::kWmMouseHover, 70, 20);
  CUITooltipWindow* tip = pm.GetTooltipWindow();
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(tip->IsVisible());
  EXPECT_EQ(tip->GetText(), u"one");
  platform::RECT oneLine;
  // Measured now, because the same tooltip window is used again for the next text and changes its
  // size.
  platform::GetWindowRect(tip->GetHWND(), &oneLine);

  Send(platform::kWmMouseMove, 20, 20);  // another control: the tip goes
  EXPECT_FALSE(tip->IsVisible());
  Send(platform::kWmMouseHover, 20, 20);
  ASSERT_TRUE(tip->IsVisible());
  // The markup's {\n} has become a real line break in the shown text.
  EXPECT_EQ(tip->GetText(), u"one\ntwo");
  platform::RECT twoLines;
  platform::GetWindowRect(tip->GetHWND(), &twoLines);
  // A second line has to add clearly to the height; the margin of 5 pixels keeps a tiny difference
  // from passing as one.
  EXPECT_GT(twoLines.bottom - twoLines.top, oneLine.bottom - oneLine.top + 5);
  EXPECT_EQ(wintest::Text(tip->GetToolRect()), "10,10,60,60");

  Send(platform::kWmMouseMove, 120, 20);  // "c" has no tooltip
  Send(platform::kWmMouseHover, 120, 20);
  EXPECT_FALSE(tip->IsVisible());
  // The tip is owned by the main window, so the system keeps it above that window and destroys it
  // along with it.
  EXPECT_EQ(platform::GetOwner(tip->GetHWND()), hwnd_);
}

TEST_F(Input, RestingTheMouseShowsTheTipAndLeavingTheWindowHidesIt) {
  ASSERT_TRUE(testsupport::MovePointer(hwnd_, {70, 20}));
  wintest::Pump();
  ASSERT_TRUE(wintest::PumpUntil([&] {
    const CUITooltipWindow* tip = window_.GetPaintManager().GetTooltipWindow();
    // The tooltip window may not exist before the first hover, so the pointer is checked on every
    // try.
    return tip != nullptr && tip->IsVisible();
  }));
  const Log hovered{"b:enter", "b:move", "b:hover"};
  EXPECT_EQ(window_.events, hovered);
  // The hover ended the tracking; the next move arms it again, as any way out of the window moves.
  ASSERT_TRUE(testsupport::MovePointer(hwnd_, {72, 22}));
  wintest::Pump();
  ASSERT_TRUE(testsupport::MovePointerAway(hwnd_));
  // The system's mouse tracking may tell of it a moment later.
  EXPECT_TRUE(
      wintest::PumpUntil([&] { return !window_.events.empty() && window_.events.back() == "b:leave"; }));
  EXPECT_FALSE(window_.GetPaintManager().GetTooltipWindow()->IsVisible());
  EXPECT_EQ(window_.events.back(), "b:leave");
}

TEST_F(Input, LeavingTheWindowStraightAfterAHoverTellsTheHotControl) {
  ASSERT_TRUE(testsupport::MovePointer(hwnd_, {70, 20}));
  wintest::Pump();
  // Waiting for the hover matters: a leave before it would be reported by tracking that is still
  // armed, which is the case another test covers.
  ASSERT_TRUE(wintest::PumpUntil([&] { return !window_.events.empty() && window_.events.back() == "b:hover"; }));
  // The hover disarmed the tracking and no move follows before the pointer is outside.
  ASSERT_TRUE(testsupport::MovePointerAway(hwnd_));
  // The system's mouse tracking may tell of it a moment later.
  EXPECT_TRUE(
      wintest::PumpUntil([&] { return !window_.events.empty() && window_.events.back() == "b:leave"; }));
  // There is no second "b:move": the leave has to arrive although nothing armed the tracking again
  // after the hover.
  const Log expected{"b:enter", "b:move", "b:hover", "b:leave"};
  EXPECT_EQ(window_.events, expected);
}

}  // namespace
