// Scrolling a list: the operations and scroll bars are the body's; the header's columns follow the
// body's horizontal position, and a selected row is scrolled into view.
#include <algorithm>

#include "ui/core/scroll_bar.h"
#include "ui/extended/list.h"
#include "ui/extended/list_body.h"
#include "ui/extended/list_header.h"

namespace norui {

using platform::RECT;
using platform::SIZE;

// Without a body the position and range read as zero, and the scrolling calls below do nothing.
SIZE CUIList::GetScrollPos() const { return body_ != nullptr ? body_->GetScrollPos() : SIZE{}; }
SIZE CUIList::GetScrollRange() const { return body_ != nullptr ? body_->GetScrollRange() : SIZE{}; }

void CUIList::SetScrollPos(SIZE position) {
  if (body_ != nullptr) body_->SetScrollPos(position);
}

void CUIList::LineUp() {
  if (body_ != nullptr) body_->LineUp();
}
void CUIList::LineDown() {
  if (body_ != nullptr) body_->LineDown();
}
void CUIList::StepUp() {
  if (body_ != nullptr) body_->StepUp();
}
void CUIList::StepDown() {
  if (body_ != nullptr) body_->StepDown();
}
void CUIList::PageUp() {
  if (body_ != nullptr) body_->PageUp();
}
void CUIList::PageDown() {
  if (body_ != nullptr) body_->PageDown();
}
void CUIList::HomeUp() {
  if (body_ != nullptr) body_->HomeUp();
}
void CUIList::EndDown() {
  if (body_ != nullptr) body_->EndDown();
}
void CUIList::LineLeft() {
  if (body_ != nullptr) body_->LineLeft();
}
void CUIList::LineRight() {
  if (body_ != nullptr) body_->LineRight();
}
void CUIList::StepLeft() {
  if (body_ != nullptr) body_->StepLeft();
}
void CUIList::StepRight() {
  if (body_ != nullptr) body_->StepRight();
}
void CUIList::PageLeft() {
  if (body_ != nullptr) body_->PageLeft();
}
void CUIList::PageRight() {
  if (body_ != nullptr) body_->PageRight();
}
void CUIList::HomeLeft() {
  if (body_ != nullptr) body_->HomeLeft();
}
void CUIList::EndRight() {
  if (body_ != nullptr) body_->EndRight();
}

void CUIList::EnableScrollBar(bool vertical, bool horizontal) {
  if (body_ != nullptr) body_->EnableScrollBar(vertical, horizontal);
}

CUIScrollBar* CUIList::GetVerticalScrollBar() const {
  return body_ != nullptr ? body_->GetVerticalScrollBar() : nullptr;
}

CUIScrollBar* CUIList::GetHorizontalScrollBar() const {
  return body_ != nullptr ? body_->GetHorizontalScrollBar() : nullptr;
}

// Moves the header's columns left by dx (right when dx is negative) and records their rectangles
// in info_.columnRects. With dx = 30 a column at 100..200 goes to 70..170; with dx = 0 the
// rectangles are just recorded again. The header must hold at least info_.columns items, since
// each one is used without a null test.
void CUIList::ShiftColumns(int dx) {
  if (header_ == nullptr) return;
  const bool hidden = !header_->IsVisible();
  const auto showItems = [this](bool shown) {
    for (int i = 0; i < header_->GetCount(); ++i) header_->GetItemAt(i)->SetInternVisible(shown);
  };
  // The items of a hidden header are shown internally for the length of the loop, so that the
  // visibility test below skips a column hidden in its own right, not all of them. The state is
  // put back at the end.
  if (hidden) showItems(true);
  for (int i = 0; i < info_.columns; ++i) {
    CUIControl* column = header_->GetItemAt(i);
    // A skipped column keeps the rectangle recorded for it earlier.
    if (!column->IsVisible() || column->IsFloat()) continue;
    if (dx != 0) {
      RECT r = column->GetPos();
      platform::OffsetRect(&r, -dx, 0);
      column->SetPos(r);
    }
    info_.columnRects[static_cast<size_t>(i)] = column->GetPos();
  }
  if (hidden) showItems(false);
}

// Changes the vertical position by just enough to bring the row inside the body's view, and leaves
// it alone if the row already fits. Row and view are compared where they now stand, so the
// difference is added to the current scroll position.
void CUIList::EnsureVisible(CUIControl* row) {
  if (body_ == nullptr || row == nullptr) return;
  const RECT& b = body_->GetPos();
  const RECT inset = body_->GetInset();
  RECT view{b.left + inset.left, b.top + inset.top, b.right - inset.right, b.bottom - inset.bottom};
  const CUIScrollBar* horizontal = body_->GetHorizontalScrollBar();
  // A visible horizontal bar covers the bottom of the view, so a row behind it counts as out of
  // sight.
  if (horizontal != nullptr && horizontal->IsVisible()) view.bottom -= horizontal->GetFixedHeight();
  const RECT& r = row->GetPos();
  SIZE position = body_->GetScrollPos();
  // With the view ending at 300, a row at 290..320 scrolls down by 20. The bottom edge is tested
  // first, so a row that sticks out at both ends is aligned to the bottom.
  if (r.bottom > view.bottom) {
    position.cy += r.bottom - view.bottom;
  } else if (r.top < view.top) {
    position.cy -= view.top - r.top;
  } else {
    return;
  }
  body_->SetScrollPos(position);
}

}  // namespace norui
