// The layouts of a container: fill, horizontal, vertical and tile, chosen by the layout flags.
#include <algorithm>

#include "ui/core/container.h"
#include "ui/core/scroll_bar.h"

namespace norui {

using platform::RECT;
using platform::SIZE;

namespace {

// Positions a container's children whenever the container gets a rectangle. SetPos picks the
// layout and hands it the content rectangle with the scroll bars' position and range; LayoutLine
// serves rows and columns through Axis, LayoutTile fills a grid. Both finish by passing the size
// their children need to ProcessScrollBar, which may show or hide a bar and call SetPos again, so
// one layout can run nested inside another. The fill layout does no scroll processing.
int ClampWidth(const CUIControl& c, int cx) {
  if (cx < c.GetMinWidth()) cx = c.GetMinWidth();
  if (cx > c.GetMaxWidth()) cx = c.GetMaxWidth();
  return cx;
}

int ClampHeight(const CUIControl& c, int cy) {
  if (cy < c.GetMinHeight()) cy = c.GetMinHeight();
  // The maximum is applied last and wins a conflict: minimum 50 with maximum 40 gives 40.
  if (cy > c.GetMaxHeight()) cy = c.GetMaxHeight();
  return cy;
}

bool TakesPart(const CUIControl& c) { return c.IsVisible() && !c.IsFloat(); }

// The direction of a horizontal or vertical layout: the main axis runs along the line of children,
// the cross axis across it. Everything the layout reads or makes goes through it, so that one
// algorithm serves both directions.
struct Axis {
  bool vertical;

  int Main(SIZE s) const { return vertical ? s.cy : s.cx; }
  int Cross(SIZE s) const { return vertical ? s.cx : s.cy; }
  SIZE Size(int main, int cross) const { return vertical ? SIZE{cross, main} : SIZE{main, cross}; }
  // Margins are read through these too; there the sides are widths, not coordinates.
  int MainStart(const RECT& r) const { return vertical ? r.top : r.left; }
  int MainEnd(const RECT& r) const { return vertical ? r.bottom : r.right; }
  int CrossStart(const RECT& r) const { return vertical ? r.left : r.top; }
  int CrossEnd(const RECT& r) const { return vertical ? r.right : r.bottom; }
  int MainExtent(const RECT& r) const { return MainEnd(r) - MainStart(r); }
  int CrossExtent(const RECT& r) const { return CrossEnd(r) - CrossStart(r); }
  // Turns main and cross values back into a rectangle: Rect(10, 5, 100, 20) is {10, 5, 110, 25} in
  // a row and {5, 10, 25, 110} in a column.
  RECT Rect(int main, int cross, int mainSize, int crossSize) const {
    return vertical ? RECT{cross, main, cross + crossSize, main + mainSize}
                    : RECT{main, cross, main + mainSize, cross + crossSize};
  }
  int ClampMain(const CUIControl& c, int size) const { return vertical ? ClampHeight(c, size) : ClampWidth(c, size); }
  int ClampCross(const CUIControl& c, int size) const { return vertical ? ClampWidth(c, size) : ClampHeight(c, size); }
  // The alignment flags name screen directions, so the same flag aligns along the line in one
  // layout and across it in the other. The near side has no accessor because it is the default.
  uint32_t MainCentre() const { return vertical ? kLayoutVCenter : kLayoutCenter; }
  uint32_t MainFar() const { return vertical ? kLayoutBottom : kLayoutRight; }
  uint32_t CrossCentre() const { return vertical ? kLayoutCenter : kLayoutVCenter; }
  uint32_t CrossFar() const { return vertical ? kLayoutRight : kLayoutBottom; }
  // The cross size a child asks for, 0 to stretch: a row takes the child's fixed height, a column
  // the width it estimates (which a text may widen).
  int CrossWish(const CUIControl& c, SIZE estimated) const { return vertical ? estimated.cx : c.GetFixedHeight(); }
};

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
      LayoutLine(false, content, scroll, range);
    } else if (layout_ & kLayoutVertical) {
      LayoutLine(true, content, scroll, range);
    } else {
      LayoutTile(content, scroll, range);
    }
    return;
  }
  // Fill: the visible children share one rectangle and lie on top of each other.
  const RECT content = ContentRect();
  for (CUIControl* child : items_) {
    if (child->IsVisible()) child->SetPos(content);
  }
}

