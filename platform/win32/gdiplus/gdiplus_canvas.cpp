#include "platform/win32/gdiplus/gdiplus_canvas.h"

#include "platform/bitmap.h"
#include "platform/win32/gdi/gdi_objects.h"

namespace platform {
namespace {

// Gives the graphics the system DC's clip, which GDI keeps in device coordinates. True when there is
// none.
bool ApplyClip(::HDC native, Gdiplus::Graphics& graphics) {
  ::HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
  if (!rgn) return false;
  const int answer = ::GetClipRgn(native, rgn);
  bool ok = answer == 0;
  if (answer == 1) {
    const Gdiplus::Region region(rgn);  // a copy
    ok = region.GetLastStatus() == Gdiplus::Ok && graphics.SetClip(&region) == Gdiplus::Ok;
  }
  ::DeleteObject(rgn);
  return ok;
}

}  // namespace

GdiplusCanvas::GdiplusCanvas(HDC hdc) : offset_{}, visible_{} {
  ::HDC native = hdc ? NativeDC(hdc) : nullptr;
  if (!native) return;
  ::RECT box;
  const int kind = ::GetClipBox(native, &box);
  if (kind == ERROR || kind == NULLREGION) return;
  visible_ = RECT{box.left, box.top, box.right, box.bottom};
  Bitmap* bitmap = GetCurrentBitmap(hdc);
  if (!bitmap) {
    graphics_.emplace(native);
    if (graphics_->GetLastStatus() != Gdiplus::Ok) graphics_.reset();
    return;
  }
  ::POINT windowOrg;
  ::POINT viewportOrg;
  if (!::GetWindowOrgEx(native, &windowOrg) || !::GetViewportOrgEx(native, &viewportOrg)) return;
  offset_ = POINT{viewportOrg.x - windowOrg.x, viewportOrg.y - windowOrg.y};
  OffsetRect(&visible_, offset_.x, offset_.y);
  // GDI may still hold drawing on these pixels in its batch.
  ::GdiFlush();
  surface_.emplace(bitmap->width(), bitmap->height(), bitmap->stride(), PixelFormat32bppPARGB,
                   reinterpret_cast<BYTE*>(bitmap->pixels()));
  if (surface_->GetLastStatus() != Gdiplus::Ok) return;
  graphics_.emplace(&*surface_);
  if (graphics_->GetLastStatus() != Gdiplus::Ok || !ApplyClip(native, *graphics_)) graphics_.reset();
}

}  // namespace platform
