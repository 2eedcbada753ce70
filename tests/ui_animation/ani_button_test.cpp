// The animated button: the enter, leave and click strips started by the mouse and drawn over the
// status image, a checked button that starts none, the main strip, and Clone.
#include "ui/extended/ani_button.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/message_queue.h"
#include "tests/ui_animation/ani_window.h"
#include "ui/core/control.h"

namespace {

using namespace norui;
using anitest::FrameColor;
using anitest::Tick;

// Drops the alpha byte, as Shown does, so the two compare by colour alone.
uint32_t Color(int frame) { return FrameColor(frame) & 0xFFFFFF; }

// A test builds a window from markup, moves the mouse with sent messages, advances a strip by hand
// with Tick and reads the pixel in the middle of the button to see which frame is drawn.
class AniButtons : public ::testing::Test {
 protected:
  // The picture is a grid of 4 by 2 cells of 32 by 32, so it holds the eight frames that the
  // longest strip in these tests uses.
  void SetUp() override { grid_ = anitest::WriteStrip(folder_, "grid.png", 4, 2, 32, 32); }
  // One strip's attributes, with a period that never ends while the test ticks by hand; the image
  // comes last so that the main strip plays by itself.
  std::u16string Strip(std::u16string_view which, int frames) {
    const std::u16string p = u"ani_" + std::u16string(which);
    // The frame count is written as a single character, so it must be between 0 and 9.
    return p + u"framecount=\"" + static_cast<char16_t>(u'0' + frames) + u"\" " + p + u"framesize=\"32,32\" " + p +
           u"frameelapse=\"600000\" " + p + u"image=\"" + grid_ + u"\" ";
  }
  // A window with a black background and the button at 10,10 with a size of 32 × 32.
  void Build(const std::u16string& attributes) {
    window_ = std::make_unique<anitest::AniWindow>(
        u"<Window size=\"200,100\"><Container name=\"root\" bkcolor=\"#FF000000\"><AniButton name=\"b\" float=\"true\" "
        u"pos=\"10,10,42,42\" " + attributes + u" /></Container></Window>");
    hwnd_ = window_->CreateHidden();
    window_->ShowAndPaint();
    // Forgets the notifications from creating and first showing the window, so a test sees only
    // those it causes itself.
    window_->seen.clear();
  }
  CUIAniButton* Button() { return static_cast<CUIAniButton*>(window_->GetPaintManager().FindControl(u"b")); }
  // SendMessageW returns after the message has been handled, so the state of a strip can be
  // checked right away.
  void Send(platform::UINT msg, int x, int y) { platform::SendMessageW(hwnd_, msg, 0, platform::MakePointLParam(x, y)); }
  // The button covers 10 to 42 in both directions, so 26, 26 is its middle; the point used by
  // Leave is outside it but still inside the window.
  void Enter() { Send(platform::kWmMouseMove, 26, 26); }
  void Leave() { Send(platform::kWmMouseMove, 150, 80); }
  uint32_t Shown() {
    // Lets waiting messages, such as a repaint, run before the pixel is read.
    wintest::Pump();
    return wintest::ShownPixel(hwnd_, 26, 26) & 0xFFFFFF;
  }
  bool Runs(int id) { return Button()->IsAnimationRunning(id); }