void CUIContainer::LayoutLine(bool vertical, const RECT& content, SIZE scroll, SIZE range) {
  const Axis axis{vertical};
  const int main = axis.MainExtent(content);
  // The cross extent includes what is scrolled out of view. With 200 visible and a range of 50, a
  // stretched child gets 250 and still reaches the far edge when scrolled.
  const int cross = axis.CrossExtent(content) + axis.Cross(range);
  // Alignment along an axis needs the container to have no scroll bar in that direction.
  const bool mainBar = (vertical ? verticalScrollBar_ : horizontalScrollBar_) != nullptr;
  const bool crossBar = (vertical ? horizontalScrollBar_ : verticalScrollBar_) != nullptr;

  // First pass: add up the fixed sizes, margins and padding, and count the children that estimate
  // 0 and so want a share of the rest.
  int adjustables = 0;
  int fixedSum = 0;
  int count = 0;
  for (CUIControl* child : items_) {
    if (!TakesPart(*child)) continue;
    const RECT m = child->GetMargin();
    const SIZE sz = child->EstimateSize(axis.Size(main, cross), sizeChanged_);
    int size = axis.Main(sz);
    if (size == 0) {
      ++adjustables;
    } else {
      size = axis.ClampMain(*child, size);
    }
    fixedSum += axis.MainStart(m) + axis.MainEnd(m) + size;
    ++count;
  }
  fixedSum += childPadding_ * (count - 1);
  int share = 0;
  // With 300 available, padding 10 and three children of which one is 100 wide, fixedSum is 120
  // and the other two get 90 each. The division drops any remainder, and a line that is already
  // too long gives a share of 0.
  if (adjustables > 0) share = std::max(0, (main - fixedSum) / adjustables);

  int position = axis.MainStart(content) - axis.Main(scroll);
  const int crossPosition = axis.CrossStart(content) - axis.Cross(scroll);
  int remaining = main;
  int total = 0;
  int maxCross = 0;
  for (CUIControl* child : items_) {
    if (!child->IsVisible()) continue;
    // A floating child takes no slot in the line and is not shifted by the scroll position.
    if (child->IsFloat()) {
      child->SetPos(content);
      continue;
    }
    const RECT m = child->GetMargin();
    const SIZE sz = child->EstimateSize(axis.Size(remaining, cross), sizeChanged_);
    // The share is clamped here for the first time, so a child with a minimum of 120 exceeds a
    // share of 90. The total then grows past the visible extent, which is how a scroll bar comes
    // to be needed.
    const int size = axis.ClampMain(*child, axis.Main(sz) != 0 ? axis.Main(sz) : share);
    const int wish = axis.CrossWish(*child, sz);
    const int crossSize =
        axis.ClampCross(*child, wish != 0 ? wish : cross - axis.CrossStart(m) - axis.CrossEnd(m));
    int offset = axis.MainStart(m);
    int crossOffset = axis.CrossStart(m);
    if (!mainBar) {
      // The same shift goes to each child and never into position, so the line moves as one block:
      // 300 available and 120 used moves it by 90 to centre it.
      if (layout_ & axis.MainCentre()) {
        offset += (main - fixedSum) / 2;
      } else if (layout_ & axis.MainFar()) {
        offset += main - fixedSum;
      }
    }
    if (!crossBar) {
      if (layout_ & axis.CrossCentre()) {
        crossOffset += (cross - crossSize) / 2;
      } else if (layout_ & axis.CrossFar()) {
        crossOffset += cross - crossSize;
        if (wish != 0) crossOffset -= axis.CrossEnd(m);
      }
    }
    child->SetPos(axis.Rect(position + offset, crossPosition + crossOffset, size, crossSize));
    const int step = childPadding_ + axis.MainStart(m) + axis.MainEnd(m) + size;
    position += step;
    remaining -= step;
    // Unlike fixedSum, total holds the sizes really given, after sharing and clamping.
    total += axis.MainStart(m) + axis.MainEnd(m) + size;
    maxCross = std::max(maxCross, axis.CrossStart(m) + axis.CrossEnd(m) + crossSize);
  }
  const SIZE required = axis.Size(childPadding_ * (count - 1) + total, maxCross);
  // This must stay last: it may lay the container out again, and later work here would use
  // outdated positions.
  ProcessScrollBar(content, required.cx, required.cy);
}

void CUIContainer::LayoutTile(const RECT& content, SIZE scroll, SIZE range) {
  const int w = content.right - content.left;
  int columns;
  if (itemSize_.cx > 0) {
    // A width of 500 with items 120 wide gives 4 columns. At least one column is kept because the
    // count is a divisor below.
    columns = std::max(1, w / itemSize_.cx);
    // The count is stored, so it remains in use if the item width is later set to 0.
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
        // The height offered is not the row's, which is known only when this loop ends.
        SIZE sz = cell->EstimateSize(SIZE{available, 9999}, sizeChanged_);
        sz.cx = ClampWidth(*child, sz.cx);
        sz.cy = ClampHeight(*child, sz.cy);
        rowHeight = std::max(rowHeight, m.top + m.bottom + static_cast<int>(sz.cy));
      }
    }
    const RECT m = child->GetMargin();
    const int half = childPadding_ / 2;
    // Half the padding goes on each side of a cell, and the row's outer edges get it back. Three
    // cells of 100 with padding 10 and no margins span 0 to 95, 105 to 195 and 205 to 300.
    RECT cell{x + m.left + half, y + m.top, x + cellWidth - m.right - half, y + rowHeight};
    if (column == 0) cell.left -= half;
    if (column == columns - 1) cell.right += half;
    SIZE sz = child->EstimateSize(SIZE{cell.right - cell.left, cell.bottom - cell.top}, sizeChanged_);
    // A size of 0 means fill the cell; a smaller child is centred in it, so 55 in a cell from 0 to
    // 95 starts at 20.
    if (sz.cx == 0) sz.cx = cell.right - cell.left;
    if (sz.cy == 0) sz.cy = cell.bottom - cell.top;
    sz.cx = ClampWidth(*child, sz.cx);
    sz.cy = ClampHeight(*child, sz.cy);
    const int left = (cell.left + cell.right - sz.cx) / 2;
    const int top = (cell.top + cell.bottom - sz.cy) / 2;
    child->SetPos(RECT{left, top, left + sz.cx, top + sz.cy});
    // Adding the scroll position back makes the height independent of scrolling. Two rows of 40
    // with padding 10 need 90, and a partly filled last row counts in full because its cells share
    // the row's bottom.
    required = cell.bottom - content.top + scroll.cy;
    // Only placed children advance the count, so hidden and floating ones leave no hole in the
    // grid.
    ++n;
    if (n % columns == 0) {
      y += childPadding_ + rowHeight;
      x = x0;
    } else {
      x += cellWidth;
    }
  }
  // The required width is 0 because tiles are fitted to the width and ask only for vertical
  // scrolling.
  ProcessScrollBar(content, 0, required);
}

}  // namespace norui
