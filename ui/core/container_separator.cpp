// Separators: the user drags a container's edge to resize it, live or with a preview strip.
#include <algorithm>
#include <cstdlib>

#include "platform/window.h"
#include "ui/core/container.h"
#include "ui/core/paint_manager.h"
#include "ui/render/ui_render.h"

namespace norui {

using platform::RECT;

namespace {
constexpr uint32_t kPreviewColour = 0xAA000000;
}  // namespace

int CUIContainer::GetSepWidth() const { return sepWidth_; }
// The sign picks the edge. A positive width puts the strip along the right edge, a negative one
// along the left edge, and zero turns off width dragging. SetSepHeight works the same way with
// bottom and top.
void CUIContainer::SetSepWidth(int width) { sepWidth_ = width; }
int CUIContainer::GetSepHeight() const { return sepHeight_; }
void CUIContainer::SetSepHeight(int height) { sepHeight_ = height; }
bool CUIContainer::IsSepImmMode() const { return sepImm_; }

void CUIContainer::SetSepImmMode(bool on) {
  // This must run before the flag changes. Once sepImm_ is true, the button-up branch no longer
  // removes the post-paint registration made at button-down.
  if (on && !sepImm_ && IsDragging() && manager_ != nullptr) manager_->RemovePostPaint(this);
  sepImm_ = on;
}

uint32_t CUIContainer::GetControlFlags() const {
  return IsEnabled() && (sepWidth_ != 0 || sepHeight_ != 0) ? kControlFlagSetCursor : 0;
}

// Returns the draggable band inside r along the edge chosen by the sign. For r from 10 to 110, a
// width of 4 gives 106 to 110 and a width of -4 gives 10 to 14. The max and min keep a strip wider
// than r from reaching past the opposite edge.
RECT CUIContainer::SeparatorStrip(bool horizontal, const RECT& r) const {
  if (horizontal) {
    if (sepWidth_ > 0) return RECT{std::max(r.right - sepWidth_, r.left), r.top, r.right, r.bottom};
    return RECT{r.left, r.top, std::min(r.left - sepWidth_, r.right), r.bottom};
  }
  RECT strip = sepHeight_ > 0 ? RECT{r.left, std::max(r.bottom - sepHeight_, r.top), r.right, r.bottom}
                              : RECT{r.left, r.top, r.right, std::min(r.top - sepHeight_, r.bottom)};
  if (!IsDragging()) {
    const int grow = sepHeight_ > 0 ? 1 : -1;
    strip.top -= grow;
    strip.bottom += grow;
  }
  return strip;
}

bool CUIContainer::SeparatorEvent(UIEvent& event) {
  // In preview mode item_ keeps its old place until release, so during a drag the moving edge is
  // found only in newPos_.
  const RECT& base = IsDragging() ? newPos_ : item_;
  const bool onWidth = sepWidth_ != 0 && platform::PtInRect(SeparatorStrip(true, base), event.mouse);
  // Where both strips overlap in a corner the width wins, so one drag changes one dimension.
  const bool onHeight = !onWidth && sepHeight_ != 0 && platform::PtInRect(SeparatorStrip(false, base), event.mouse);
  switch (event.kind) {
    case EventSetCursor:
      if (!onWidth && !onHeight) return false;
      platform::SetCursor(platform::LoadCursorW(onWidth ? platform::kIdcSizeWe : platform::kIdcSizeNs));
      return true;
    case EventButtonDown:
      if (!IsEnabled() || (!onWidth && !onHeight)) return false;
      buttonState_ |= kSeparatorDragging;
      sepDragHorizontal_ = onWidth;
      // Starting from the current rectangle means a click without a move commits item_ unchanged
      // on release.
      newPos_ = item_;
      lastMouse_ = event.mouse;
      if (!sepImm_ && manager_ != nullptr) manager_->AddPostPaint(this);
      return true;
    case EventMouseMove:
      if (!IsDragging()) return false;
      DragSeparator(event.mouse);
      return true;
    case EventButtonUp:
      if (!IsDragging()) return false;
      buttonState_ &= ~kSeparatorDragging;
      // Preview mode commits the rectangle only here. The parent is then asked for a layout, with
      // the new size already in fixedSize_.
      item_ = newPos_;
      if (!sepImm_ && manager_ != nullptr) manager_->RemovePostPaint(this);
      NeedParentUpdate();
      return true;
    default:
      return false;
  }
}

// The dragged edge follows the pointer. A move that would grow the container is ignored while the
// pointer is on the inner side of the strip, and one that would shrink it while the pointer is
// beyond the edge, so the edge waits where a limit held it until the pointer comes back.
void CUIContainer::DragSeparator(platform::POINT mouse) {
  const bool horizontal = sepDragHorizontal_;
  const int delta = horizontal ? mouse.x - lastMouse_.x : mouse.y - lastMouse_.y;
  // Stored before the early returns, so each delta covers a single move and refused distance does
  // not pile up.
  lastMouse_ = mouse;
  const bool farEdge = horizontal ? sepWidth_ > 0 : sepHeight_ > 0;
  const int strip = std::abs(horizontal ? sepWidth_ : sepHeight_);
  const int at = horizontal ? mouse.x : mouse.y;
  const int edge = horizontal ? (farEdge ? newPos_.right : newPos_.left) : (farEdge ? newPos_.bottom : newPos_.top);
  // Turns pointer travel into growth. Moving a left edge by -5 widens the container by 5.
  const int grow = farEdge ? delta : -delta;
  const bool inside = farEdge ? at < edge - strip : at > edge + strip;
  const bool beyond = farEdge ? at > edge : at < edge;
  if ((grow > 0 && inside) || (grow < 0 && beyond)) return;

  const int current = horizontal ? newPos_.right - newPos_.left : newPos_.bottom - newPos_.top;
  const int minimum = horizontal ? GetMinWidth() : GetMinHeight();
  const int maximum = horizontal ? GetMaxWidth() : GetMaxHeight();
  int size = current + grow;
  // A shrinking move stops at the limit: with a minimum of 50, a size of 53 and a move of -10, 43
  // becomes 50. A container already below the minimum is not snapped up to it.
  if (size < minimum) {
    if (current < minimum) return;
    size = minimum;
  }
  // Tested after the minimum, so the maximum wins if the two conflict.
  if (size > maximum) {
    if (current > maximum) return;
    size = maximum;
  }
  const RECT old = newPos_;
  if (horizontal) {
    if (farEdge) {
      newPos_.right = newPos_.left + size;
    } else {
      newPos_.left = newPos_.right - size;
    }
    // Written directly because SetFixedWidth would request a layout on each move, which preview
    // mode puts off until release.
    fixedSize_.cx = size;
  } else {
    if (farEdge) {
      newPos_.bottom = newPos_.top + size;
    } else {
      newPos_.top = newPos_.bottom - size;
    }
    fixedSize_.cy = size;
  }
  if (sepImm_) {
    item_ = newPos_;
    NeedParentUpdate();
  } else if (manager_ != nullptr) {
    // The old strip is repainted to erase the preview and the new one to show it.
    manager_->Invalidate(SeparatorStrip(horizontal, old));
    manager_->Invalidate(SeparatorStrip(horizontal, newPos_));
  }
}

void CUIContainer::DoPostPaint(platform::HDC hdc, const RECT&, int) {
  if (!IsDragging() || sepImm_) return;
  CUIRender::DrawColor(hdc, manager_, SeparatorStrip(sepDragHorizontal_, newPos_), kPreviewColour);
}

}  // namespace norui
