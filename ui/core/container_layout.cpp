// The layouts of a container: fill, horizontal, vertical and tile, chosen by the layout flags.
#include <algorithm>

#include "ui/core/container.h"
#include "ui/core/scroll_bar.h"

namespace norui {

using platform::RECT;
using platform::SIZE;

namespace {

int ClampWidth(const CUIControl& c, int cx) {
  if (cx < c.GetMinWidth()) cx = c.GetMinWidth();
  if (cx > c.GetMaxWidth()) cx = c.GetMaxWidth();
  return cx;
}

int ClampHeight(const CUIControl& c, int cy) {
  if (cy < c.GetMinHeight()) cy = c.GetMinHeight();
  if (cy > c.GetMaxHeight()) cy = c.GetMaxHeight();
  return cy;
}

bool TakesPart(const CUIControl& c) { return c.IsVisible() && !c.IsFloat(); }

}  // namespace

void CUIContainer::SetPos(const RECT& rect) {
  CUIControl::SetPos(rect);
  if (items_.empty()) return;
  if (layout_ & (kLayoutHorizontal | kLayoutVertical | kLayoutTile)) {
    // The layouts place the children beside the visible scroll bars and scroll them.
    const RECT content = VisibleContentRect();
    // The container's own bars, also where the scroll operations are routed elsewhere (the list).
    const SIZE scroll = CUIContainer::GetScrollPos();
    const SIZE range = CUIContainer::GetScrollRange();
    if (layout_ & kLayoutHorizontal) {
      LayoutHorizontal(content, scroll, range);
    } else if (layout_ & kLayoutVertical) {
      LayoutVertical(content, scroll, range);
    } else {
      LayoutTile(content, scroll, range);
    }
    return;
  }
  const RECT content = ContentRect();
  for (CUIControl* child : items_) {
    if (child->IsVisible()) child->SetPos(content);
  }
}


void CUIContainer::LayoutHorizontal(const RECT& content, SIZE scroll, SIZE range) {
  const int w = content.right - content.left;
  const int h = content.bottom - content.top + range.cy;

  int adjustables = 0;
  int fixedSum = 0;
  int count = 0;
  for (CUIControl* child : items_) {
    if (!TakesPart(*child)) continue;
    const RECT m = child->GetMargin();
    SIZE sz = child->EstimateSize(SIZE{w, h}, sizeChanged_);
    if (sz.cx == 0) {
      ++adjustables;
    } else {
      sz.cx = ClampWidth(*child, sz.cx);
    }
    fixedSum += m.left + m.right + sz.cx;
    ++count;
  }
  fixedSum += childPadding_ * (count - 1);
  int share = 0;
  if (adjustables > 0) share = std::max(0, (w - fixedSum) / adjustables);

  int x = content.left - scroll.cx;
  const int y = content.top - scroll.cy;
  int remaining = w;
  int total = 0;
  int maxHeight = 0;
  for (CUIControl* child : items_) {
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      child->SetPos(content);
      continue;
    }
    const RECT m = child->GetMargin();
    const SIZE sz = child->EstimateSize(SIZE{remaining, h}, sizeChanged_);
    const int cx = ClampWidth(*child, sz.cx != 0 ? sz.cx : share);
    const int fixedHeight = child->GetFixedHeight();
    const int cy = ClampHeight(*child, fixedHeight != 0 ? fixedHeight : h - m.top - m.bottom);
    int dx = m.left;
    int dy = m.top;
    if (horizontalScrollBar_ == nullptr) {
      if (layout_ & kLayoutCenter) {
        dx += (w - fixedSum) / 2;
      } else if (layout_ & kLayoutRight) {
        dx += w - fixedSum;
      }
    }
    if (verticalScrollBar_ == nullptr) {
      if (layout_ & kLayoutVCenter) {
        dy += (h - cy) / 2;
      } else if (layout_ & kLayoutBottom) {
        dy += h - cy;
        if (fixedHeight != 0) dy -= m.bottom;
      }
    }
    child->SetPos(RECT{x + dx, y + dy, x + dx + cx, y + dy + cy});
    const int step = childPadding_ + m.left + m.right + cx;
    x += step;
    remaining -= step;
    total += m.left + m.right + cx;
    maxHeight = std::max(maxHeight, static_cast<int>(m.top + m.bottom + cy));
  }
  ProcessScrollBar(content, childPadding_ * (count - 1) + total, maxHeight);
}

