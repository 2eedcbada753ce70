// Scrolling a container: its owned scroll bars, the bars' visibility and ranges after a layout,
// the scroll operations, keys and wheel, and the smoothed wheel.
#include <cmath>
#include <cstdlib>

#include "platform/messages.h"
#include "ui/core/container.h"
#include "ui/core/paint_manager.h"
#include "ui/core/scroll_bar.h"

namespace norui {

using platform::RECT;
using platform::SIZE;

namespace {

// The container's timer of the smoothed wheel and its period.
constexpr int kSmoothScrollTimerId = 24;
constexpr uint32_t kSmoothScrollPeriod = 30;
// The step of a missing scroll bar.
constexpr int kMissingBarStep = 8;

bool IsShown(const CUIScrollBar* bar) { return bar != nullptr && bar->IsVisible(); }
// A disabled bar still takes up its strip but no longer answers keys or the wheel.
bool IsActive(const CUIScrollBar* bar) { return IsShown(bar) && bar->IsEnabled(); }

}  // namespace

void CUIContainer::SetScrollAnimation(bool on) { scrollAnimation_ = on; }
bool CUIContainer::IsScrollAnimation() const { return scrollAnimation_; }
CUIScrollBar* CUIContainer::GetVerticalScrollBar() const { return verticalScrollBar_; }
CUIScrollBar* CUIContainer::GetHorizontalScrollBar() const { return horizontalScrollBar_; }
bool CUIContainer::IsVerticalBarVisible() const { return IsShown(verticalScrollBar_); }
bool CUIContainer::IsHorizontalBarVisible() const { return IsShown(horizontalScrollBar_); }

// The strips cut off here are where ProcessScrollBar puts the bars: content 200 wide with a bar of
// 16 leaves 184, and the bar goes from 184 to 200.
RECT CUIContainer::VisibleContentRect() const {
  RECT r = ContentRect();
  if (IsShown(verticalScrollBar_)) r.right -= verticalScrollBar_->GetFixedWidth();
  if (IsShown(horizontalScrollBar_)) r.bottom -= horizontalScrollBar_->GetFixedHeight();
  return r;
}

void CUIContainer::EnableScrollBar(bool vertical, bool horizontal) {
  const auto update = [this](CUIScrollBar*& bar, bool enable, bool horizontalBar) {
    if (!enable) {
      ReleaseScrollBar(bar);
      return;
    }
    // An existing bar is kept with its position and range, so enabling twice changes nothing.
    if (bar != nullptr) return;
    bar = new CUIScrollBar();
    bar->SetOwner(this);
    // Attached without a parent for now: the container's own SetManager makes it the parent.
    bar->SetManager(manager_, nullptr, false);
    if (horizontalBar) bar->SetHorizontal(true);
    bar->ApplyAttributeList(horizontalBar ? u"HScrollBar" : u"VScrollBar");
  };
  update(verticalScrollBar_, vertical, false);
  update(horizontalScrollBar_, horizontal, true);
  // Whether a new bar is shown is decided by ProcessScrollBar in a later layout.
  NeedUpdate();
}

// Only the timer is stopped; unlike StopSmoothScroll, this leaves the velocity and step counts
// alone.
void CUIContainer::KillScrollTimer(int id) {
  if (id == kSmoothScrollTimerId) KillTimer(kSmoothScrollTimerId);
}

// The zeros let the layouts subtract the position without asking whether a bar exists.
SIZE CUIContainer::GetScrollPos() const {
  return SIZE{IsShown(horizontalScrollBar_) ? horizontalScrollBar_->GetScrollPos() : 0,
              IsShown(verticalScrollBar_) ? verticalScrollBar_->GetScrollPos() : 0};
}

SIZE CUIContainer::GetScrollRange() const {
  return SIZE{IsShown(horizontalScrollBar_) ? horizontalScrollBar_->GetScrollRange() : 0,
              IsShown(verticalScrollBar_) ? verticalScrollBar_->GetScrollRange() : 0};
}

// Callers may ask for a position beyond either end. The children move by the change read back from
// the bar, not by the change asked for: from 90, a request for 110 that the bar stops at 100 moves
// them by 10.
void CUIContainer::SetScrollPos(SIZE position) {
  int dx = 0;
  int dy = 0;
  if (IsShown(verticalScrollBar_)) {
    const int before = verticalScrollBar_->GetScrollPos();
    verticalScrollBar_->SetScrollPos(position.cy);
    dy = verticalScrollBar_->GetScrollPos() - before;
  }
  if (IsShown(horizontalScrollBar_)) {
    const int before = horizontalScrollBar_->GetScrollPos();
    horizontalScrollBar_->SetScrollPos(position.cx);
    dx = horizontalScrollBar_->GetScrollPos() - before;
  }
  if (dx == 0 && dy == 0) return;
  // Moving the children is enough: the layout of their content does not change.
  for (CUIControl* child : items_) {
    // Floating children stay put, as in the layouts, which place them without the scroll position.
    if (!child->IsVisible() || child->IsFloat()) continue;
    RECT r = child->GetPos();
    // A growing scroll position moves the children up and left, hence the minus signs.
    platform::OffsetRect(&r, -dx, -dy);
    child->SetPos(r);
  }
  // Sent after the children have moved, so a handler sees their new positions, and not sent when
  // nothing moved.
  SendNotify(u"scroll");
}

// A bar with scroll size 20 and a font height of 16 gives a line step of 36.
int CUIContainer::VerticalStep(bool line) const {
  int step = kMissingBarStep;
  if (verticalScrollBar_ != nullptr) {
    step = line ? verticalScrollBar_->GetScrollSize() : verticalScrollBar_->GetLineSize();
  }
  if (manager_ != nullptr) step += manager_->GetDefaultFontInfo()->metrics.tmHeight;
  return step;
}

// The scroll operations go through the virtual GetScrollPos, SetScrollPos and GetScrollRange, so a
// class that overrides those redirects them all. The step and page sizes still come from this
// container's own bars. Each operation passes the other axis on unchanged.
void CUIContainer::LineUp() {
  const SIZE p = GetScrollPos();
  SetScrollPos(SIZE{p.cx, p.cy - VerticalStep(true)});
}

void CUIContainer::LineDown() {
  const SIZE p = GetScrollPos();
  SetScrollPos(SIZE{p.cx, p.cy + VerticalStep(true)});
}

void CUIContainer::StepUp() {
  const SIZE p = GetScrollPos();
  SetScrollPos(SIZE{p.cx, p.cy - VerticalStep(false)});
}

void CUIContainer::StepDown() {
  const SIZE p = GetScrollPos();
  SetScrollPos(SIZE{p.cx, p.cy + VerticalStep(false)});
}

namespace {

// A page is the height left for content: 300 outside, insets of 5 and 5 and a horizontal bar of 16
// give 274.
int VerticalPage(const RECT& item, const RECT& inset, const CUIScrollBar* horizontal) {
  int page = item.bottom - item.top - inset.top - inset.bottom;
  if (IsShown(horizontal)) page -= horizontal->GetFixedHeight();
  return page;
}

int HorizontalPage(const RECT& item, const RECT& inset, const CUIScrollBar* vertical) {
  int page = item.right - item.left - inset.left - inset.right;
  if (IsShown(vertical)) page -= vertical->GetFixedWidth();
  return page;
}

// Unlike the vertical step, no font height is added here.
int HorizontalStep(const CUIScrollBar* bar, bool line) {
  if (bar == nullptr) return kMissingBarStep;
  return line ? bar->GetScrollSize() : bar->GetLineSize();
}

}  // namespace

void CUIContainer::PageUp() {
  const SIZE p = GetScrollPos();
  SetScrollPos(SIZE{p.cx, p.cy - VerticalPage(item_, inset_, horizontalScrollBar_)});
}

void CUIContainer::PageDown() {
  const SIZE p = GetScrollPos();
  SetScrollPos(SIZE{p.cx, p.cy + VerticalPage(item_, inset_, horizontalScrollBar_)});
}

void CUIContainer::HomeUp() { SetScrollPos(SIZE{GetScrollPos().cx, 0}); }

// The range is also the last position: content 500 high in a view of 300 has a range of 200.
void CUIContainer::EndDown() { SetScrollPos(SIZE{GetScrollPos().cx, GetScrollRange().cy}); }

void CUIContainer::LineLeft() {
  const SIZE p = GetScrollPos();
  SetScrollPos(SIZE{p.cx - HorizontalStep(horizontalScrollBar_, true), p.cy});
}

void CUIContainer::LineRight() {
  const SIZE p = GetScrollPos();
  SetScrollPos(SIZE{p.cx + HorizontalStep(horizontalScrollBar_, true), p.cy});
}

void CUIContainer::StepLeft() {
  const SIZE p = GetScrollPos();
  SetScrollPos(SIZE{p.cx - HorizontalStep(horizontalScrollBar_, false), p.cy});
}

void CUIContainer::StepRight() {
  const SIZE p = GetScrollPos();
  SetScrollPos(SIZE{p.cx + HorizontalStep(horizontalScrollBar_, false), p.cy});
}

void CUIContainer::PageLeft() {
  const SIZE p = GetScrollPos();
  SetScrollPos(SIZE{p.cx - HorizontalPage(item_, inset_, verticalScrollBar_), p.cy});
}

void CUIContainer::PageRight() {
  const SIZE p = GetScrollPos();
  SetScrollPos(SIZE{p.cx + HorizontalPage(item_, inset_, verticalScrollBar_), p.cy});
}

void CUIContainer::HomeLeft() { SetScrollPos(SIZE{0, GetScrollPos().cy}); }

void CUIContainer::EndRight() { SetScrollPos(SIZE{GetScrollRange().cx, GetScrollPos().cy}); }

bool CUIContainer::ScrollEvent(UIEvent& event) {
  // The timer is handled before the bars are looked at, because it must also be stopped when the
  // vertical bar is no longer active.
  if (event.kind == EventTimer && event.sender == this &&
      event.wParam == static_cast<platform::WPARAM>(kSmoothScrollTimerId)) {
    // A bar that hid or was disabled mid-scroll ends the scroll instead of leaving the timer ticking.
    IsActive(verticalScrollBar_) ? SmoothScrollStep() : StopSmoothScroll();
    return true;
  }
  // An active vertical bar takes precedence: even a key it does not use returns here and is not
  // offered to the horizontal bar.
  if (IsActive(verticalScrollBar_)) {
    switch (event.kind) {
      case EventKeyDown:
        switch (event.key) {
          case platform::kVkPrior: PageUp(); return true;
          case platform::kVkNext: PageDown(); return true;
          case platform::kVkHome: HomeUp(); return true;
          case platform::kVkEnd: EndDown(); return true;
          case platform::kVkUp: StepUp(); return true;
          case platform::kVkDown: StepDown(); return true;
          default: return false;
        }
      // A wParam of 0 scrolls toward the start and 1 toward the end, smoothed or not.
      case EventScrollWheel:
        if (scrollAnimation_) {
          WheelSmoothly(event.wParam == 1);
        } else {
          event.wParam == 0 ? LineUp() : LineDown();
        }
        return true;
      default:
        return false;
    }
  }
  // Reached only without an active vertical bar, so the same keys and the wheel now scroll
  // sideways. The wheel is not smoothed in this direction.
  if (IsActive(horizontalScrollBar_)) {
    switch (event.kind) {
      case EventKeyDown:
        switch (event.key) {
          case platform::kVkPrior: PageLeft(); return true;
          case platform::kVkNext: PageRight(); return true;
          case platform::kVkHome: HomeLeft(); return true;
          case platform::kVkEnd: EndRight(); return true;
          case platform::kVkUp: StepLeft(); return true;
          case platform::kVkDown: StepRight(); return true;
          default: return false;
        }
      case EventScrollWheel:
        event.wParam == 0 ? LineLeft() : LineRight();
        return true;
      default:
        return false;
    }
  }
  return false;
}

// The wheel gives the content a velocity that the timer spends in shrinking steps; a turn while
// it moves adds to what is left of the velocity, a turn the other way starts from rest.
void CUIContainer::WheelSmoothly(bool towardUser) {
  // The bar is used without a null check: ScrollEvent calls this only while the vertical bar is
  // active.
  const int range = verticalScrollBar_->GetScrollRange();
  const int position = verticalScrollBar_->GetScrollPos();
  const int half = verticalScrollBar_->GetScrollSize() / 2;
  // This is the formula of SmoothScrollStep, so the velocity carried over matches the current
  // speed. Velocity 60 with 5 of 15 steps left keeps 60 / 9, cut to 6. A total of 0 means at rest
  // and must not be divided by.
  if (scrollStepsTotal_ >= 1) {
    const double left = static_cast<double>(scrollStepsLeft_) / scrollStepsTotal_;
    scrollVelocity_ = static_cast<int>(left * left * scrollVelocity_);
  } else {
    scrollVelocity_ = 0;
  }
  // Positive velocity moves toward the top, negative toward the bottom. A turn against an end that
  // is already reached only stops the timer.
  if (!towardUser) {
    if (position == 0) {
      KillTimer(kSmoothScrollTimerId);
      return;
    }
    if (scrollVelocity_ < 0) scrollVelocity_ = 0;
    scrollVelocity_ += half;
  } else {
    if (position == range) {
      KillTimer(kSmoothScrollTimerId);
      return;
    }
    if (scrollVelocity_ > 0) scrollVelocity_ = 0;
    scrollVelocity_ -= half;
  }
  // The step count grows with the square root of the velocity, so faster scrolls last longer, but
  // not in proportion. Scroll size 100 adds a velocity of 50, which gives 14 steps.
  scrollStepsTotal_ = scrollStepsLeft_ = static_cast<int>(2 * std::sqrt(std::abs(scrollVelocity_)));
  SetTimer(kSmoothScrollTimerId, kSmoothScrollPeriod);
}

// Runs once per timer tick. With velocity 50 and 14 steps the offsets are 43, 36, 30 and so on
// down to 1, about 204 in all. The scroll ends when an offset is cut to 0, when the steps run out
// or when the content is at the end it moves toward.
void CUIContainer::SmoothScrollStep() {
  if (scrollStepsLeft_ > 0) {
    --scrollStepsLeft_;
    const double left = static_cast<double>(scrollStepsLeft_) / scrollStepsTotal_;
    const int offset = static_cast<int>(left * left * scrollVelocity_);
    // The position is read afresh on each tick, so a key pressed during the scroll is not undone.
    const SIZE p = GetScrollPos();
    const int range = verticalScrollBar_->GetScrollRange();
    if ((offset > 0 && p.cy != 0) || (offset < 0 && p.cy != range)) {
      SetScrollPos(SIZE{p.cx, p.cy - offset});
      return;
    }
  }
  StopSmoothScroll();
}

void CUIContainer::StopSmoothScroll() {
  // A step total of 0 makes the next wheel turn start from rest.
  scrollVelocity_ = scrollStepsTotal_ = scrollStepsLeft_ = 0;
  KillTimer(kSmoothScrollTimerId);
}

// The flag keeps the nested layout from hiding the new bar merely because the content now fits
// beside it; otherwise showing and hiding could alternate without end. The outer value is restored
// because these calls can nest.
void CUIContainer::RelayoutShowingBar() {
  const bool outer = showingScrollBar_;
  showingScrollBar_ = true;
  SetPos(item_);
  showingScrollBar_ = outer;
}

void CUIContainer::ProcessScrollBar(RECT rect, int cxRequired, int cyRequired) {
  // The horizontal bar comes first because showing or hiding it changes the height the vertical
  // bar is judged by.
  if (horizontalScrollBar_ != nullptr) {
    CUIScrollBar* bar = horizontalScrollBar_;
    const bool wasVisible = bar->IsVisible();
    const int overflow = cxRequired - (rect.right - rect.left);
    if (overflow > 0 && !wasVisible) {
      bar->SetVisible(true);
      bar->SetScrollRange(overflow);
      bar->SetScrollPos(0);
      // The nested layout finds the bar visible and gives it its place and final range.
      RelayoutShowingBar();
    } else if (wasVisible) {
      if (overflow > 0 || showingScrollBar_) {
        bar->SetPos(RECT{rect.left, rect.bottom, rect.right, rect.bottom + bar->GetFixedHeight()});
        if (bar->GetScrollRange() != overflow) {
          const int before = bar->GetScrollPos();
          // A negative overflow gets here only while a bar is being shown, and its size becomes
          // the range: 190 required in 200 gives 10. An exact fit gives 0 and hides the bar.
          bar->SetScrollRange(overflow < 0 ? (rect.right - rect.left) - cxRequired : overflow);
          if (bar->GetScrollRange() == 0) {
            bar->SetVisible(false);
            bar->SetScrollPos(0);
          }
          // The children were placed with the old position, so if the smaller range pulled it back
          // they must be laid out again.
          if (bar->GetScrollPos() < before) SetPos(item_);
        }
      } else {
        bar->SetVisible(false);
        bar->SetScrollPos(0);
        bar->SetScrollRange(0);
        // Another layout lets the content use the strip the bar has given up.
        SetPos(item_);
      }
    }
    // The rectangle was computed for the bar's earlier state. Its bottom is corrected here so that
    // the vertical overflow below is measured against the height really left.
    if (bar->IsVisible() != wasVisible) rect.bottom += wasVisible ? bar->GetFixedHeight() : -bar->GetFixedHeight();
  }

  if (verticalScrollBar_ != nullptr) {
    CUIScrollBar* bar = verticalScrollBar_;
    const int overflow = cyRequired - (rect.bottom - rect.top);
    if (!bar->IsVisible()) {
      if (overflow <= 0) return;
      bar->SetVisible(true);
      bar->SetScrollRange(overflow);
      bar->SetScrollPos(0);
      // The vertical bar narrows the content, so the nested layout may in turn show the horizontal
      // bar. It also does the remaining work for this bar, hence the return.
      RelayoutShowingBar();
      return;
    }
    if (overflow <= 0 && !showingScrollBar_) {
      // The smoothed wheel drives this bar, so it is stopped before the bar is hidden and its
      // position reset.
      StopSmoothScroll();
      bar->SetVisible(false);
      bar->SetScrollPos(0);
      bar->SetScrollRange(0);
      SetPos(item_);
      return;
    }
    bar->SetPos(RECT{rect.right, rect.top, rect.right + bar->GetFixedWidth(), rect.bottom});
    if (bar->GetScrollRange() != overflow) {
      // Read before the range changes, because the bar may lower its position to fit a smaller
      // range.
      const int before = bar->GetScrollPos();
      bar->SetScrollRange(overflow < 0 ? (rect.bottom - rect.top) - cyRequired : overflow);
      if (bar->GetScrollRange() == 0) {
        StopSmoothScroll();
        bar->SetVisible(false);
        bar->SetScrollPos(0);
      }
      if (bar->GetScrollPos() < before) SetPos(item_);
    }
  }
}

}  // namespace norui
