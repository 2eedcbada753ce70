// The control base at work in a window: positioning and invalidation, search, events, delegates,
// the transition effect and the order of destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui_controls/harness.h"
#include "ui/builder/builder.h"
#include "ui/core/container.h"
#include "ui/core/control.h"

namespace {

using namespace norui;
using platform::RECT;

// A root container with one child, attached to a window.
class ControlInWindow : public ::testing::Test {
 protected:
  // The child joins the root before the root is attached, so the manager receives a complete tree.
  // The recorder is registered before the tests send anything, and the root covers 200 x 100 in
  // every test that does not place it again.
  void SetUp() override {
    root_ = new CUIContainer();
    child_ = new CUIControl();
    static_cast<IUIContainer*>(root_)->Add(child_);
    window_.manager().AttachDialog(root_);
    window_.manager().AddNotifier(&recorder_);
    root_->SetPos(RECT{0, 0, 200, 100});
    // Takes the area left by the first placement, so that each test sees only what its own calls
    // invalidate.
    window_.TakeUpdateRect();
  }

  ctltest::TestWindow window_;
  ctltest::Recorder recorder_;
  CUIContainer* root_ = nullptr;
  CUIControl* child_ = nullptr;
};

// Each result also depends on the step before it, because the old rectangle is part of the union.
// Moving from 10,10,30,30 to 50,20,90,40 gives 10,10,90,40, which includes the gap between the two
// places.
TEST_F(ControlInWindow, SetPosInvalidatesTheUnionOfOldAndNewClippedToTheParent) {
  child_->SetPos(RECT{10, 10, 30, 30});
  window_.TakeUpdateRect();
  child_->SetPos(RECT{50, 20, 90, 40});
  EXPECT_EQ(ctltest::Text(window_.TakeUpdateRect()), "10,10,90,40");
  // The union with the old place is 50,20,260,150, and the parent's 200 x 100 cuts it to
  // 50,20,200,100.
  child_->SetPos(RECT{180, 90, 260, 150});  // sticks out of the parent: clipped
  EXPECT_EQ(ctltest::Text(window_.TakeUpdateRect()), "50,20,200,100");
  child_->SetPos(RECT{300, 300, 310, 310});
  // The control left a place that still touched the parent at 180,90, so this move has an area of
  // its own. It is dropped here to let the next check start from nothing.
  window_.TakeUpdateRect();
  child_->SetPos(RECT{400, 400, 410, 410});  // wholly outside: nothing
  EXPECT_EQ(ctltest::Text(window_.TakeUpdateRect()), "0,0,0,0");
}

// The comparison is of width and height, not of position: moving a 10 x 10 control from 0,0 to 5,5
// reports no change.
TEST_F(ControlInWindow, SizeChangedOnlyWhenTheSizeChangesOrARemeasureIsForced) {
  child_->SetPos(RECT{0, 0, 10, 10});
  EXPECT_TRUE(child_->IsSizeChanged());
  child_->SetPos(RECT{5, 5, 15, 15});
  EXPECT_FALSE(child_->IsSizeChanged());
  child_->NeedUpdateRemeasure();
  EXPECT_TRUE(child_->IsUpdateNeeded());
  // The rectangle is the same as before, so only the forced remeasure can make the size count as
  // changed. The same call also clears the pending update.
  child_->SetPos(RECT{5, 5, 15, 15});
  EXPECT_TRUE(child_->IsSizeChanged());
  EXPECT_FALSE(child_->IsUpdateNeeded());
}

TEST_F(ControlInWindow, InvalidateIsClippedToVisibleAncestorsAndSkippedWhenHidden) {
  // The control reaches 60 pixels past the right edge and 20 past the bottom edge of the root, so
  // only 150,50,200,100 can be invalidated.
  child_->SetPos(RECT{150, 50, 260, 120});
  window_.TakeUpdateRect();
  child_->Invalidate();
  EXPECT_EQ(ctltest::Text(window_.TakeUpdateRect()), "150,50,200,100");
  child_->SetVisible(false);
  // Discards whatever hiding the control left to be painted; the check below is about Invalidate
  // alone.
  window_.TakeUpdateRect();
  child_->Invalidate();
  EXPECT_EQ(ctltest::Text(window_.TakeUpdateRect()), "0,0,0,0");
}

TEST_F(ControlInWindow, SettingTheSameTextTwiceDoesNotRepaint) {
  child_->SetPos(RECT{10, 10, 20, 20});
  child_->SetText(u"a");
  // The first text may repaint. Its area is taken here so that the second, equal text is measured
  // by itself.
  window_.TakeUpdateRect();
  child_->SetText(u"a");
  EXPECT_EQ(ctltest::Text(window_.TakeUpdateRect()), "0,0,0,0");
  child_->SetText(u"b");
  EXPECT_EQ(ctltest::Text(window_.TakeUpdateRect()), "10,10,20,20");
}

// A change of size concerns whoever places the control. For a laid out child that is the parent,
// and the need travels up to the window; for a floating child it stays with the child. SetPos on
// the root clears the root's flag between the steps.
TEST_F(ControlInWindow, UpdateFlagsReachTheParentAndTheWindow) {
  root_->SetPos(RECT{0, 0, 200, 100});
  EXPECT_FALSE(root_->IsUpdateNeeded());
  child_->SetFixedWidth(40);  // placed by its parent's layout
  EXPECT_TRUE(root_->IsUpdateNeeded());
  EXPECT_TRUE(window_.manager().IsUpdateNeeded());
  root_->SetPos(RECT{0, 0, 200, 100});
  EXPECT_FALSE(root_->IsUpdateNeeded());
  child_->SetFloat(true);
  // Clears what switching to floating may have flagged, so that the last check sees only the
  // effect of SetFixedXY.
  root_->SetPos(RECT{0, 0, 200, 100});
  child_->SetFixedXY(3, 4);  // a floating control places itself
  EXPECT_TRUE(child_->IsUpdateNeeded());
  EXPECT_FALSE(root_->IsUpdateNeeded());
}

// The point 20,20 lies in both controls and the child wins, 100,20 lies in the root alone, and
// 300,20 is outside the root's width of 200. A child that does not take the mouse lets the search
// fall back to the root behind it.
TEST_F(ControlInWindow, HitTestSearchSkipsControlsWithoutMouse) {
  child_->SetPos(RECT{10, 10, 50, 50});
  EXPECT_EQ(window_.manager().FindControl(platform::POINT{20, 20}), child_);
  EXPECT_EQ(window_.manager().FindControl(platform::POINT{100, 20}), root_);
  EXPECT_EQ(window_.manager().FindControl(platform::POINT{300, 20}), nullptr);
  EXPECT_TRUE(child_->IsPointWithin(platform::POINT{20, 20}));
  EXPECT_FALSE(root_->IsPointWithin(platform::POINT{300, 20}));
  child_->SetMouseEnabled(false);
  EXPECT_EQ(window_.manager().FindControl(platform::POINT{20, 20}), root_);
  root_->SetMouseChildEnabled(false);
  // With the child's own switch on again, the root's switch for children is the only thing left
  // that can hide the child from the search.
  child_->SetMouseEnabled(true);
  EXPECT_EQ(window_.manager().FindControl(platform::POINT{20, 20}), root_);
}

// Returning null means "not found", so the search goes on and the vector in data ends up with each
// control that passed the filter, in the order of the visit.
CUIControl* Collect(CUIControl* control, void* data) {
  static_cast<std::vector<CUIControl*>*>(data)->push_back(control);
  return nullptr;
}

// Without order flags the children come first, in the order they were added, and the container
// last. FindMeFirst moves the container to the front, and FindTopFirst reverses the children.
TEST_F(ControlInWindow, SearchFlagsFilterAndOrder) {
  auto* second = new CUIControl();
  auto* hidden = new CUIControl();
  auto* disabled = new CUIControl();
  root_->Add(second);
  root_->Add(hidden);
  root_->Add(disabled);
  hidden->SetVisible(false);
  disabled->SetEnabled(false);
  std::vector<CUIControl*> seen;
  root_->FindControl(Collect, &seen, FindAll);
  EXPECT_EQ(seen, (std::vector<CUIControl*>{child_, second, hidden, disabled, root_}));
  seen.clear();
  root_->FindControl(Collect, &seen, FindVisible | FindEnabled | FindMeFirst);
  EXPECT_EQ(seen, (std::vector<CUIControl*>{root_, child_, second}));
  seen.clear();
  // FindEnabled is not given here, so the disabled control is found again, while the hidden one is
  // still left out.
  root_->FindControl(Collect, &seen, FindVisible | FindTopFirst);
  EXPECT_EQ(seen, (std::vector<CUIControl*>{disabled, second, child_, root_}));
}

// Adding an equal delegate a second time changes nothing, so First runs once per Raise. A source
// without delegates returns true, just as one does whose delegates all accept.
TEST(EventSource, DelegatesAreKeptOnceAndRaisedUntilOneRefuses) {
  struct Counter {
    std::vector<int> calls;
    bool First(void*) {
      calls.push_back(1);
      return true;
    }
    bool Refuse(void*) {
      calls.push_back(2);
      return false;
    }
    bool Third(void*) {
      calls.push_back(3);
      return true;
    }
  } counter;
  UIEventSource source;
  EXPECT_TRUE(source.Raise(nullptr));
  source += MakeDelegate(&counter, &Counter::First);
  source += MakeDelegate(&counter, &Counter::First);
  source += MakeDelegate(&counter, &Counter::Third);
  EXPECT_TRUE(source.Raise(nullptr));
  EXPECT_EQ(counter.calls, (std::vector<int>{1, 3}));
  counter.calls.clear();
  // Third is taken out and added again to stand behind Refuse. If the refusal did not end the
  // round, a 3 would follow in the list of calls.
  source -= MakeDelegate(&counter, &Counter::Third);
  source += MakeDelegate(&counter, &Counter::Refuse);
  source += MakeDelegate(&counter, &Counter::Third);
  EXPECT_FALSE(source.Raise(nullptr));
  EXPECT_EQ(counter.calls, (std::vector<int>{1, 2}));
}

TEST_F(ControlInWindow, BaseEventsSendTheirNotificationsAndPassTheRestToTheParent) {
  std::vector<int> kinds;
  struct Watch {
    std::vector<int>* kinds;
    bool OnEvent(void* param) {
      kinds->push_back(static_cast<UIEvent*>(param)->kind);
      return true;
    }
  } watch{&kinds};
  // The watch on the root records every event that the root's own delegates see, so its empty list
  // further down also covers the hover, menu, focus and timer events sent to the child.
  root_->OnEvent += MakeDelegate(&watch, &Watch::OnEvent);

  UIEvent hover;
  hover.kind = EventMouseHover;
  child_->Event(hover);
  EXPECT_EQ(recorder_.Count(u"mousehover"), 1);

  UIEvent menu;
  menu.kind = EventContextMenu;
  menu.wParam = 5;
  menu.lParam = 6;
  child_->Event(menu);  // not used: goes to the parent
  EXPECT_EQ(recorder_.Count(u"menu"), 0);
  child_->SetContextMenuUsed(true);
  child_->Event(menu);
  // This must be an ASSERT: the lines below read the last recorded notification, which has to
  // exist and be the menu's.
  ASSERT_EQ(recorder_.Count(u"menu"), 1);
  EXPECT_EQ(recorder_.seen.back().wParam, 5u);
  EXPECT_EQ(recorder_.seen.back().lParam, 6);
  EXPECT_EQ(recorder_.seen.back().sender, child_);

  UIEvent focus;
  focus.kind = EventSetFocus;
  child_->Event(focus);
  EXPECT_TRUE(child_->IsFocused());

  UIEvent timer;
  timer.kind = EventTimer;
  timer.wParam = 3;
  timer.lParam = 9;
  child_->SetEnabled(false);  // timers are handled by disabled controls too
  child_->Event(timer);
  ASSERT_EQ(recorder_.Count(u"timer"), 1);
  EXPECT_EQ(recorder_.seen.back().wParam, 3u);
  EXPECT_EQ(recorder_.seen.back().lParam, 9);

  UIEvent key;
  key.kind = EventKeyDown;
  child_->Event(key);  // handed to the parent's DoEvent, which the parent's delegates do not see
  EXPECT_TRUE(kinds.empty());
  // Event raises the delegates before the control handles the event, unlike the direct DoEvent
  // call a child makes, so now the watch sees the key.
  root_->Event(key);
  EXPECT_EQ(kinds, (std::vector<int>{EventKeyDown}));
}

// The same hover event sends "mousehover" when no delegate is in the way, so a count of 0 shows
// that the refusal came before the control's own handling.
TEST_F(ControlInWindow, AnEventDelegateThatRefusesStopsTheControl) {
  child_->OnEvent += MakeDelegate([](void*) { return false; });
  UIEvent hover;
  hover.kind = EventMouseHover;
  child_->Event(hover);
  EXPECT_EQ(recorder_.Count(u"mousehover"), 0);
}

TEST_F(ControlInWindow, HidingTheFocusedControlClearsTheWindowsFocus) {
  child_->SetPos(RECT{0, 0, 10, 10});
  child_->SetFocus();
  EXPECT_EQ(window_.manager().GetFocus(), child_);
  EXPECT_TRUE(child_->IsFocused());
  EXPECT_EQ(recorder_.Count(u"setfocus"), 1);
  // Hiding has to give up the focus as well, or the window would go on naming a control that
  // nobody can see. The loss is announced by exactly one "killfocus".
  child_->SetVisible(false);
  EXPECT_EQ(window_.manager().GetFocus(), nullptr);
  EXPECT_FALSE(child_->IsFocused());
  EXPECT_EQ(recorder_.Count(u"killfocus"), 1);
  child_->SetFocus();  // invisible controls take no focus
  EXPECT_EQ(window_.manager().GetFocus(), nullptr);
}

// The effect timer's real id: the one the window handed out for the control's timer 26.
UIEvent EffectTick() {
  UIEvent tick;
  tick.kind = EventTimer;
  tick.wParam = kEffectTimerId;
  return tick;
}

TEST_F(ControlInWindow, EffectStepsTowardsItsTargetAndStopsItsTimer) {
  child_->SetPos(RECT{0, 0, 40, 20});
  // The duration of 100 is covered in ten ticks. The test sends them by hand instead of waiting
  // for the timer, so the result does not depend on the clock.
  child_->StartEffect(1, 100, 0, true);
  int kind = 0;
  ASSERT_TRUE(child_->GetEffect(&kind));
  EXPECT_EQ(kind, 1);
  // The effect's timer runs: starting it again is refused.
  EXPECT_FALSE(window_.manager().SetTimer(child_, kEffectTimerId, 10));
  for (int i = 0; i < 9; ++i) {
    UIEvent tick = EffectTick();
    child_->Event(tick);
  }
  // 9 steps of 25.5 are still short of 255: the timer runs.
  EXPECT_FALSE(window_.manager().SetTimer(child_, kEffectTimerId, 10));
  UIEvent tick = EffectTick();
  child_->Event(tick);
  // The tenth reaches the target: the timer is killed, so it could be started again; the effect
  // itself stays running until the next paint.
  EXPECT_TRUE(child_->GetEffect(nullptr));
  EXPECT_TRUE(window_.manager().SetTimer(child_, kEffectTimerId, 10));
  // Ticks of the effect timer are also announced as ordinary "timer" notifications: nine from the
  // loop and one after it.
  EXPECT_EQ(recorder_.Count(u"timer"), 10);
  EXPECT_EQ(recorder_.Count(u"effectfinish"), 0);
  // Stopping is what sends "effectfinish", with the kind given to StartEffect, here 1, in wParam.
  // Reaching the target had not sent it.
  child_->StopEffect(true, true);
  EXPECT_FALSE(child_->GetEffect(nullptr));
  ASSERT_EQ(recorder_.Count(u"effectfinish"), 1);
  EXPECT_EQ(recorder_.seen.back().wParam, 1u);
  child_->StopEffect(true, true);  // nothing running: nothing sent
  EXPECT_EQ(recorder_.Count(u"effectfinish"), 1);
}

TEST_F(ControlInWindow, AnEffectWithoutSizeOrDurationDoesNotStart) {
  child_->SetPos(RECT{0, 0, 0, 20});
  child_->StartEffect(1, 100, 0, true);
  EXPECT_FALSE(child_->GetEffect(nullptr));
  // The control now has a size, so the duration of 0 is the only reason left for the refusal.
  child_->SetPos(RECT{0, 0, 20, 20});
  child_->StartEffect(3, 0, 0, true);
  EXPECT_FALSE(child_->GetEffect(nullptr));
  EXPECT_TRUE(window_.manager().SetTimer(child_, kEffectTimerId, 10));  // no timer was left running
  EXPECT_EQ(recorder_.Count(u"effectfinish"), 0);
}

TEST_F(ControlInWindow, DestroyingARunningEffectSendsEffectFinishOnceBeforeOnDestroy) {
  child_->SetPos(RECT{0, 0, 40, 20});
  child_->StartEffect(2, 300, 0, true);
  // How many "effectfinish" had been sent when on-destroy ran.
  std::vector<int> finishedBefore;
  // Notes the count of "effectfinish" at the moment on-destroy runs, since the order of the two
  // could not be told from the totals afterwards.
  struct Watch {
    std::vector<int>* finishedBefore;
    ctltest::Recorder* recorder;
    bool OnDestroy(void*) {
      finishedBefore->push_back(recorder->Count(u"effectfinish"));
      return true;
    }
  } watch{&finishedBefore, &recorder_};
  child_->OnDestroy += MakeDelegate(&watch, &Watch::OnDestroy);
  // Without the delay the child is destroyed inside Remove, so the checks can follow at once. They
  // read only the recorder, the local list and the root, because child_ no longer points to a
  // control.
  root_->SetDelayedDestroy(false);
  ASSERT_TRUE(root_->Remove(child_));
  EXPECT_EQ(recorder_.Count(u"effectfinish"), 1);
  EXPECT_EQ(finishedBefore, (std::vector<int>{1}));
  EXPECT_EQ(root_->GetCount(), 0);
}

}  // namespace
