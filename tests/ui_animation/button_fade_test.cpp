// The button's cross-fade on the transition effect's timer: the fade-in and fade-out speeds give
// the step per tick, and a fade-out that interrupts a fade-in goes on from the level reached.
#include <gtest/gtest.h>

#include <memory>

#include "platform/message_queue.h"
#include "tests/ui_animation/ani_window.h"
#include "ui/controls/button.h"
#include "ui/core/control.h"

namespace {

using namespace norui;
using anitest::Tick;

// A button that tells how far its fade has come.
class FadingButton : public CUIButton {
 public:
  double Level() const { return effect_.currentX; }
};

class FadeWindow : public anitest::AniWindow {
 public:
  using AniWindow::AniWindow;
  CUIControl* CreateControl(std::u16string_view className) override {
    return className == u"FadingButton" ? new FadingButton() : AniWindow::CreateControl(className);
  }
};

TEST(ButtonFade, AFadeOutThatInterruptsAFadeInGoesOnFromTheLevelReached) {
  FadeWindow window(
      u"<Window size=\"200,100\"><Container name=\"root\"><FadingButton name=\"b\" float=\"true\" pos=\"10,10,155,53\" "
      u"fade=\"true\" fadeinspeed=\"100\" fadeoutspeed=\"200\" normalimage=\"file='IDB_Default_Button' source='0,0,145,43'\" "
      u"hotimage=\"file='IDB_Default_Button' source='145,0,290,43'\" /></Container></Window>");
  const platform::HWND hwnd = window.CreateHidden();
  window.ShowAndPaint();
  auto* b = static_cast<FadingButton*>(window.GetPaintManager().FindControl(u"b"));
  // No pumping until the end: the window's own 10 ms ticks must not mix with the counted ones.
  platform::SendMessageW(hwnd, platform::kWmMouseMove, 0, platform::MakePointLParam(50, 30));
  int kind = 0;
  ASSERT_TRUE(b->GetEffect(&kind));
  EXPECT_EQ(kind, 1);
  Tick(*b, kEffectTimerId, 4);
  EXPECT_DOUBLE_EQ(b->Level(), 4 * 25.5) << "255 x 10 / 100 per tick";
  platform::SendMessageW(hwnd, platform::kWmMouseMove, 0, platform::MakePointLParam(190, 90));
  ASSERT_TRUE(b->GetEffect(&kind));
  EXPECT_EQ(kind, 2);
  EXPECT_DOUBLE_EQ(b->Level(), 102);
  Tick(*b, kEffectTimerId, 11);
  EXPECT_DOUBLE_EQ(b->Level(), 102 + 11 * 12.75) << "255 x 10 / 200 per tick";
  Tick(*b, kEffectTimerId);
  EXPECT_DOUBLE_EQ(b->Level(), 255) << "twelve ticks from 102, not twenty from 0";
  wintest::Pump();
  EXPECT_EQ(window.Count(u"effectfinish"), 1) << "at the paint after the target";
  EXPECT_FALSE(b->GetEffect(nullptr));
}

}  // namespace
