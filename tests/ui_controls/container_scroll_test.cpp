// Scrolling containers: their bars appear and hide with the content, the scroll operations and
// their amounts, keys, the wheel plain and smoothed, drags on the owned bar, search, painting,
// cloning and the bars' end with their container.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/bitmap.h"
#include "platform/device_context.h"
#include "tests/ui_controls/harness.h"
#include "ui/core/container.h"
#include "ui/core/paint_manager.h"
#include "ui/core/scroll_bar.h"
#include "ui/render/ui_render.h"

namespace {

using namespace norui;
using ctltest::Text;
using platform::RECT;
using platform::SIZE;

constexpr int kSmoothTimer = 24;

// Counts the destructions it is told of.
struct Deaths {
  bool Count(void*) {
    ++n;
    return true;
  }
  int n = 0;
};

// A 100 × 100 vertical layout with a vertical scroll bar (16 wide, no style) and children of
// 60 pixels each, the window's root at its left-top.
class ScrollingBox : public ::testing::Test {
 protected:
  void SetUp() override {
    ctltest::UseShippedSkin();
    // As the builder does: attributes first, then the window attaches the tree.
    box_ = new CUIVerticalLayout();
    box_->EnableScrollBar(true, false);
    window_.manager().AttachDialog(box_);
    window_.manager().AddNotifier(&recorder_);
    for (int i = 0; i < 3; ++i) AddChild(60);
    LayOut();
  }
  void TearDown() override { window_.manager().RemoveNotifier(&recorder_); }

  CUIControl* AddChild(int height) {
    auto* child = new CUIControl();
    child->SetFixedHeight(height);
    box_->Add(child);
    return child;
  }
  void LayOut() { box_->SetPos(RECT{0, 0, 100, 100}); }
  CUIScrollBar* Bar() const { return box_->GetVerticalScrollBar(); }
  int Pos() const { return box_->GetScrollPos().cy; }
  int FontHeight() { return window_.manager().GetDefaultFontInfo()->metrics.tmHeight; }
  void Send(int kind, platform::WPARAM wParam = 0, char16_t key = 0) {
    UIEvent event;
    event.kind = kind;
    event.sender = box_;
    event.wParam = wParam;
    event.key = key;
    box_->Event(event);
  }
  void BarMouse(int kind, int x, int y) {
    UIEvent event;
    event.kind = kind;
    event.sender = Bar();
    event.mouse = platform::POINT{x, y};
    Bar()->Event(event);
  }

