// Input of a scroll bar: thumb drags, arrow and page presses with their auto-repeat, hot parts.
// An owned bar moves its container; a standalone bar moves itself and reports "scroll".
#include <cstdint>

#include "platform/window.h"
#include "ui/core/container.h"
#include "ui/core/paint_manager.h"
#include "ui/core/scroll_bar.h"

namespace norui {

using platform::POINT;

namespace {

// The container's smoothing timer, stopped by any press on its bar.
constexpr int kSmoothScrollTimerId = 24;

}  // namespace

// A standalone bar relies on the clamp in SetScrollPos at the ends: from 95 in a range of 100, a
// step of 16 stops at 100. An owned bar leaves the size of the step to its container, so lineSize_
// has no part in it.
void CUIScrollBar::ArrowStep(bool toEnd) {
  if (owner_ == nullptr) {
    SetScrollPos(position_ + (toEnd ? lineSize_ : -lineSize_));
  } else if (horizontal_) {
    toEnd ? owner_->StepRight() : owner_->StepLeft();
  } else {
    toEnd ? owner_->StepDown() : owner_->StepUp();
  }
}

// A standalone page is the full length of the bar, buttons included: a bar 200 long at position
// 100 goes to 300 if the range allows it. True means a step was requested, even when the clamp
// left the position where it was.
bool CUIScrollBar::PageStepToward(POINT point) {
  const int at = horizontal_ ? point.x : point.y;
  const int thumbStart = horizontal_ ? thumb_.left : thumb_.top;
  const int thumbEnd = horizontal_ ? thumb_.right : thumb_.bottom;
  const int page = horizontal_ ? item_.right - item_.left : item_.bottom - item_.top;
  bool toEnd;
  if (at < thumbStart) {
    toEnd = false;
  } else if (at >= thumbEnd) {
    toEnd = true;
  } else {
    return false;
  }
  if (owner_ == nullptr) {
    SetScrollPos(position_ + (toEnd ? page : -page));
  } else if (horizontal_) {
    toEnd ? owner_->PageRight() : owner_->PageLeft();
  } else {
    toEnd ? owner_->PageDown() : owner_->PageUp();
  }
  return true;
}

// The first step happens at once, and the repeat timer started here adds the later ones. A press
// beside the thumb and buttons sets no captured bit, which is how OnRepeatTimer tells a page press
// from an arrow press.
void CUIScrollBar::OnButtonDown(const UIEvent& event) {
  if (owner_ != nullptr) owner_->KillScrollTimer(kSmoothScrollTimerId);
  dragDelta_ = 0;
  repeatCount_ = 0;
  const POINT point = event.mouse;
  if (platform::PtInRect(thumb_, point)) {
    thumbState_ |= kScrollPartPushed | kScrollPartCaptured;
    Invalidate();
    // The grab point and the position at that moment stay fixed for the whole drag; DragThumb
    // measures from them.
    dragStart_ = point;
    dragStartPosition_ = position_;
  } else if (platform::PtInRect(button1_, point)) {
    SetTimer(kScrollRepeatTimerId, kScrollRepeatPeriod);
    button1State_ |= kScrollPartPushed | kScrollPartCaptured;
    Invalidate();
    ArrowStep(false);
  } else if (platform::PtInRect(button2_, point)) {
    SetTimer(kScrollRepeatTimerId, kScrollRepeatPeriod);
    button2State_ |= kScrollPartPushed | kScrollPartCaptured;
    Invalidate();
    ArrowStep(true);
  } else {
    SetTimer(kScrollRepeatTimerId, kScrollRepeatPeriod);
    if (PageStepToward(point)) SendScroll();
  }
}

// Converts mouse travel into scroll units, the reverse of the thumb placement in SetPos. Each move
// is computed afresh from the grab point, so rounding does not build up over a long drag.
void CUIScrollBar::DragThumb(POINT mouse) {
  const int t = Thickness();
  const int buttons = (showButton1_ ? t : 0) + (showButton2_ ? t : 0);
  const int64_t moved = horizontal_ ? mouse.x - dragStart_.x : mouse.y - dragStart_.y;
  const int64_t length = horizontal_ ? item_.right - item_.left : item_.bottom - item_.top;
  const int64_t thumbLength = horizontal_ ? thumb_.right - thumb_.left : thumb_.bottom - thumb_.top;
  // A thumb longer than its track leaves no travel: a negative divisor would run the content
  // against the mouse, so the drag then moves nothing.
  const int64_t travel = length - thumbLength - buttons;
  // For a bar 200 long with two buttons of 16 and a thumb of 84, travel is 84; at range 200 a move
  // of 42 gives 42 * 200 / 84 = 100. The 64-bit operands keep the product from overflowing.
  dragDelta_ = travel > 0 ? static_cast<int>(moved * range_ / travel) : 0;
  const int position = dragStartPosition_ + dragDelta_;
  if (owner_ != nullptr) {
    // The container takes both axes at once, so its current value is passed back for the axis this
    // bar does not control.
    const platform::SIZE current = owner_->GetScrollPos();
    owner_->SetScrollPos(horizontal_ ? platform::SIZE{position, current.cy} : platform::SIZE{current.cx, position});
    return;
  }
  // A move back to the grab point has no delta but still moves the bar: the listener hears of it.
  const int before = position_;
  SetScrollPos(position);
  if (dragDelta_ != 0 || position_ != before) SendScroll();
}

// DoEvent calls this even for a disabled bar, so a bar disabled during a press still gets its
// timer stopped. A press captures at most one part, hence the return after the first match; the
// hot bit is left alone.
void CUIScrollBar::OnButtonUp() {
  dragDelta_ = 0;
  repeatCount_ = 0;
  KillTimer(kScrollRepeatTimerId);
  constexpr uint32_t kHeld = kScrollPartPushed | kScrollPartCaptured;
  for (uint32_t* state : {&thumbState_, &button1State_, &button2State_}) {
    if (*state & kScrollPartCaptured) {
      *state &= ~kHeld;
      Invalidate();
      return;
    }
  }
}

void CUIScrollBar::OnRepeatTimer() {
  ++repeatCount_;
  // The first five ticks do nothing; the sixth and those after it each make a step.
  if (repeatCount_ < kScrollRepeatDelayTicks) return;
  if (button1State_ & kScrollPartCaptured) {
    ArrowStep(false);
  } else if (button2State_ & kScrollPartCaptured) {
    ArrowStep(true);
  } else {
    // The pointer is read anew on each tick and converted to client coordinates, which the part
    // rectangles use. Paging therefore pauses once the thumb lies under the pointer and goes on if
    // the pointer leaves it while the button is held.
    POINT cursor;
    if (manager_ == nullptr || !platform::GetCursorPos(&cursor)) return;
    platform::ScreenToClient(manager_->GetPaintWindow(), &cursor);
    if (!PageStepToward(cursor)) return;
  }
  SendScroll();
}

// A return marks the event as handled here, while a break passes it on to the owner or, without
// one, to the base class. Mouse events skip the switch when the mouse is turned off for this
// control.
void CUIScrollBar::DoEvent(UIEvent& event) {
  const bool mouseEvent = event.kind >= kMouseEventFirst && event.kind <= kMouseEventLast;
  const bool enabled = IsEnabled();
  if (!mouseEvent || IsMouseEnabled()) {
    switch (event.kind) {
      case EventButtonDown:
      case EventDoubleClick:
        if (!enabled) break;
        OnButtonDown(event);
        return;
      case EventMouseMove:
        if (!enabled || !(thumbState_ & kScrollPartCaptured)) break;
        DragThumb(event.mouse);
        return;
      case EventButtonUp:
        OnButtonUp();
        return;
      case EventTimer:
        if (event.wParam != static_cast<platform::WPARAM>(kScrollRepeatTimerId)) break;
        OnRepeatTimer();
        return;
      case EventMouseEnter:
      case EventMouseLeave:
        if (!enabled) break;
        // The three parts become hot together, wherever in the bar the pointer is.
        for (uint32_t* state : {&button1State_, &button2State_, &thumbState_}) {
          *state = event.kind == EventMouseEnter ? *state | kScrollPartHot : *state & ~kScrollPartHot;
        }
        Invalidate();
        if (parent_ != nullptr) parent_->DoEvent(event);
        return;
      default:
        break;
    }
  }
  if (owner_ != nullptr) {
    owner_->ContainerDoEvent(event);
  } else {
    CUIControl::DoEvent(event);
  }
}

}  // namespace norui
