#pragma once
// A GDI+ Graphics on what a DC of ours draws on, for the span of one drawing call. Over a bitmap of
// ours it draws on a GDI+ bitmap over the same premultiplied pixels, so that alpha is blended and
// kept (GDI+ drawing through a DC treats the pixels as opaque colours), with the DC's clip and logical
// origin applied by the calls (offset()); over a window's DC it draws through the system DC, which
// applies both itself. The origin is not a world transform because Wine's GDI+ places images without
// the transform.
// For win32 sources only; includes <windows.h> and <gdiplus.h>.
#include <optional>

#include "platform/device_context.h"
#include "platform/portable/figure_bounds.h"
#include "platform/win32/gdiplus/gdiplus_session.h"

namespace platform {

// What the graphics' coordinates add to the DC's logical ones; beyond the int32 range at the ends.
struct CanvasOffset {
  double x = 0;
  double y = 0;
};

class GdiplusCanvas {
 public:
  // Needs a GdiplusUse held for the canvas's life.
  explicit GdiplusCanvas(HDC hdc);
  GdiplusCanvas(const GdiplusCanvas&) = delete;
  GdiplusCanvas& operator=(const GdiplusCanvas&) = delete;

  // Null when nothing can be drawn on the DC.
  Gdiplus::Graphics* graphics() { return graphics_ ? &*graphics_ : nullptr; }
  const CanvasOffset& offset() const { return offset_; }
  // What drawing may touch, in the graphics' coordinates: the clip within the surface.
  const RECT& visible() const { return visible_; }
  // Whether a box in the DC's logical coordinates meets what drawing may touch. What does not is left
  // undrawn, before GDI+ sees its far coordinates.
  bool Shows(const FigureBounds& box) const {
    return Meets(FigureBounds{box.left + offset_.x, box.top + offset_.y, box.right + offset_.x, box.bottom + offset_.y},
                 visible_.left, visible_.top, visible_.right, visible_.bottom);
  }

 private:
  std::optional<Gdiplus::Bitmap> surface_;
  std::optional<Gdiplus::Graphics> graphics_;
  CanvasOffset offset_;
  RECT visible_;
};

// A logical coordinate moved by an offset, as GDI+ takes it.
inline Gdiplus::REAL At(double offset, double logical) { return static_cast<Gdiplus::REAL>(offset + logical); }

// A 0xAARRGGBB colour as GDI+ takes it.
inline Gdiplus::Color ArgbColor(uint32_t argb) { return Gdiplus::Color(static_cast<Gdiplus::ARGB>(argb)); }

}  // namespace platform