  ctltest::TestWindow window_{200, 200};
  ctltest::Recorder recorder_;
  CUIVerticalLayout* box_ = nullptr;
};

TEST_F(ScrollingBox, TheBarAppearsForOverflowAndTakesItsWidthOffTheChildren) {
  ASSERT_NE(Bar(), nullptr);
  EXPECT_EQ(Bar()->GetOwner(), box_);
  EXPECT_EQ(Bar()->GetParent(), box_);
  EXPECT_TRUE(Bar()->IsVisible());
  EXPECT_EQ(box_->GetScrollRange().cy, 80);
  EXPECT_EQ(Pos(), 0);
  EXPECT_EQ(Text(Bar()->GetPos()), "84,0,100,100");
  EXPECT_EQ(Text(box_->GetItemAt(0)->GetPos()), "0,0,84,60");
  EXPECT_EQ(Text(box_->GetItemAt(2)->GetPos()), "0,120,84,180");

  // Less content lowers the range and the position; none to scroll hides the bar.
  box_->SetScrollPos(SIZE{0, 80});
  box_->Remove(box_->GetItemAt(2));
  LayOut();
  EXPECT_EQ(box_->GetScrollRange().cy, 20);
  EXPECT_EQ(Pos(), 20);
  EXPECT_EQ(Text(box_->GetItemAt(0)->GetPos()), "0,-20,84,40");
  box_->Remove(box_->GetItemAt(1));
  LayOut();
  EXPECT_FALSE(Bar()->IsVisible());
  EXPECT_EQ(Bar()->GetScrollPos(), 0);
  EXPECT_EQ(Bar()->GetScrollRange(), 0);
  EXPECT_EQ(box_->GetScrollRange().cy, 0);
  EXPECT_EQ(Text(box_->GetItemAt(0)->GetPos()), "0,0,100,60");
}

TEST_F(ScrollingBox, ScrollingMovesTheChildrenAndReportsOnce) {
  box_->SetScrollPos(SIZE{0, 30});
  EXPECT_EQ(Pos(), 30);
  EXPECT_EQ(Text(box_->GetItemAt(1)->GetPos()), "0,30,84,90");
  ASSERT_EQ(recorder_.Count(u"scroll"), 1);
  EXPECT_EQ(recorder_.seen.back().sender, box_);
  box_->SetScrollPos(SIZE{0, 500});  // clamped by the bar
  EXPECT_EQ(Pos(), 80);
  box_->SetScrollPos(SIZE{0, 80});  // no change, no report
  EXPECT_EQ(recorder_.Count(u"scroll"), 2);
}

TEST_F(ScrollingBox, AmountsOfTheScrollOperations) {
  const int line = 16 + FontHeight();  // scroll size and line size default to 16
  struct Case {
    void (CUIContainer::*op)();
    int from;
    int to;
  };
  const Case cases[] = {
      {&CUIContainer::LineDown, 0, line},       {&CUIContainer::LineUp, 60, 60 - line},
      {&CUIContainer::StepDown, 0, line},       {&CUIContainer::StepUp, 60, 60 - line},
      {&CUIContainer::PageDown, 0, 80},         {&CUIContainer::PageUp, 80, 0},
      {&CUIContainer::EndDown, 10, 80},         {&CUIContainer::HomeUp, 50, 0},
      {&CUIContainer::LineRight, 10, 10},  // no horizontal bar: nothing moves
  };
  for (const Case& c : cases) {
    box_->SetScrollPos(SIZE{0, c.from});
    (box_->*c.op)();
    EXPECT_EQ(Pos(), c.to) << "from " << c.from;
  }
  box_->SetInset(RECT{0, 10, 0, 25});  // a page is the height less the inset: 65
  LayOut();
  box_->SetScrollPos(SIZE{0, 0});
  box_->PageDown();
  EXPECT_EQ(Pos(), 65);
}

TEST_F(ScrollingBox, KeysScrollWhileTheBarIsShownAndEnabled) {
  Send(EventKeyDown, 0, platform::kVkNext);
  EXPECT_EQ(Pos(), 80);
  Send(EventKeyDown, 0, platform::kVkHome);
  EXPECT_EQ(Pos(), 0);
  Send(EventKeyDown, 0, platform::kVkDown);
  EXPECT_EQ(Pos(), 16 + FontHeight());
  Send(EventKeyDown, 0, platform::kVkEnd);
  EXPECT_EQ(Pos(), 80);
  Bar()->SetEnabled(false);
  Send(EventKeyDown, 0, platform::kVkHome);
  EXPECT_EQ(Pos(), 80);
}

TEST_F(ScrollingBox, WithoutAnimationTheWheelMovesALine) {
  box_->SetAttribute(u"scrollbarani", u"false");
  Send(EventScrollWheel, 1);
  EXPECT_EQ(Pos(), 16 + FontHeight());
  Send(EventScrollWheel, 0);
  EXPECT_EQ(Pos(), 0);
}

// The smoothed wheel: half the scroll size of velocity, spent over trunc(2√|v|) timer steps.
TEST_F(ScrollingBox, TheSmoothedWheelSpendsItsVelocityOverTimerSteps) {
  Send(EventScrollWheel, 1);  // v = -8, 5 steps
  EXPECT_EQ(Pos(), 0);  // nothing moves before the timer
  std::vector<int> positions;
  for (int i = 0; i < 5; ++i) {
    Send(EventTimer, kSmoothTimer);
    positions.push_back(Pos());
  }
  // Offsets trunc((4/5)² × -8) = -5, then -2, -1, 0 (the smoothing ends there).
  EXPECT_EQ(positions, (std::vector<int>{5, 7, 8, 8, 8}));
  EXPECT_FALSE(window_.manager().KillTimer(box_, kSmoothTimer));

  // A second turn while the first still moves adds what is left of its velocity.
  box_->SetScrollPos(SIZE{0, 40});
  Send(EventScrollWheel, 0);  // v = 8
  Send(EventTimer, kSmoothTimer);  // 40 - 5
  Send(EventScrollWheel, 0);  // v = trunc((4/5)² × 8) + 8 = 13, 7 steps
  Send(EventTimer, kSmoothTimer);  // trunc((6/7)² × 13) = 9
  EXPECT_EQ(Pos(), 26);
  EXPECT_TRUE(window_.manager().KillTimer(box_, kSmoothTimer));
}

TEST_F(ScrollingBox, AWheelTowardTheUserAtTheEndOnlyStopsTheSmoothing) {
  box_->SetScrollPos(SIZE{0, 40});
  Send(EventScrollWheel, 1);
  box_->SetScrollPos(SIZE{0, 80});
  Send(EventScrollWheel, 1);
  EXPECT_FALSE(window_.manager().KillTimer(box_, kSmoothTimer));  // killed by the turn
  EXPECT_EQ(Pos(), 80);
}

TEST_F(ScrollingBox, TheOwnedBarMovesTheContainerAndNeverReportsItself) {
  // Thumb of the 100-pixel bar with buttons: travel 100 - 48 - 32 = 20 for 80 positions.
  BarMouse(EventButtonDown, 92, 30);
  BarMouse(EventMouseMove, 92, 35);
  EXPECT_EQ(Pos(), 20);
  EXPECT_EQ(Text(box_->GetItemAt(0)->GetPos()), "0,-20,84,40");
  BarMouse(EventButtonUp, 92, 35);
  // Arrow and track presses step and page the container.
  BarMouse(EventButtonDown, 92, 95);
  EXPECT_EQ(Pos(), 20 + 16 + FontHeight());
  BarMouse(EventButtonUp, 92, 95);
  box_->SetScrollPos(SIZE{0, 0});
  BarMouse(EventButtonDown, 92, 80);
  EXPECT_EQ(Pos(), 80);
  BarMouse(EventButtonUp, 92, 80);
  for (const auto& seen : recorder_.seen) EXPECT_EQ(seen.sender, box_);
  EXPECT_EQ(recorder_.Count(u"scroll"), 4);
  // The wheel over the bar goes to its container.
  box_->SetScrollAnimation(false);
  UIEvent wheel;
  wheel.kind = EventScrollWheel;
  wheel.sender = Bar();
  wheel.wParam = 0;
  Bar()->Event(wheel);
  EXPECT_EQ(Pos(), 80 - 16 - FontHeight());
  // Focus asked of the bar goes to its container.
  Bar()->SetFocus();
  EXPECT_EQ(window_.manager().GetFocus(), box_);
}

TEST_F(ScrollingBox, APressOnTheBarStopsTheSmoothing) {
  box_->SetScrollPos(SIZE{0, 40});
  Send(EventScrollWheel, 1);
  BarMouse(EventButtonDown, 92, 40);
  EXPECT_FALSE(window_.manager().KillTimer(box_, kSmoothTimer));
}

TEST_F(ScrollingBox, TheBarIsFoundUnderTheMouseAndPaintedOverTheContent) {
  EXPECT_EQ(window_.manager().FindControl(platform::POINT{90, 50}), Bar());
  EXPECT_EQ(window_.manager().FindControl(platform::POINT{50, 50}), box_->GetItemAt(0));
  box_->SetMouseChildEnabled(false);
  EXPECT_EQ(window_.manager().FindControl(platform::POINT{90, 50}), Bar());
  EXPECT_EQ(window_.manager().FindControl(platform::POINT{50, 50}), box_);
  box_->SetMouseEnabled(false);
  EXPECT_FALSE(Bar()->IsMouseEnabled());

  box_->GetItemAt(0)->SetBkColor(0xFF00FF00);
  box_->GetItemAt(0)->SetFixedWidth(100);  // wider than the content: clipped at the bar
  LayOut();
  void* bits = nullptr;
  platform::HDC dc = platform::CreateCompatibleDC(nullptr);
  platform::HBITMAP bitmap = CUIRender::CreateDib32(dc, 100, -100, &bits);
  platform::SelectObject(dc, bitmap);
  box_->DoPaint(dc, RECT{0, 0, 100, 100}, 0);
  platform::GdiFlush();
  EXPECT_EQ(bitmap->pixel(50, 30), 0xFF00FF00u);
  EXPECT_EQ(bitmap->pixel(83, 30), 0xFF00FF00u);
  EXPECT_EQ(bitmap->pixel(92, 40) | 0xFF000000u, 0xFF000000u);  // inside the thumb: not the child
  EXPECT_EQ(bitmap->pixel(84, 30) | 0xFF000000u, kScrollFrameColor);  // the thumb's frame
  platform::DeleteDC(dc);
  platform::DeleteObject(bitmap);
}

TEST_F(ScrollingBox, AClonedContainerOwnsCopiesOfItsBars) {
  std::unique_ptr<CUIControl> copy(box_->Clone());
  auto* clone = dynamic_cast<CUIContainer*>(copy.get());
  ASSERT_NE(clone, nullptr);
  CUIScrollBar* bar = clone->GetVerticalScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_NE(bar, Bar());
  EXPECT_EQ(bar->GetOwner(), static_cast<IUIContainer*>(clone));
  EXPECT_EQ(bar->GetScrollRange(), 80);
  EXPECT_EQ(clone->GetHorizontalScrollBar(), nullptr);
}

TEST_F(ScrollingBox, BarsGoWithTheirContainer) {
  Deaths attached;
  Bar()->OnDestroy += MakeDelegate(&attached, &Deaths::Count);
  box_->EnableScrollBar(false, false);  // an attached container hands the bar to the cleanup
  EXPECT_EQ(box_->GetVerticalScrollBar(), nullptr);
  EXPECT_EQ(attached.n, 0);
  window_.manager().DeleteDelayedCleanup();
  EXPECT_EQ(attached.n, 1);

  auto* loose = new CUIHorizontalLayout();
  loose->SetAttribute(u"hscrollbar", u"true");
  loose->SetAttribute(u"vscrollbar", u"true");
  ASSERT_NE(loose->GetHorizontalScrollBar(), nullptr);
  EXPECT_TRUE(loose->GetHorizontalScrollBar()->IsHorizontal());
  EXPECT_EQ(loose->GetHorizontalScrollBar()->GetFixedHeight(), 16);
  Deaths unowned;
  for (CUIScrollBar* bar : {loose->GetHorizontalScrollBar(), loose->GetVerticalScrollBar()}) {
    bar->OnDestroy += MakeDelegate(&unowned, &Deaths::Count);
  }
  delete loose;  // without a window the bars go at once
  EXPECT_EQ(unowned.n, 2);
}

// A horizontal layout of three 60-pixel-wide children in 100 × 100 with a horizontal bar.
TEST(HorizontalScroll, TheBarRunsAlongTheBottom) {
  ctltest::UseShippedSkin();
  ctltest::TestWindow window(200, 200);
  auto* row = new CUIHorizontalLayout();
  window.manager().AttachDialog(row);
  row->SetAttribute(u"hscrollbar", u"true");
  for (int i = 0; i < 3; ++i) {
    auto* child = new CUIControl();
    child->SetFixedWidth(60);
    row->Add(child);
  }
  row->SetPos(RECT{0, 0, 100, 100});
  CUIScrollBar* bar = row->GetHorizontalScrollBar();
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_EQ(Text(bar->GetPos()), "0,84,100,100");
  EXPECT_EQ(row->GetScrollRange().cx, 80);
  EXPECT_EQ(Text(row->GetItemAt(1)->GetPos()), "60,0,120,84");
  row->LineRight();
  EXPECT_EQ(row->GetScrollPos().cx, 16);
  row->PageRight();
  EXPECT_EQ(row->GetScrollPos().cx, 80);
  EXPECT_EQ(Text(row->GetItemAt(0)->GetPos()), "-80,0,-20,84");
  UIEvent key;
  key.kind = EventKeyDown;
  key.key = platform::kVkHome;
  row->Event(key);
  EXPECT_EQ(row->GetScrollPos().cx, 0);
}

// Tiles of 50 × 50 in three columns overflow a 150 × 100 area by one row.
TEST(TileScroll, RowsScrollVertically) {
  ctltest::UseShippedSkin();
  ctltest::TestWindow window(200, 200);
  auto* tiles = new CUITileLayout();
  window.manager().AttachDialog(tiles);
  tiles->SetAttribute(u"vscrollbar", u"true");
  tiles->SetColumns(3);
  for (int i = 0; i < 9; ++i) {
    auto* child = new CUIControl();
    child->SetFixedSize(40, 50);
    tiles->Add(child);
  }
  tiles->SetPos(RECT{0, 0, 166, 100});
  EXPECT_TRUE(tiles->GetVerticalScrollBar()->IsVisible());
  EXPECT_EQ(tiles->GetScrollRange().cy, 50);
  tiles->EndDown();
  EXPECT_EQ(Text(tiles->GetItemAt(8)->GetPos()), "105,50,145,100");
}

}  // namespace
