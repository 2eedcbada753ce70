// Dragging a container's edge: the strips, live resizing, the preview and the size limits.
#include <gtest/gtest.h>

#include "platform/window.h"
#include "tests/ui_controls/harness.h"
#include "ui/core/container.h"

namespace {

using namespace norui;
using platform::RECT;

// Drives a container's draggable edge by hand: a 100-pixel-wide panel sits at the left of a 400 ×
// 100 horizontal layout, and the tests send it mouse events and read back its size. A drag is a
// press on the strip, some moves and a release; the panel carries state from one event to the
// next, so the order of the sends matters. The panel starts at the window's origin, so a strip's
// coordinates follow directly from its width or height.
class Separator : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = new CUIHorizontalLayout();
    panel_ = new CUIContainer();
    static_cast<IUIContainer*>(root_)->Add(panel_);
    window_.manager().AttachDialog(root_);
    panel_->SetFixedWidth(100);
    root_->SetPos(RECT{0, 0, 400, 100});
  }

  // Hands the event straight to the panel, past the window's own hit testing, so the panel itself
  // has to judge whether a press is on its strip.
  void Send(int kind, int x, int y) {
    UIEvent event;
    event.kind = kind;
    event.mouse = platform::POINT{x, y};
    panel_->Event(event);
  }

  ctltest::TestWindow window_{400, 100};
  CUIContainer* root_ = nullptr;
  CUIContainer* panel_ = nullptr;
};

TEST_F(Separator, ASeparatorAsksForCursorEventsWhileEnabled) {
  EXPECT_EQ(panel_->GetControlFlags(), 0u);
  panel_->SetAttribute(u"sepwidth", u"4");
  EXPECT_EQ(panel_->GetControlFlags(), kControlFlagSetCursor);
  panel_->SetEnabled(false);
  EXPECT_EQ(panel_->GetControlFlags(), 0u);
}

TEST_F(Separator, ImmediateModeResizesLiveWithinTheLimits) {
  panel_->SetAttribute(u"sepwidth", u"4");
  panel_->SetAttribute(u"sepimm", u"true");
  panel_->SetAttribute(u"maxwidth", u"150");
  panel_->SetAttribute(u"minwidth", u"50");
  Send(EventButtonDown, 50, 50);  // not on the strip (96..100): nothing starts
  Send(EventMouseMove, 80, 50);
  EXPECT_EQ(panel_->GetFixedWidth(), 100);
  Send(EventButtonDown, 98, 50);
  Send(EventMouseMove, 118, 50);
  EXPECT_EQ(panel_->GetFixedWidth(), 120);
  EXPECT_EQ(panel_->GetPos().right, 120);
  Send(EventMouseMove, 200, 50);  // held at the maximum
  EXPECT_EQ(panel_->GetFixedWidth(), 150);
  Send(EventMouseMove, 190, 50);  // shrinking while the pointer is beyond the edge: ignored
  EXPECT_EQ(panel_->GetFixedWidth(), 150);
  // Travel counts from the previous move even though that one was ignored: 140 - 190 = -50 takes
  // 150 to 100, while counting from 200 would give 90.
  Send(EventMouseMove, 140, 50);
  EXPECT_EQ(panel_->GetFixedWidth(), 100);
  Send(EventMouseMove, 20, 50);  // held at the minimum
  EXPECT_EQ(panel_->GetFixedWidth(), 50);
  Send(EventMouseMove, 30, 50);  // growing while the pointer is inside, short of the strip: ignored
  EXPECT_EQ(panel_->GetFixedWidth(), 50);
  Send(EventButtonUp, 30, 50);
  root_->SetPos(RECT{0, 0, 400, 100});
  EXPECT_EQ(panel_->GetPos(), (RECT{0, 0, 50, 100}));
}

TEST_F(Separator, PreviewModeShowsTheStripAndAppliesTheSizeOnRelease) {
  panel_->SetAttribute(u"sepwidth", u"4");
  Send(EventButtonDown, 98, 50);
  ASSERT_EQ(window_.manager().GetPostPaintControls().size(), 1u);
  Send(EventMouseMove, 128, 50);
  EXPECT_EQ(panel_->GetPos().right, 100);  // the control itself waits for the release
  // The fixed width already holds the result during the drag, 100 + (128 - 98); only the rectangle
  // lags behind.
  EXPECT_EQ(panel_->GetFixedWidth(), 130);
  Send(EventButtonUp, 128, 50);
  EXPECT_TRUE(window_.manager().GetPostPaintControls().empty());
  EXPECT_EQ(panel_->GetPos().right, 130);
  EXPECT_TRUE(root_->IsUpdateNeeded());
}

TEST_F(Separator, ALeftEdgeAndABottomEdge) {
  // A negative width puts the strip on the left edge, here 0..5.
  panel_->SetAttribute(u"sepwidth", u"-5");
  panel_->SetAttribute(u"sepimm", u"true");
  Send(EventButtonDown, 2, 50);
  Send(EventMouseMove, 12, 50);  // the left edge moves right: narrower
  EXPECT_EQ(panel_->GetPos().left, 10);
  EXPECT_EQ(panel_->GetFixedWidth(), 90);
  Send(EventButtonUp, 12, 50);

  panel_->SetSepWidth(0);
  panel_->SetSepHeight(6);
  // Back to the full rectangle, so that the bottom strip is 94..100 and the press at 95 hits it.
  panel_->SetPos(RECT{0, 0, 100, 100});
  Send(EventButtonDown, 50, 95);
  Send(EventMouseMove, 50, 85);
  EXPECT_EQ(panel_->GetFixedHeight(), 90);
  Send(EventButtonUp, 50, 85);
}

}  // namespace
