// Lines and outlines with the device's pens or, where alpha must survive (paint mode 1, glass, blur,
// layered windows), with the high-quality pens.
#include "platform/graphics.h"
#include "ui/render/text_paths.h"
#include "ui/render/ui_render.h"

namespace norui {
namespace {

using platform::RECT;

// Any one condition is enough. Unless paintMode settles it first, pm is dereferenced, so the Paint
// methods test it for null before calling.
bool UsesHighQualityPen(IUIRenderHost* pm, int paintMode) {
  return paintMode == kPaintLayered || pm->IsGlassActive() || pm->IsBackgroundTransparent();
}

platform::GraphicsPen PenFor(int width, uint32_t color, int style) {
  platform::GraphicsPen pen;
  pen.color = color;
  pen.width = static_cast<float>(width);
  pen.dashStyle = style;
  return pen;
}

// A device pen selected for the scope, with no fill inside outlines.
class DevicePen {
 public:
  DevicePen(platform::HDC hdc, int width, uint32_t color, int style)
      : hdc_(hdc), pen_(platform::CreatePen(style, width, ToColorRef(color))) {
    oldPen_ = platform::SelectObject(hdc_, pen_);
    oldBrush_ = platform::SelectObject(hdc_, platform::StockBrush(platform::kNullBrush));
  }
  // The old pen goes back before DeleteObject, because GDI does not delete a pen that is still
  // selected and the handle would leak.
  ~DevicePen() {
    if (oldBrush_ != nullptr) platform::SelectObject(hdc_, oldBrush_);
    if (oldPen_ != nullptr) platform::SelectObject(hdc_, oldPen_);
    platform::DeleteObject(pen_);
  }
  // A copy would restore the old objects twice and delete the same pen a second time.
  DevicePen(const DevicePen&) = delete;
  DevicePen& operator=(const DevicePen&) = delete;

 private:
  platform::HDC hdc_;
  platform::HPEN pen_;
  platform::HPEN oldPen_ = nullptr;
  platform::HBRUSH oldBrush_ = nullptr;
};

}  // namespace

void CUIRender::PaintLine(platform::HDC hdc, IUIRenderHost* pm, const RECT& rc, int width, uint32_t color, int style,
                          int paintMode) {
  if (hdc == nullptr || pm == nullptr) return;
  if (UsesHighQualityPen(pm, paintMode)) {
    platform::DrawLine(hdc, PenFor(width, color, style), rc.left, rc.top, rc.right, rc.bottom);
    return;
  }
  DevicePen pen(hdc, width, color, style);
  // LineTo starts from the current position, so it is set first. GDI leaves out the end point:
  // from 0 to 10 the last pixel is 9.
  platform::MoveToEx(hdc, rc.left, rc.top, nullptr);
  platform::LineTo(hdc, rc.right, rc.bottom);
}

void CUIRender::PaintRect(platform::HDC hdc, IUIRenderHost* pm, const RECT& rc, int width, uint32_t color, int style,
                          int paintMode) {
  if (hdc == nullptr || pm == nullptr) return;
  if (UsesHighQualityPen(pm, paintMode)) {
    // This call takes a size, not edges, and an outline of width w reaches the column at left + w.
    // For left 10 and right 20 it gets 9, so the last column is 19, as with Rectangle below.
    platform::DrawRectangle(hdc, PenFor(width, color, style), rc.left, rc.top, platform::Width(rc) - 1,
                            platform::Height(rc) - 1);
    return;
  }
  DevicePen pen(hdc, width, color, style);
  platform::Rectangle(hdc, rc.left, rc.top, rc.right, rc.bottom);
}

void CUIRender::PaintRoundRect(platform::HDC hdc, IUIRenderHost* pm, const RECT& rc, int width, int cornerWidth,
                               int cornerHeight, uint32_t color, int style, int paintMode) {
  if (hdc == nullptr || pm == nullptr) return;
  if (UsesHighQualityPen(pm, paintMode)) {
    // The outline covers the same pixels as the rectangle's: the last column and row are right - 1
    // and bottom - 1.
    const float left = static_cast<float>(rc.left);
    const float top = static_cast<float>(rc.top);
    const float right = static_cast<float>(rc.right - 1);
    const float bottom = static_cast<float>(rc.bottom - 1);
    const float w = static_cast<float>(cornerWidth);
    const float h = static_cast<float>(cornerHeight);
    platform::GraphicsPath path;
    // Angles run clockwise from the positive x axis, as start and sweep. The arcs follow each
    // other clockwise, and the path joins each to the one before with a straight line, which
    // yields the right, bottom and left sides.
    path.AddArc(right - w, top, w, h, 270, 90);
    path.AddArc(right - w, bottom - h, w, h, 0, 90);
    path.AddArc(left, bottom - h, w, h, 90, 90);
    path.AddArc(left, top, w, h, 180, 90);
    // Closes the top side. With left 0, right 99 and w 20, the last arc ends at x 10, and the line
    // runs from 20 to 89, where the first arc began.
    path.AddLine(left + w, top, right - w / 2, top);
    platform::DrawPath(hdc, PenFor(width, color, style), path);
    return;
  }
  DevicePen pen(hdc, width, color, style);
  platform::RoundRect(hdc, rc.left, rc.top, rc.right, rc.bottom, cornerWidth, cornerHeight);
}

}  // namespace norui