void CUIContainer::LayoutVertical(const RECT& content, SIZE scroll, SIZE range) {
  const int w = content.right - content.left + range.cx;
  const int h = content.bottom - content.top;

  int adjustables = 0;
  int fixedSum = 0;
  int count = 0;
  for (CUIControl* child : items_) {
    if (!TakesPart(*child)) continue;
    const RECT m = child->GetMargin();
    SIZE sz = child->EstimateSize(SIZE{w, h}, sizeChanged_);
    if (sz.cy == 0) {
      ++adjustables;
    } else {
      sz.cy = ClampHeight(*child, sz.cy);
    }
    fixedSum += m.top + m.bottom + sz.cy;
    ++count;
  }
  fixedSum += childPadding_ * (count - 1);
  int share = 0;
  if (adjustables > 0) share = std::max(0, (h - fixedSum) / adjustables);

  const int x = content.left - scroll.cx;
  int y = content.top - scroll.cy;
  int remaining = h;
  int total = 0;
  int maxWidth = 0;
  for (CUIControl* child : items_) {
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      child->SetPos(content);
      continue;
    }
    const RECT m = child->GetMargin();
    const SIZE sz = child->EstimateSize(SIZE{w, remaining}, sizeChanged_);
    const int cy = ClampHeight(*child, sz.cy != 0 ? sz.cy : share);
    const int cx = ClampWidth(*child, sz.cx != 0 ? sz.cx : w - m.left - m.right);
    int dx = m.left;
    int dy = m.top;
    if (horizontalScrollBar_ == nullptr) {
      if (layout_ & kLayoutCenter) {
        dx += (w - cx) / 2;
      } else if (layout_ & kLayoutRight) {
        dx += w - cx;
        if (sz.cx != 0) dx -= m.right;
      }
    }
    if (verticalScrollBar_ == nullptr) {
      if (layout_ & kLayoutVCenter) {
        dy += (h - fixedSum) / 2;
      } else if (layout_ & kLayoutBottom) {
        dy += h - fixedSum;
      }
    }
    child->SetPos(RECT{x + dx, y + dy, x + dx + cx, y + dy + cy});
    const int step = childPadding_ + m.top + m.bottom + cy;
    y += step;
    remaining -= step;
    total += m.top + m.bottom + cy;
    maxWidth = std::max(maxWidth, static_cast<int>(m.left + m.right + cx));
  }
  ProcessScrollBar(content, maxWidth, childPadding_ * (count - 1) + total);
}

void CUIContainer::LayoutTile(const RECT& content, SIZE scroll, SIZE range) {
  const int w = content.right - content.left;
  int columns;
  if (itemSize_.cx > 0) {
    columns = std::max(1, w / itemSize_.cx);
    columns_ = columns;
  } else {
    columns = std::max(1, columns_);
  }
  const int cellWidth = (IsHorizontalBarVisible() ? w + range.cx : w) / columns;
  const int x0 = content.left - scroll.cx;
  int x = x0;
  int y = content.top - scroll.cy;
  int rowHeight = 0;
  int n = 0;
  int required = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    CUIControl* child = items_[i];
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      child->SetPos(content);
      continue;
    }
    const int column = n % columns;
    if (column == 0) {
      // The row is as high as its highest cell, measured with the first child's limits.
      rowHeight = 0;
      int inRow = 0;
      for (size_t j = i; j < items_.size() && inRow < columns; ++j) {
        CUIControl* cell = items_[j];
        if (!TakesPart(*cell)) continue;
        ++inRow;
        const RECT m = cell->GetMargin();
        const int available = ClampWidth(*child, cellWidth - m.left - m.right - childPadding_);
        SIZE sz = cell->EstimateSize(SIZE{available, 9999}, sizeChanged_);
        sz.cx = ClampWidth(*child, sz.cx);
        sz.cy = ClampHeight(*child, sz.cy);
        rowHeight = std::max(rowHeight, m.top + m.bottom + static_cast<int>(sz.cy));
      }
    }
    const RECT m = child->GetMargin();
    const int half = childPadding_ / 2;
    RECT cell{x + m.left + half, y + m.top, x + cellWidth - m.right - half, y + rowHeight};
    if (column == 0) cell.left -= half;
    if (column == columns - 1) cell.right += half;
    SIZE sz = child->EstimateSize(SIZE{cell.right - cell.left, cell.bottom - cell.top}, sizeChanged_);
    if (sz.cx == 0) sz.cx = cell.right - cell.left;
    if (sz.cy == 0) sz.cy = cell.bottom - cell.top;
    sz.cx = ClampWidth(*child, sz.cx);
    sz.cy = ClampHeight(*child, sz.cy);
    const int left = (cell.left + cell.right - sz.cx) / 2;
    const int top = (cell.top + cell.bottom - sz.cy) / 2;
    child->SetPos(RECT{left, top, left + sz.cx, top + sz.cy});
    required = cell.bottom - content.top + scroll.cy;
    ++n;
    if (n % columns == 0) {
      y += childPadding_ + rowHeight;
      x = x0;
    } else {
      x += cellWidth;
    }
  }
  ProcessScrollBar(content, 0, required);
}

}  // namespace norui
