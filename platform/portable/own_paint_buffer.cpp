#include "platform/portable/own_paint_buffer.h"

#include <utility>

#include "platform/dib_section.h"

namespace platform {
namespace {

// The last buffer a thread ended, kept for its next paint of the same size: a window repaints at
// its client size again and again, and a fresh bitmap each time costs its pages anew.
struct SpareBuffer {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  SIZE size{};

  ~SpareBuffer() { Release(); }
  void Release() {
    // Deleting the DC lets the bitmap go from it first.
    if (dc != nullptr) DeleteDC(dc);
    if (bitmap != nullptr) DeleteObject(bitmap);
    dc = nullptr;
    bitmap = nullptr;
  }
};

thread_local SpareBuffer t_spare;

// The thread's spare when it has the size, else a fresh bitmap (all 0) in a fresh DC.
bool TakeBuffer(HDC target, SIZE size, HDC* dc, HBITMAP* bitmap) {
  if (t_spare.dc != nullptr && t_spare.size.cx == size.cx && t_spare.size.cy == size.cy) {
    *dc = std::exchange(t_spare.dc, nullptr);
    *bitmap = std::exchange(t_spare.bitmap, nullptr);
    return true;
  }
  *bitmap = CreateBitmap32(size.cx, size.cy);
  if (*bitmap == nullptr) return false;
  *dc = CreateCompatibleDC(target);
  if (*dc == nullptr || SelectObject(*dc, *bitmap) == nullptr) {
    if (*dc != nullptr) DeleteDC(*dc);
    DeleteObject(*bitmap);
    return false;
  }
  return true;
}

}  // namespace

bool BeginOwnPaintBuffer(HDC target, const RECT& rect, uint32_t flags, OwnPaintBuffer* out) {
  *out = OwnPaintBuffer{};
  if (target == nullptr || IsRectEmpty(rect)) return false;
  const SIZE size{rect.right - rect.left, rect.bottom - rect.top};
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  if (!TakeBuffer(target, size, &dc, &bitmap)) return false;
  // Only what the target's clip lets through can reach it: the buffer is clipped alike, and only
  // that part erased.
  RECT visible{};
  RECT clip{};
  const bool ready = SelectClipRgn(dc, nullptr) != kError && SetViewportOrgEx(dc, 0, 0, nullptr) &&
                     SetWindowOrgEx(dc, rect.left, rect.top, nullptr) && GetClipBox(target, &clip) != kError;
  if (!ready) {
    DeleteDC(dc);
    DeleteObject(bitmap);
    return false;
  }
  if (!IntersectRect(&visible, rect, clip)) visible = RECT{rect.left, rect.top, rect.left, rect.top};
  IntersectClipRect(dc, visible.left, visible.top, visible.right, visible.bottom);
  if ((flags & kBppfErase) != 0) FillPixels(dc, visible, 0);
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
  t_spare.Release();
  t_spare.dc = buffer->dc;
  t_spare.bitmap = buffer->bitmap;
  t_spare.size = SIZE{r.right - r.left, r.bottom - r.top};
  *buffer = OwnPaintBuffer{};
  return ok;
}

}  // namespace platform
