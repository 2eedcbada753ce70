// Frame animations: frames, cycles and callbacks per tick, reverse and loop, refused starts,
// stopping one or all, pausing, callbacks that stop what calls them, and the real timer.
#include "ui/controls/animation.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui_animation/ani_window.h"
#include "ui/core/container.h"
#include "ui/core/control.h"

namespace {

using namespace norui;
using anitest::Tick;
using Log = std::vector<std::string>;

// A control with an animation that logs its callbacks as "start 7 first", "step 7 2/4", "stop 7".
class Animated : public CUIControl, public CUIAnimation {
 public:
  // CUIControl is the first base and so is already constructed when its pointer goes to
  // CUIAnimation as the owner of the timers.
  Animated() : CUIAnimation(this) {}
  void DoEvent(UIEvent& event) override {
    const int id = static_cast<int>(event.wParam);
    // The check keeps a late tick, or one of another timer, from reaching an animation that is
    // gone. The control still gets each event afterwards.
    if (event.kind == EventTimer && IsAnimationRunning(id)) OnAnimationElapse(id);
    CUIControl::DoEvent(event);
  }
  void OnAnimationStart(int id, bool first) override {
    log.push_back("start " + std::to_string(id) + (first ? " first" : " again"));
  }
  void OnAnimationStep(int id, int frames, int frame) override {
    // The entry is written before the hook runs, so a hook that stops the animation does not lose
    // the step that called it.
    log.push_back("step " + std::to_string(id) + " " + std::to_string(frame) + "/" + std::to_string(frames));
    if (onStep) onStep(id);
  }
  void OnAnimationStop(int id) override {
    log.push_back("stop " + std::to_string(id));
    if (onStop) onStop(id);
  }

  Log log;
  std::function<void(int)> onStep;
  std::function<void(int)> onStop;
};

// The control is put into a real window because a start needs a timer, and a control without a
// window is refused one.
class Animations : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<anitest::AniWindow>(u"<Window size=\"200,100\"><Container name=\"root\" /></Window>");
    window_->CreateHidden();
    window_->ShowAndPaint();
    auto* root = static_cast<IUIContainer*>(window_->GetPaintManager().FindControl(u"root")->GetInterface(u"IContainer"));
    animated_ = new Animated();
    ASSERT_TRUE(root->Add(animated_));
  }
  // The frames shown (GetCurrentFrame) after each of n ticks.
  std::vector<int> Shown(int id, int n) {
    std::vector<int> frames;
    for (int i = 0; i < n; ++i) {
      // A tick delivers the current frame and then moves on, so the frame read here is the next
      // one: after the first tick the log says "step 7 0/4" while GetCurrentFrame gives 1.
      Tick(*animated_, id);
      frames.push_back(animated_->GetCurrentFrame(id));
    }
    return frames;
  }

  std::unique_ptr<anitest::AniWindow> window_;
  Animated* animated_ = nullptr;
};

