// Painting a container's children: clipped to the content, floating ones to the container, and the
// scroll bars over everything.
#include "ui/core/container.h"
#include "ui/core/scroll_bar.h"
#include "ui/render/ui_render.h"

namespace norui {

using platform::RECT;

// Paints the children that touch both the area being painted and the visible content, then the
// scroll bars. The content clip is set once; a floating child swaps it for the saved one while it
// paints and then puts it back, so the next sibling is confined again. Top children are left out
// of the first loop and painted in the second, above their siblings.
void CUIContainer::PaintChildren(platform::HDC hdc) {
  RECT clipRect;
  const RECT content = VisibleContentRect();
  if (!items_.empty() && platform::IntersectRect(&clipRect, content, paintRect_)) {
    CUIRenderClip clip;
    CUIRender::ClipToRect(hdc, clipRect, clip);
    const auto paint = [&](CUIControl* child) {
      RECT common;
      if (!child->IsVisible() || !platform::IntersectRect(&common, paintRect_, child->GetPos())) return;
      if (child->IsFloat()) {
        CUIRender::UseSavedClip(hdc, clip);
        child->DoPaint(hdc, paintRect_, paintMode_);
        CUIRender::UseItemClip(hdc, clip);
      } else if (platform::IntersectRect(&common, content, child->GetPos())) {
        child->DoPaint(hdc, paintRect_, paintMode_);
      }
    };
    for (CUIControl* child : items_) {
      if (!IsTop(child)) paint(child);
    }
    for (CUIControl* child : topItems_) paint(child);
  }
  // The bars lie outside the content rectangle, so they are tested even when no child needs
  // painting.
  for (CUIScrollBar* bar : {verticalScrollBar_, horizontalScrollBar_}) {
    RECT common;
    if (bar != nullptr && bar->IsVisible() && platform::IntersectRect(&common, paintRect_, bar->GetPos())) {
      bar->DoPaint(hdc, paintRect_, paintMode_);
    }
  }
}

}  // namespace norui
