#include "platform/portable/own_paint_buffer.h"

#include "platform/dib_section.h"

namespace platform {

bool BeginOwnPaintBuffer(HDC target, const RECT& rect, OwnPaintBuffer* out) {
  *out = OwnPaintBuffer{};
  if (target == nullptr || IsRectEmpty(rect)) return false;
  HBITMAP bitmap = CreateBitmap32(rect.right - rect.left, rect.bottom - rect.top);
  if (bitmap == nullptr) return false;
  HDC dc = CreateCompatibleDC(target);
  if (dc == nullptr || SelectObject(dc, bitmap) == nullptr || !SetWindowOrgEx(dc, rect.left, rect.top, nullptr)) {
    if (dc != nullptr) DeleteDC(dc);
    DeleteObject(bitmap);
    return false;
  }
  *out = OwnPaintBuffer{target, rect, dc, bitmap};
  return true;
}

bool EndOwnPaintBuffer(OwnPaintBuffer* buffer, bool updateTarget) {
  const RECT& r = buffer->rect;
  bool ok = true;
  if (updateTarget) {
    // The painting may have moved the buffer's origins: the copy reads the rectangle's pixels.
    ok = SetWindowOrgEx(buffer->dc, r.left, r.top, nullptr) && SetViewportOrgEx(buffer->dc, 0, 0, nullptr) &&
         BitBlt(buffer->target, r.left, r.top, r.right - r.left, r.bottom - r.top, buffer->dc, r.left, r.top, kSrcCopy);
  }
  // Deleting the DC lets the bitmap go from it first.
  DeleteDC(buffer->dc);
  DeleteObject(buffer->bitmap);
  *buffer = OwnPaintBuffer{};
  return ok;
}

}  // namespace platform