  // Declared first and therefore destroyed last, so the folder with the strip image outlives the
  // window that uses it.
  uitest::TempFolder folder_;
  std::u16string grid_;
  std::unique_ptr<anitest::AniWindow> window_;
  platform::HWND hwnd_ = nullptr;
};

TEST_F(AniButtons, AButtonWithOnlyALeaveStripPlaysItWhenTheMouseLeaves) {
  Build(Strip(u"leave", 4));
  EXPECT_EQ(Button()->GetClass(), u"UIAniButton");
  EXPECT_EQ(Button()->GetInterface(u"AniButton"), Button());
  Enter();
  EXPECT_FALSE(Runs(kEnterAnimationId));
  EXPECT_EQ(Shown(), 0u) << "no enter strip to show while hot";
  Leave();
  ASSERT_TRUE(Runs(kLeaveAnimationId));
  EXPECT_EQ(Shown(), Color(0));
  Tick(*Button(), kLeaveAnimationId, 2);
  EXPECT_EQ(Shown(), Color(2));
  // Four frames take four ticks: two led to frame 2, the third leads to frame 3 and the fourth
  // ends the strip.
  Tick(*Button(), kLeaveAnimationId, 2);
  EXPECT_FALSE(Runs(kLeaveAnimationId));
  using Params = std::vector<std::pair<platform::WPARAM, platform::LPARAM>>;
  // Exactly one notification is expected, with the animation's id as the first parameter.
  EXPECT_EQ(window_->Params(u"animatiofinish"), (Params{{kLeaveAnimationId, 0}}));
  EXPECT_EQ(Shown(), 0u);
}

TEST_F(AniButtons, TheEnterStripEndsOnItsLastFrameWhileTheMouseStaysOver) {
  Build(Strip(u"enter", 4));
  Enter();
  ASSERT_TRUE(Runs(kEnterAnimationId));
  EXPECT_EQ(Shown(), Color(0));
  Tick(*Button(), kEnterAnimationId, 4);
  EXPECT_FALSE(Runs(kEnterAnimationId));
  // The strip has ended, yet its last frame, number 3 of 0 to 3, stays on show while the button is
  // hot.
  EXPECT_EQ(Shown(), Color(3));
  Leave();
  EXPECT_FALSE(Runs(kLeaveAnimationId)) << "no leave strip";
  EXPECT_EQ(Shown(), 0u);
}

TEST_F(AniButtons, AReleaseOverTheButtonPlaysTheClickStripOverTheOthers) {
  Build(Strip(u"enter", 4) + Strip(u"click", 3));
  Enter();
  Send(platform::kWmLButtonDown, 26, 26);
  EXPECT_FALSE(Runs(kClickAnimationId));
  EXPECT_EQ(Shown(), 0u) << "no overlay while pushed";
  Send(platform::kWmLButtonUp, 26, 26);
  ASSERT_TRUE(Runs(kClickAnimationId));
  Tick(*Button(), kClickAnimationId);
  // The strips are put on different frames, click on 1 and enter on 3, so the colour tells which
  // of them is drawn on top.
  Tick(*Button(), kEnterAnimationId, 3);
  EXPECT_EQ(Shown(), Color(1)) << "the click frame, not the enter frame";

  // Released outside: no click.
  Tick(*Button(), kClickAnimationId, 2);
  Send(platform::kWmLButtonDown, 26, 26);
  Send(platform::kWmMouseMove, 150, 80);
  Send(platform::kWmLButtonUp, 150, 80);
  EXPECT_FALSE(Runs(kClickAnimationId));
}

TEST_F(AniButtons, ACheckedButtonStartsNoStrip) {
  Build(u"option=\"true\" group=\"g\" checked=\"true\" " + Strip(u"enter", 4) + Strip(u"leave", 4) + Strip(u"click", 4));
  ASSERT_TRUE(Button()->IsChecked());
  Enter();
  Send(platform::kWmLButtonDown, 26, 26);
  Send(platform::kWmLButtonUp, 26, 26);
  Leave();
  // Clicking a checked option button leaves it checked, so the state that holds back the strips
  // lasts through the whole sequence.
  EXPECT_TRUE(Button()->IsChecked());
  for (int id : {kEnterAnimationId, kLeaveAnimationId, kClickAnimationId}) EXPECT_FALSE(Runs(id)) << id;
}

TEST_F(AniButtons, AStripOfOneFrameNeverStarts) {
  Build(Strip(u"enter", 1) + Strip(u"leave", 1));
  Enter();
  Leave();
  EXPECT_FALSE(Runs(kEnterAnimationId));
  EXPECT_FALSE(Runs(kLeaveAnimationId));
}

TEST_F(AniButtons, TheMainStripPlaysOverTheBackgroundAndPlayLeavesItAlone) {
  Build(Strip(u"", 8));
  CUIAniButton* b = Button();
  ASSERT_TRUE(Runs(kMainAnimationId));
  Tick(*b, kMainAnimationId, 6);
  // Play reports success for a strip that is already running but does not rewind it: the frame
  // stays at 6.
  EXPECT_TRUE(b->Play());
  EXPECT_EQ(b->GetCurrentFrame(kMainAnimationId), 6);
  EXPECT_EQ(Shown(), Color(6));
}

TEST_F(AniButtons, ACloneCopiesEveryStrip) {
  Build(u"ani_autoplay=\"false\" " + Strip(u"", 8) + Strip(u"enter", 2) + Strip(u"leave", 3) + Strip(u"click", 4) +
        u"ani_clickframeloop=\"true\"");
  CUIAniButton* b = Button();
  EXPECT_FALSE(Runs(kMainAnimationId));
  // The caller owns the clone, so it is put into a unique_ptr at once.
  std::unique_ptr<CUIControl> copy(b->Clone());
  auto* clone = static_cast<CUIAniButton*>(copy->GetInterface(u"AniButton"));
  ASSERT_NE(clone, nullptr);
  EXPECT_FALSE(clone->IsAutoPlay());
  const int frames[] = {8, 2, 3, 4};
  // Relies on the four ids being consecutive, in the order main, enter, leave, click; the frame
  // counts above follow the same order.
  for (int id = kMainAnimationId; id <= kClickAnimationId; ++id) {
    const tagFrameStrip& strip = clone->GetStrip(id);
    EXPECT_EQ(strip.image, grid_) << id;
    EXPECT_EQ(strip.frames, frames[id - kMainAnimationId]) << id;
    EXPECT_EQ(strip.elapse, 600000) << id;
    EXPECT_EQ(strip.frameSize.cx, 32) << id;
    // The main strip loops without being told to, the click strip because of its attribute, and
    // the other two do not loop.
    EXPECT_EQ(strip.loop, id == kMainAnimationId || id == kClickAnimationId) << id;
  }
}

}  // namespace
