// The animated label: frames of a strip grid drawn at their ticks, attribute order and autoplay,
// pausing by hiding, strips that cannot give a frame, the end of a strip without loop, and Clone.
#include "ui/extended/ani_label.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/ui_animation/ani_window.h"
#include "ui/core/control.h"

namespace {

using namespace norui;
using anitest::FrameColor;
using anitest::Tick;

// Ticks of the window's timer would come at unknown moments; the tests tick by hand and give the
// strips a period that never ends while they run.
constexpr char16_t kSlow[] = u"ani_frameelapse=\"600000\" ";

// Each test draws from one 128 × 64 grid image, 4 columns by 2 rows, so frames 0 to 7 are numbered
// along the first row and then the second. Build makes the window and Label() looks the control up
// in the current one, so a pointer taken before another Build must be fetched again.
class AniLabels : public ::testing::Test {
 protected:
  void SetUp() override { grid_ = anitest::WriteStrip(folder_, "grid.png", 4, 2, 32, 32); }
  // A window with a black background and the label at 10,10 with a size of 32 × 32.
  void Build(const std::u16string& attributes) {
    window_ = std::make_unique<anitest::AniWindow>(
        u"<Window size=\"200,100\"><Container name=\"root\" bkcolor=\"#FF000000\"><AniLabel name=\"a\" float=\"true\" "
        u"pos=\"10,10,42,42\" " + attributes + u" /></Container></Window>");
    hwnd_ = window_->CreateHidden();
    window_->ShowAndPaint();
    // Drops the notifications that creation and the first paint sent, so a test counts from the
    // finished window on.
    window_->seen.clear();
  }
  CUIAniLabel* Label() { return static_cast<CUIAniLabel*>(window_->GetPaintManager().FindControl(u"a")); }
  // Pumps first so that a pending repaint is done, then reads the centre of the label: 10 + 16 =
  // 26 on both axes. The mask takes the alpha away, so 0 means the black background shows and the
  // label drew nothing.
  uint32_t Shown() {
    wintest::Pump();
    return wintest::ShownPixel(hwnd_, 26, 26) & 0xFFFFFF;
  }

