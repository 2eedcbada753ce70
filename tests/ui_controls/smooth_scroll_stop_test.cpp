// The smoothed wheel ends with its bar: a vertical bar that hides (the content shrank) or is
// disabled during a smooth scroll stops the container's timer instead of leaving it ticking.
#include <gtest/gtest.h>

#include <functional>

#include "tests/ui_controls/harness.h"
#include "ui/core/container.h"
#include "ui/core/paint_manager.h"
#include "ui/core/scroll_bar.h"

namespace {

using namespace norui;
using platform::RECT;

constexpr int kSmoothTimer = 24;

// A 100 × 100 vertical layout with a vertical bar and three children of 60 pixels, so the bar
// shows, in a window of its own with a notification recorder.
struct ScrollingBox {
  ScrollingBox() {
    ctltest::UseShippedSkin();
    box = new CUIVerticalLayout();
    box->EnableScrollBar(true, false);
    window.manager().AttachDialog(box);
    window.manager().AddNotifier(&recorder);
    for (int i = 0; i < 3; ++i) {
      auto* child = new CUIControl();
      child->SetFixedHeight(60);
      box->Add(child);
    }
    box->SetPos(RECT{0, 0, 100, 100});
  }
  ~ScrollingBox() { window.manager().RemoveNotifier(&recorder); }

  void Send(int kind, platform::WPARAM wParam) {
    UIEvent event;
    event.kind = kind;
    event.sender = box;
    event.wParam = wParam;
    box->Event(event);
  }
  // Leaves one child, which fits: the bar hides at the layout.
  void Shrink() {
    box->RemoveAt(2);
    box->RemoveAt(1);
    box->SetPos(RECT{0, 0, 100, 100});
  }

  ctltest::TestWindow window{200, 200};
  ctltest::Recorder recorder;
  CUIVerticalLayout* box = nullptr;
};

TEST(SmoothScrollStop, ABarThatHidesOrIsDisabledMidScrollStopsTheTimer) {
  struct Case {
    const char* what;
    std::function<void(ScrollingBox&)> change;
  };
  const Case cases[] = {
      {"content shrank", [](ScrollingBox& s) { s.Shrink(); }},
      {"bar disabled", [](ScrollingBox& s) { s.box->GetVerticalScrollBar()->SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScrollingBox s;
    s.Send(EventScrollWheel, 1);  // starts the smoothing
    s.Send(EventTimer, kSmoothTimer);
    ASSERT_GT(s.box->GetScrollPos().cy, 0);  // it moves
    c.change(s);
    s.recorder.seen.clear();
    // A tick that was already on its way ends the scroll without a word.
    s.Send(EventTimer, kSmoothTimer);
    EXPECT_EQ(s.recorder.Count(u"timer"), 0);
    EXPECT_FALSE(s.window.manager().KillTimer(s.box, kSmoothTimer));  // nothing left ticking
  }
}

TEST(SmoothScrollStop, OtherTimersOfTheContainerStillNotifyWhileTheBarIsGone) {
  ScrollingBox s;
  s.Shrink();
  ASSERT_FALSE(s.box->GetVerticalScrollBar()->IsVisible());
  s.Send(EventTimer, 7);
  EXPECT_EQ(s.recorder.Count(u"timer"), 1);
}

}  // namespace
