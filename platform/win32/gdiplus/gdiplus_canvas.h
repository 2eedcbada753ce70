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
#include "platform/win32/gdiplus/gdiplus_session.h"

namespace platform {

class GdiplusCanvas {
 public:
  // Needs a GdiplusUse held for the canvas's life.
  explicit GdiplusCanvas(HDC hdc);
  GdiplusCanvas(const GdiplusCanvas&) = delete;
  GdiplusCanvas& operator=(const GdiplusCanvas&) = delete;

  // Null when nothing can be drawn on the DC.
  Gdiplus::Graphics* graphics() { return graphics_ ? &*graphics_ : nullptr; }
  // What the graphics' coordinates add to the DC's logical coordinates.
  const POINT& offset() const { return offset_; }
  // What drawing may touch, in the graphics' coordinates: the clip within the surface.
  const RECT& visible() const { return visible_; }

 private:
  std::optional<Gdiplus::Bitmap> surface_;
  std::optional<Gdiplus::Graphics> graphics_;
  POINT offset_;
  RECT visible_;
};

// A 0xAARRGGBB colour as GDI+ takes it.
inline Gdiplus::Color ArgbColor(uint32_t argb) { return Gdiplus::Color(static_cast<Gdiplus::ARGB>(argb)); }

}  // namespace platform
