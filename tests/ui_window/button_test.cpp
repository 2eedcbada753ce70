// The button: click notifications and their order, capture, option groups and check boxes, state
// images from the status strip, the fade between the normal and hot look, keyboard activation.
#include <gtest/gtest.h>

#include "platform/message_queue.h"
#include "tests/ui_window/window_harness.h"
#include "ui/controls/button.h"
#include "ui/core/control.h"

namespace {

using namespace norui;
using platform::MakePointLParam;
using wintest::MarkupWindow;
using Types = std::vector<std::u16string>;

// The shipped button strip: normal, hot and pushed cells of 145 × 43.
constexpr char16_t kStrip[] =
    u"file='IDB_Default_Button' size='435,43' statussize='145,43' statuscount='3' statuslist='0,1,2,-1,-1'";

// The root container takes no mouse input, so a point beside the buttons belongs to no control and
// adds no notification to the lists the tests compare.
std::u16string Window(const std::u16string& buttons) {
  return u"<Window size=\"400,100\"><Container name=\"root\" mouse=\"false\">" + buttons + u"</Container></Window>";
}

class Buttons : public ::testing::Test {
 protected:
  // Each test brings its own markup, so the window is made here and not in a SetUp. Creating and
  // painting may already notify; clearing the list last makes it start with the test's own input.
  void Build(const std::u16string& buttons) {
    window_ = std::make_unique<MarkupWindow>(Window(buttons));
    hwnd_ = window_->CreateHidden();
    window_->ShowAndPaint();
    window_->seen.clear();
  }
  // The cast is unchecked, so the name has to be that of a button in the markup given to Build.
  CUIButton* Button(std::u16string_view name) {
    return static_cast<CUIButton*>(window_->GetPaintManager().FindControl(name));
  }
  // SendMessageW returns only after the window has handled the message, so notifications can be
  // checked right after it. Painting is different and needs a Pump first.
  void Send(platform::UINT msg, int x, int y) { platform::SendMessageW(hwnd_, msg, 0, MakePointLParam(x, y)); }
  // The move has to come first: it is what makes the button hot and sends the mouseenter that the
  // expected lists begin with.
  void Click(int x, int y) {
    Send(platform::kWmMouseMove, x, y);
    Send(platform::kWmLButtonDown, x, y);
    Send(platform::kWmLButtonUp, x, y);
  }
  // The notifications of the named sender, in order.
  Types From(std::u16string_view name) const {
    Types types;
    for (const auto& n : window_->seen) {
      // A notification may come without a sender, hence the null check before the name is read.
      if (n.sender != nullptr && n.sender->GetName() == name) types.push_back(n.type);
    }
    return types;
  }