  uitest::TempFolder folder_;
  std::u16string grid_;
  std::unique_ptr<anitest::AniWindow> window_;
  platform::HWND hwnd_ = nullptr;
};

TEST_F(AniLabels, FramesComeFromTheGridLeftToRightThenInRows) {
  // The image comes last on purpose. Attributes are applied in the order written, and the image is
  // what starts the strip, so the count and size must be set by then.
  Build(std::u16string(kSlow) + u"ani_framecount=\"8\" ani_framesize=\"32,32\" ani_image=\"" + grid_ + u"\"");
  CUIAniLabel* label = Label();
  EXPECT_EQ(label->GetClass(), u"UIAniLabel");
  EXPECT_EQ(label->GetInterface(u"AniLabel"), label);
  ASSERT_TRUE(label->IsAnimationRunning(kMainAnimationId));
  EXPECT_EQ(Shown(), FrameColor(0) & 0xFFFFFF);
  Tick(*label, kMainAnimationId, 5);
  EXPECT_EQ(Shown(), FrameColor(5) & 0xFFFFFF) << "frame 5: column 1 of row 1";
  // 5 + 3 = 8 ticks complete the cycle. The finish notification comes once per cycle, even though
  // the loop keeps the animation running.
  Tick(*label, kMainAnimationId, 3);
  EXPECT_EQ(Shown(), FrameColor(0) & 0xFFFFFF) << "the loop starts again";
  EXPECT_EQ(window_->Count(u"animatiofinish"), 1);
}

TEST_F(AniLabels, AStripImageGivenBeforeTheFrameCountDoesNotStartByItself) {
  Build(std::u16string(kSlow) + u"ani_image=\"" + grid_ + u"\" ani_framecount=\"8\" ani_framesize=\"32,32\"");
  CUIAniLabel* label = Label();
  EXPECT_FALSE(label->IsAnimationRunning(kMainAnimationId));
  EXPECT_EQ(Shown(), 0u);
  // By now the count and size are set, so a start by hand succeeds, and frame 0 shows without
  // waiting for a tick.
  EXPECT_TRUE(label->Play());
  EXPECT_EQ(Shown(), FrameColor(0) & 0xFFFFFF);
}

TEST_F(AniLabels, HidingPausesTheAnimationAndShowingResumesIt) {
  Build(std::u16string(kSlow) + u"ani_framecount=\"8\" ani_framesize=\"32,32\" ani_image=\"" + grid_ + u"\"");
  CUIAniLabel* label = Label();
  Tick(*label, kMainAnimationId, 2);
  label->SetVisible(false);
  EXPECT_TRUE(label->IsAnimationPaused(kMainAnimationId));
  // These ticks reach a paused label and must be lost, not saved up: the frame stays 2 and the
  // single tick after showing leads to 3.
  Tick(*label, kMainAnimationId, 3);
  label->SetVisible(true);
  EXPECT_FALSE(label->IsAnimationPaused(kMainAnimationId));
  EXPECT_EQ(label->GetCurrentFrame(kMainAnimationId), 2);
  Tick(*label, kMainAnimationId);
  EXPECT_EQ(Shown(), FrameColor(3) & 0xFFFFFF);

  // Hidden with its container, likewise.
  CUIControl* root = window_->GetPaintManager().FindControl(u"root");
  // The label's own SetVisible is not called here, so the pause has to follow the visibility of
  // its container too.
  root->SetVisible(false);
  EXPECT_TRUE(label->IsAnimationPaused(kMainAnimationId));
  root->SetVisible(true);
  EXPECT_FALSE(label->IsAnimationPaused(kMainAnimationId));

  // A pause of the application's own outlasts hiding and showing.
  EXPECT_TRUE(label->Pause());
  // Showing may lift only the pause that hiding made. If both shared one flag, the label would run
  // again here against the application's wish.
  label->SetVisible(false);
  label->SetVisible(true);
  EXPECT_TRUE(label->IsAnimationPaused(kMainAnimationId));
  EXPECT_TRUE(label->Resume());
  EXPECT_FALSE(label->Resume()) << "not paused any more";
}

TEST_F(AniLabels, StripsThatCannotGiveAFrameDrawNothing) {
  struct Case {
    const char* what;
    std::u16string attributes;
  };
  // The grid is 128 wide, so a frame 200 wide has no column to come from; the other two lack a
  // size or an image.
  const Case cases[] = {
      {"a frame wider than the image", u"ani_framesize=\"200,32\" ani_image=\"" + grid_ + u"\""},
      {"no frame size", u"ani_image=\"" + grid_ + u"\""},
      {"an unknown image", u"ani_framesize=\"32,32\" ani_image=\"missing-strip.png\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(std::u16string(kSlow) + u"ani_framecount=\"8\" " + c.attributes);
    // The count and period are enough to run the animation. What cannot be had is the picture, so
    // ticks are taken and the background stays.
    ASSERT_TRUE(Label()->IsAnimationRunning(kMainAnimationId));
    Tick(*Label(), kMainAnimationId, 5);
    EXPECT_EQ(Shown(), 0u);
  }
}

TEST_F(AniLabels, AStripWithoutLoopEndsWithItsNotification) {
  Build(std::u16string(kSlow) + u"ani_frameloop=\"false\" ani_framecount=\"2\" ani_framesize=\"32,32\" ani_image=\"" +
        grid_ + u"\"");
  // With two frames the first tick leads from frame 0 to 1, and the second ends the strip.
  Tick(*Label(), kMainAnimationId, 2);
  EXPECT_FALSE(Label()->IsAnimationRunning(kMainAnimationId));
  using Params = std::vector<std::pair<platform::WPARAM, platform::LPARAM>>;
  // One pair proves that the end is told once; wParam carries the animation's id and lParam is 0.
  EXPECT_EQ(window_->Params(u"animatiofinish"), (Params{{kMainAnimationId, 0}}));
  EXPECT_EQ(Shown(), 0u) << "no frame once the strip has ended";
}

TEST_F(AniLabels, ChangedCountAndPeriodReachTheRunningAnimation) {
  Build(std::u16string(kSlow) + u"ani_framecount=\"8\" ani_framesize=\"32,32\" ani_image=\"" + grid_ + u"\"");
  CUIAniLabel* label = Label();
  Tick(*label, kMainAnimationId, 3);
  // Frame 3 does not exist in a strip of two, whose last index is 1, so the current frame is held
  // there.
  label->SetAniFrameCount(2);
  EXPECT_EQ(label->GetCurrentFrame(kMainAnimationId), 1);
  label->SetAniFrameElapse(20);
  EXPECT_EQ(label->GetStrip().elapse, 20);
  // Here the real timer ticks. With the old period of 600000 ms the wait would fail, and since the
  // strip loops, more than one finish may arrive.
  EXPECT_TRUE(wintest::PumpUntil([&] { return window_->Count(u"animatiofinish") >= 1; })) << "the new period runs";
}

TEST_F(AniLabels, ACloneCopiesTheStripButNotTheAnimation) {
  // Width and height differ so that a clone that swaps them is noticed.
  Build(u"ani_autoplay=\"false\" ani_frameloop=\"false\" ani_frameelapse=\"45\" ani_framecount=\"8\" "
        u"ani_framesize=\"32,16\" ani_image=\"" + grid_ + u"\"");
  CUIAniLabel* label = Label();
  EXPECT_FALSE(label->IsAnimationRunning(kMainAnimationId)) << "autoplay is off";
  // The caller owns what Clone returns. The copy belongs to no window, so it is freed here.
  std::unique_ptr<CUIControl> copy(label->Clone());
  auto* clone = static_cast<CUIAniLabel*>(copy->GetInterface(u"AniLabel"));
  ASSERT_NE(clone, nullptr);
  EXPECT_FALSE(clone->IsAutoPlay());
  EXPECT_EQ(clone->GetStrip().image, grid_);
  EXPECT_FALSE(clone->GetStrip().loop);
  EXPECT_EQ(clone->GetStrip().elapse, 45);
  EXPECT_EQ(clone->GetStrip().frames, 8);
  EXPECT_EQ(clone->GetStrip().frameSize.cx, 32);
  EXPECT_EQ(clone->GetStrip().frameSize.cy, 16);
  EXPECT_FALSE(clone->IsAnimationRunning(kMainAnimationId));
}

}  // namespace