TEST_F(Animations, AnAnimationDeliversItsFramesOnePerTickBetweenStartAndStop) {
  struct Case {
    bool reverse;
    Log log;
    std::vector<int> shown;  // at the start and after each tick but the last
  };
  const Case cases[] = {
      {false, {"start 7 first", "step 7 0/4", "step 7 1/4", "step 7 2/4", "step 7 3/4", "stop 7"}, {0, 1, 2, 3}},
      {true, {"start 7 first", "step 7 3/4", "step 7 2/4", "step 7 1/4", "step 7 0/4", "stop 7"}, {3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    animated_->log.clear();
    ASSERT_TRUE(animated_->StartAnimation(7, 50, 4, false, c.reverse));
    EXPECT_TRUE(animated_->log.empty()) << "the first frame comes one period after the start";
    std::vector<int> shown{animated_->GetCurrentFrame(7)};
    // Three ticks add the frames 1, 2, 3, or 2, 1, 0 in reverse, to the one at the start. The
    // fourth tick delivers the last frame and the stop together, so no frame is left to read and
    // the result is -1.
    for (int frame : Shown(7, 3)) shown.push_back(frame);
    Tick(*animated_, 7);
    EXPECT_EQ(animated_->log, c.log) << "reverse " << c.reverse;
    EXPECT_EQ(shown, c.shown) << "reverse " << c.reverse;
    EXPECT_FALSE(animated_->IsAnimationRunning(7));
    EXPECT_EQ(animated_->GetCurrentFrame(7), -1);
    Tick(*animated_, 7);
    EXPECT_EQ(animated_->log.size(), c.log.size()) << "a tick after the end delivers nothing";
  }
}

TEST_F(Animations, ALoopStartsTheNextCycleAfterTheStopOfTheLastOne) {
  ASSERT_TRUE(animated_->StartAnimation(7, 50, 4, true, false));
  // Four ticks complete the first cycle, its stop included. The fifth logs the new start and step
  // 0 and leaves frame 1 current.
  Tick(*animated_, 7, 5);
  const Log expected{"start 7 first", "step 7 0/4", "step 7 1/4", "step 7 2/4", "step 7 3/4",
                     "stop 7",        "start 7 again", "step 7 0/4"};
  EXPECT_EQ(animated_->log, expected);
  EXPECT_TRUE(animated_->IsAnimationRunning(7));
  EXPECT_EQ(animated_->GetCurrentFrame(7), 1);
}

TEST_F(Animations, StartsThatCannotRunAreRefused) {
  ASSERT_TRUE(animated_->StartAnimation(7, 50, 4, false, false));
  Tick(*animated_, 7);
  // A refusal must leave the running record alone. One tick before and three after it give a
  // start, four steps and a stop, six entries, which a switch to two looping frames would not.
  EXPECT_FALSE(animated_->StartAnimation(7, 10, 2, true, true)) << "a running id";
  Tick(*animated_, 7, 3);
  EXPECT_EQ(animated_->log.back(), "stop 7") << "the running one kept its four frames";
  EXPECT_EQ(animated_->log.size(), 6u);

  // Ids must be positive, since StopAnimation takes 0 to mean every animation; period and count
  // must be at least 1.
  EXPECT_FALSE(animated_->StartAnimation(0, 50, 4, false, false));
  EXPECT_FALSE(animated_->StartAnimation(-3, 50, 4, false, false));
  EXPECT_FALSE(animated_->StartAnimation(8, 0, 4, false, false));
  EXPECT_FALSE(animated_->StartAnimation(8, 50, 0, false, false));
  for (int id : {0, -3, 8}) EXPECT_FALSE(animated_->IsAnimationRunning(id));
  Animated detached;  // no window, so no timer
  EXPECT_FALSE(detached.StartAnimation(7, 50, 4, false, false));
  EXPECT_FALSE(detached.IsAnimationRunning(7));
}

TEST_F(Animations, StoppingOneCallsItsStopAndStoppingAllCallsNothing) {
  ASSERT_TRUE(animated_->StartAnimation(7, 50, 4, false, false));
  ASSERT_TRUE(animated_->StartAnimation(8, 50, 4, true, false));
  ASSERT_TRUE(animated_->StartAnimation(9, 50, 4, false, false));
  animated_->StopAnimation(8);
  // No tick has come yet, so there is a stop without a start: the start callback belongs to the
  // first tick.
  EXPECT_EQ(animated_->log, Log{"stop 8"});
  EXPECT_FALSE(animated_->IsAnimationRunning(8));
  animated_->StopAnimation(8);
  EXPECT_EQ(animated_->log.size(), 1u) << "nothing left to stop";
  // Id 0 ends 7 and 9 without their stop callbacks, so the log keeps its one entry.
  animated_->StopAnimation(0);
  EXPECT_EQ(animated_->log.size(), 1u);
  EXPECT_FALSE(animated_->IsAnimationRunning(7));
  EXPECT_FALSE(animated_->IsAnimationRunning(9));
  // The timers went with them: the ids start again.
  EXPECT_TRUE(animated_->StartAnimation(7, 50, 4, false, false));
  EXPECT_TRUE(animated_->StartAnimation(8, 50, 4, false, false));
}

TEST_F(Animations, APausedAnimationKeepsItsFrameAndResumesWithTheNextOne) {
  ASSERT_TRUE(animated_->StartAnimation(7, 50, 4, false, false));
  Tick(*animated_, 7, 2);
  animated_->PauseAnimation(7);
  EXPECT_TRUE(animated_->IsAnimationPaused(7));
  // Steps 0 and 1 are delivered and frame 2 is due. Ticks during the pause are dropped, so frame 2
  // is still the next one after resuming.
  Tick(*animated_, 7, 3);
  EXPECT_EQ(animated_->GetCurrentFrame(7), 2);
  EXPECT_EQ(animated_->log.back(), "step 7 1/4");
  animated_->ResumeAnimation(7);
  EXPECT_FALSE(animated_->IsAnimationPaused(7));
  Tick(*animated_, 7);
  EXPECT_EQ(animated_->log.back(), "step 7 2/4");
  EXPECT_FALSE(animated_->IsAnimationPaused(99));
}

TEST_F(Animations, FrameCountAndPeriodChangeOnlyARunningAnimation) {
  EXPECT_EQ(animated_->GetCurrentFrame(7), -1);
  EXPECT_FALSE(animated_->SetFrameCount(7, 3));
  EXPECT_FALSE(animated_->SetAnimationElapse(7, 20));
  ASSERT_TRUE(animated_->StartAnimation(7, 50, 4, false, false));
  // A count or period of 0 is refused even for a running id, and the animation goes on unchanged.
  EXPECT_FALSE(animated_->SetFrameCount(7, 0));
  EXPECT_FALSE(animated_->SetAnimationElapse(7, 0));
  EXPECT_TRUE(animated_->SetAnimationElapse(7, 20));
  Tick(*animated_, 7, 3);
  // Three ticks made frame 3 current. Two frames allow indexes 0 and 1, so it is cut to 1, and the
  // next tick delivers that frame and ends the cycle.
  EXPECT_TRUE(animated_->SetFrameCount(7, 2));
  EXPECT_EQ(animated_->GetCurrentFrame(7), 1) << "held at the last frame of the shorter cycle";
  Tick(*animated_, 7);
  EXPECT_EQ(animated_->log.back(), "stop 7");
  EXPECT_FALSE(animated_->IsAnimationRunning(7));
}

// A stop callback may stop or restart the animation that calls it, and a step callback may stop
// every animation, without the tick going on with a record that is gone.
TEST_F(Animations, CallbacksMayStopOrRestartTheAnimationThatCallsThem) {
  int restarts = 0;
  animated_->onStop = [&](int id) {
    // The record must be gone before the stop callback runs. Then this call finds nothing to stop;
    // otherwise it would call the same callback again without end.
    animated_->StopAnimation(id);
    if (restarts++ == 0) {
      // The counter lets only the first stop restart. Two frames instead of four show in the log
      // below that the new record is the one running.
      EXPECT_TRUE(animated_->StartAnimation(id, 50, 2, false, false));
    }
  };
  ASSERT_TRUE(animated_->StartAnimation(7, 50, 4, true, false));
  animated_->StopAnimation(7);
  EXPECT_EQ(animated_->log, Log{"stop 7"});
  EXPECT_TRUE(animated_->IsAnimationRunning(7)) << "restarted from its own stop";

  animated_->onStop = nullptr;
  // This stops everything in the middle of a tick. Stopping all is silent, so the log must end
  // with the step, and the tick must not advance the removed record.
  animated_->onStep = [&](int) { animated_->StopAnimation(0); };
  animated_->log.clear();
  Tick(*animated_, 7);
  EXPECT_EQ(animated_->log, (Log{"start 7 first", "step 7 0/2"}));
  EXPECT_FALSE(animated_->IsAnimationRunning(7));
}

TEST_F(Animations, TheOwnersTimerDrivesTheFrames) {
  // Three frames of 20 ms each, driven by the window's timer through DoEvent, must leave the same
  // log as ticks by hand.
  ASSERT_TRUE(animated_->StartAnimation(7, 20, 3, false, false));
  EXPECT_TRUE(wintest::PumpUntil([&] { return !animated_->IsAnimationRunning(7); }));
  const Log expected{"start 7 first", "step 7 0/3", "step 7 1/3", "step 7 2/3", "stop 7"};
  EXPECT_EQ(animated_->log, expected);
}

}  // namespace