  std::unique_ptr<MarkupWindow> window_;
  platform::HWND hwnd_ = nullptr;
};

TEST_F(Buttons, AClickSendsDownUpAndClickInOrder) {
  Build(u"<Button name=\"b\" float=\"true\" pos=\"10,10,110,50\" />");
  EXPECT_EQ(Button(u"b")->GetClass(), u"UIButton");
  Click(50, 30);
  // The move gives mouseenter, the press gives setfocus before ldown, and the release gives lup
  // before lclick.
  const Types expected{u"mouseenter", u"setfocus", u"ldown", u"lup", u"lclick"};
  EXPECT_EQ(From(u"b"), expected);
}

TEST_F(Buttons, APressReleasedOutsideLeavesWithoutAClick) {
  Build(u"<Button name=\"b\" float=\"true\" pos=\"10,10,110,50\" hotimage=\"file='IDB_Default_Button' source='145,0,290,43'\" fade=\"true\" />");
  CUIButton* b = Button(u"b");
  Send(platform::kWmMouseMove, 50, 30);
  // Without this the fade begun by the enter could still be running at the end, and the last check
  // could not tell it from one begun by the leave.
  b->StopEffect(false, true);  // the fade-in of the enter is not the question here
  Send(platform::kWmLButtonDown, 50, 30);
  Send(platform::kWmMouseMove, 300, 80);  // held: the button keeps the mouse
  // The point 300,80 is outside the button's 10..110 by 10..50, yet the button stays hot because
  // the press captured the mouse.
  EXPECT_NE(b->GetState() & kButtonHot, 0u);
  Send(platform::kWmLButtonUp, 300, 80);
  // The leave is held back until the release and then comes before lup. No lclick follows, since
  // the release was outside the button.
  const Types expected{u"mouseenter", u"setfocus", u"ldown", u"mouseleave", u"lup"};
  EXPECT_EQ(From(u"b"), expected);
  EXPECT_EQ(b->GetState() & (kButtonHot | kButtonPushed | kButtonCaptured), 0u);
  int kind = 0;
  EXPECT_FALSE(b->GetEffect(&kind)) << "no fade-out while the button held the mouse";
}

TEST_F(Buttons, KeyboardActivationClicks) {
  Build(u"<Button name=\"b\" float=\"true\" pos=\"10,10,110,50\" /><Button name=\"off\" keyboard=\"false\" float=\"true\" pos=\"120,10,200,50\" />");
  window_->GetPaintManager().SetFocus(Button(u"b"));
  platform::SendMessageW(hwnd_, platform::kWmKeyDown, platform::kVkSpace, 0);
  platform::SendMessageW(hwnd_, platform::kWmKeyDown, platform::kVkReturn, 0);
  platform::SendMessageW(hwnd_, platform::kWmKeyDown, 'A', 0);
  // Space and Return click once each on the key press alone, with no key release sent; the letter
  // adds nothing, which makes two.
  EXPECT_EQ(window_->Count(u"lclick"), 2);
  window_->GetPaintManager().SetFocus(Button(u"off"));
  platform::SendMessageW(hwnd_, platform::kWmKeyDown, platform::kVkSpace, 0);
  // The list was not cleared, so an unchanged 2 means that the button with keyboard="false"
  // ignored the key although it was given the focus.
  EXPECT_EQ(window_->Count(u"lclick"), 2);
  // Turning the keyboard off also takes away the tab stop and leaves only the cursor flag.
  EXPECT_EQ(Button(u"off")->GetControlFlags(), kControlFlagSetCursor);
  EXPECT_EQ(Button(u"b")->GetControlFlags(), kControlFlagTabStop | kControlFlagSetCursor);
}

TEST_F(Buttons, RadioButtonsOfAGroupKeepOneCheckedAndReportOnlyTheNewOne) {
  Build(u"<Button name=\"r1\" option=\"true\" group=\"g\" checked=\"true\" float=\"true\" pos=\"10,10,60,50\" />"
        u"<Button name=\"r2\" option=\"true\" group=\"g\" float=\"true\" pos=\"70,10,120,50\" />");
  EXPECT_TRUE(Button(u"r1")->IsChecked());
  ASSERT_NE(window_->GetPaintManager().GetOptionGroup(u"g"), nullptr);
  EXPECT_EQ(window_->GetPaintManager().GetOptionGroup(u"g")->size(), 2u);
  Click(90, 30);
  EXPECT_TRUE(Button(u"r2")->IsChecked());
  EXPECT_FALSE(Button(u"r1")->IsChecked());
  // Two buttons changed their state but only r2 reports it; r1 is unchecked silently, so a handler
  // hears of one change per selection.
  EXPECT_EQ(window_->Count(u"checkchanged"), 1);
  EXPECT_EQ(From(u"r2").back(), u"checkchanged");
  Click(90, 30);  // a radio button stays checked
  EXPECT_TRUE(Button(u"r2")->IsChecked());
  EXPECT_EQ(window_->Count(u"checkchanged"), 1);
}

TEST_F(Buttons, ACheckBoxTogglesOnEveryClick) {
  Build(u"<Button name=\"c\" option=\"true\" float=\"true\" pos=\"10,10,60,50\" />");
  Click(30, 30);
  EXPECT_TRUE(Button(u"c")->IsChecked());
  Click(30, 30);
  EXPECT_FALSE(Button(u"c")->IsChecked());
  // Unlike a radio button, an option without a group can be unchecked by a click, and it reports
  // both directions.
  EXPECT_EQ(window_->Count(u"checkchanged"), 2);
}

TEST_F(Buttons, CheckedBeforeOptionHasNoEffect) {
  // Attributes are applied in the order written. A button that is not yet an option ignores
  // "checked", so "early" drops it while "late" takes it.
  Build(u"<Button name=\"early\" checked=\"true\" option=\"true\" /><Button name=\"late\" option=\"true\" checked=\"true\" />");
  EXPECT_FALSE(Button(u"early")->IsChecked());
  EXPECT_TRUE(Button(u"late")->IsChecked());
}

TEST_F(Buttons, AnOptionInAGroupSelectsItsPanelInTheTabLayout) {
  // This test needs a layout with a TabLayout next to the button, so it makes its own window and
  // skips Build.
  window_ = std::make_unique<MarkupWindow>(
      u"<Window size=\"400,100\"><VerticalLayout name=\"root\">"
      u"<Button name=\"o\" option=\"true\" group=\"g\" panel=\"second\" height=\"20\" />"
      u"<TabLayout name=\"tabs\"><Control name=\"first\" /><Control name=\"second\" /></TabLayout>"
      u"</VerticalLayout></Window>");
  hwnd_ = window_->CreateHidden();
  window_->ShowAndPaint();
  EXPECT_FALSE(window_->GetPaintManager().FindControl(u"second")->IsVisible());
  // Checking from code is enough to switch the page: the button's panel attribute names the child
  // that the tab layout has to show.
  Button(u"o")->SetCheck(true);
  EXPECT_TRUE(window_->GetPaintManager().FindControl(u"second")->IsVisible());
}

TEST_F(Buttons, TheStatusStripFeedsTheStateImagesAndADisabledButtonShowsTheNormalCell) {
  // The two labels draw single cells of the strip at the button's own size, as references. Pixel
  // 80,30 is 70,20 from the button's corner, and so are 270,30 in "normal" and 270,75 in "hot".
  // Equal pixels therefore mean the same cell. Moving one rectangle means moving its sample point
  // too.
  Build(u"<Button name=\"b\" float=\"true\" pos=\"10,10,155,53\" statusimage=\"" + std::u16string(kStrip) + u"\" />"
        u"<Label name=\"normal\" float=\"true\" pos=\"200,10,345,53\" bkimage=\"file='IDB_Default_Button' source='0,0,145,43'\" />"
        u"<Label name=\"hot\" float=\"true\" pos=\"200,55,345,98\" bkimage=\"file='IDB_Default_Button' source='145,0,290,43'\" />");
  CUIButton* b = Button(u"b");
  EXPECT_FALSE(b->GetNormalImage().empty());
  EXPECT_FALSE(b->GetPushedImage().empty());
  EXPECT_TRUE(b->GetFocusedImage().empty());  // -1: left as it was
  const auto pixel = [&](int x, int y) { return wintest::ShownPixel(hwnd_, x, y); };
  EXPECT_EQ(pixel(80, 30), pixel(270, 30));
  Send(platform::kWmMouseMove, 80, 30);
  // The move only asks for a repaint; the pixel on the screen changes once the paint message has
  // been pumped.
  wintest::Pump();
  EXPECT_EQ(pixel(80, 30), pixel(270, 75));
  // This guards the comparison above it: if both cells had the same colour at this point, a match
  // with the hot label would prove nothing.
  EXPECT_NE(pixel(80, 30), pixel(270, 30));
  b->SetEnabled(false);
  // The mouse is still over the button, but disabling it drops the hot state at once. The checked
  // bit is left out of the comparison.
  EXPECT_EQ(b->GetState() & ~kButtonChecked, 0u);
  wintest::Pump();
  EXPECT_EQ(pixel(80, 30), pixel(270, 30));

  // The clone is not put into any window, so the test owns it and has to delete it.
  CUIButton* copy = static_cast<CUIButton*>(b->Clone());
  EXPECT_EQ(copy->GetHotImage(), b->GetHotImage());
  EXPECT_EQ(copy->GetStatusImage(), b->GetStatusImage());
  delete copy;
}

TEST_F(Buttons, AButtonWithoutAHotLookNeitherFadesNorRepaintsOnEnter) {
  Build(u"<Button name=\"b\" fade=\"true\" float=\"true\" pos=\"10,10,110,50\" normalimage=\"file='IDB_Default_Button' source='0,0,145,43'\" />");
  CUIButton* b = Button(u"b");
  // A normal image alone gives no hot look, so there is nothing to fade to even with fade="true".
  EXPECT_FALSE(b->HasHotLook());
  Send(platform::kWmMouseMove, 50, 30);
  EXPECT_FALSE(b->GetEffect(nullptr));
  platform::RECT update;
  // GetUpdateRect returns false when no part of the window waits for painting, so the enter
  // invalidated nothing.
  EXPECT_FALSE(platform::GetUpdateRect(hwnd_, &update, false));
  // A hot text colour is enough for a hot look; no hot image is needed.
  b->SetHotTextColor(0xFFFF0000);
  EXPECT_TRUE(b->HasHotLook());
}

TEST_F(Buttons, TheFadeReachesTheHotLookAfterSixteenTicksAndFinishesAtTheNextPaint) {
  Build(u"<Button name=\"b\" float=\"true\" pos=\"10,10,155,53\" fade=\"true\" paintmode=\"paintnormal\" statusimage=\"" +
        std::u16string(kStrip) + u"\" />"
        u"<Label name=\"normal\" float=\"true\" pos=\"200,10,345,53\" bkimage=\"file='IDB_Default_Button' source='0,0,145,43'\" />"
        u"<Label name=\"hot\" float=\"true\" pos=\"200,55,345,98\" bkimage=\"file='IDB_Default_Button' source='145,0,290,43'\" />");
  CUIButton* b = Button(u"b");
  Send(platform::kWmMouseMove, 80, 30);
  int kind = 0;
  ASSERT_TRUE(b->GetEffect(&kind));
  EXPECT_EQ(kind, 1);
  // The ticks below are the only ones: the window's own timer would add steps while painting.
  ASSERT_TRUE(b->KillTimer(kEffectTimerId));
  // A hand-made copy of the timer event drives the fade. It needs both the timer kind and the
  // effect's id to count as a step of it.
  UIEvent tick;
  tick.kind = EventTimer;
  tick.wParam = kEffectTimerId;
  // ShownPixel returns alpha, red, green and blue from the top byte down, so a shift by 8 leaves
  // green in the low byte.
  const auto channel = [&](int x, int y) { return (wintest::ShownPixel(hwnd_, x, y) >> 8) & 0xFF; };
  // Eight steps of 15.9375 make 127.5, half of 255.
  for (int i = 0; i < 8; ++i) b->Event(tick);
  wintest::Pump();
  // Half way the green channel lies between the two looks.
  const uint32_t normalGreen = channel(270, 30), hotGreen = channel(270, 75), now = channel(80, 30);
  // The bounds are strict, so a picture still at the start or already at the end fails. The last
  // part covers looks with the same green, where nothing can lie between.
  EXPECT_TRUE((now > std::min(normalGreen, hotGreen) && now < std::max(normalGreen, hotGreen)) || normalGreen == hotGreen)
      << now << " between " << normalGreen << " and " << hotGreen;
  // Seven more steps make fifteen, 239.0625 in all, which is still short of 255, so even a paint
  // must not finish the fade.
  for (int i = 8; i < 15; ++i) b->Event(tick);
  wintest::Pump();
  EXPECT_EQ(window_->Count(u"effectfinish"), 0);
  b->Event(tick);  // 16 × 15.9375 = 255
  // The last step only reaches the end value; it is the paint run here that sends effectfinish and
  // ends the effect.
  wintest::Pump();
  EXPECT_EQ(window_->Count(u"effectfinish"), 1);
  EXPECT_FALSE(b->GetEffect(nullptr));
  EXPECT_EQ(wintest::ShownPixel(hwnd_, 80, 30), wintest::ShownPixel(hwnd_, 270, 75));
}

TEST_F(Buttons, TheFadeRunsOnTheTimerThread) {
  Build(u"<Button name=\"b\" float=\"true\" pos=\"10,10,155,53\" fade=\"true\" statusimage=\"" + std::u16string(kStrip) +
        u"\" />");
  Send(platform::kWmMouseMove, 80, 30);
  // Here the window's own timer is left alone, so the test waits for the result and does not count
  // steps.
  EXPECT_TRUE(wintest::PumpUntil([&] { return window_->Count(u"effectfinish") == 1; }));
}

TEST_F(Buttons, ADisabledCheckedCheckBoxTakesTheDisabledTextColour) {
  Build(u"<Button name=\"c\" option=\"true\" checked=\"true\" enabled=\"false\" text=\"x\" float=\"true\" pos=\"10,10,60,50\" />");
  CUIButton* c = Button(u"c");
  EXPECT_EQ(c->GetCheckedDisabledTextColor(), window_->GetPaintManager().GetDefaultDisabledColor());
  // Without this check the comparison above would also pass if both colours were simply unset.
  EXPECT_NE(c->GetCheckedDisabledTextColor(), 0u);
}

TEST_F(Buttons, ALabelShortcutClicksTheButtonAfterIt) {
  Build(u"<Label name=\"l\" shortcut=\"u\" float=\"true\" pos=\"0,0,5,5\" /><Button name=\"b\" float=\"true\" pos=\"10,10,60,50\" />");
  // The shortcut is written as "u" and the message carries "U", so the match ignores case.
  platform::MSG alt{hwnd_, platform::kWmSysChar, u'U', 0, 0};
  EXPECT_TRUE(window_->GetPaintManager().TranslateMessage(&alt));
  // The label passes the shortcut on to the control that follows it. No mouse is involved, so
  // there is no ldown or lup before the click.
  const Types expected{u"setfocus", u"lclick"};
  EXPECT_EQ(From(u"b"), expected);
}

}  // namespace
