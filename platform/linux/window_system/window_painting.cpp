// Painting: update regions, BeginPaint and window DCs over the back buffer, window shapes, and
// layered windows.
#include "platform/window.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/device_context.h"
#include "platform/linux/window_system/window_state.h"

namespace platform {

using namespace window_state;

namespace {

// Tracks which part of each window needs painting, gives out device contexts over a per-window
// bitmap, and hands finished pixels to the backend. InvalidateLocked grows the update region and
// posts a paint message; BeginPaint takes that region as its clip and empties it, and EndPaint or
// ReleaseDC then shows the bitmap. UpdateLayeredWindow goes another way: it builds a frame of its
// own and presents that directly. The window records are shared under g_mutex, which functions
// named Locked expect the caller to hold already.
void ValidateLocked(Window& w, const RECT* rect) {
  if (!rect) {
    SetRectRgn(w.update, 0, 0, 0, 0);
  } else {
    HRGN sub = CreateRectRgnIndirect(*rect);
    CombineRgn(w.update, w.update, sub, kRgnDiff);
    DeleteObject(sub);
  }
  RECT box;
  if (GetRgnBox(w.update, &box) == kNullRegion) {
    w.paintPosted = false;
    w.erasePending = false;
  }
}

}  // namespace

namespace window_state {

void InvalidateLocked(Window& w, const RECT* rect, HRGN region, bool erase) {
  const RECT client = ClientRectOf(w);
  // The region is built as a fresh object, so the caller's own region is neither changed nor
  // deleted. A region takes precedence over rect.
  HRGN add = region ? CreateRectRgn(0, 0, 0, 0) : CreateRectRgnIndirect(rect ? *rect : client);
  if (region) CombineRgn(add, region, nullptr, kRgnCopy);
  HRGN clip = CreateRectRgnIndirect(client);
  // Parts outside the client area are cut off: with a 100 by 50 client, {80,40,120,60} adds only
  // {80,40,100,50}.
  CombineRgn(add, add, clip, kRgnAnd);
  DeleteObject(clip);
  CombineRgn(w.update, w.update, add, kRgnOr);
  DeleteObject(add);
  if (erase) w.erasePending = true;
  RECT box;
  // paintPosted merges many invalidations into one message, and ValidateLocked clears it once the
  // region is empty. A hidden window gathers its region without posting; ShowWindow invalidates
  // again after making it visible.
  if (w.visible && !w.paintPosted && GetRgnBox(w.update, &box) != kNullRegion) {
    w.paintPosted = true;
    PostMessageW(w.hwnd, kWmPaint, 0, 0);
  }
}

void PresentBackBuffer(HWND hwnd, const RECT& area) {
  HBITMAP bitmap = WindowBackBuffer(hwnd);
  std::lock_guard lock(g_mutex);
  Window* w = Find(hwnd);
  if (!w || !bitmap || w->layeredContent || ((w->exStyle & kWsExLayered) && !w->layeredAttributes)) return;
  // Batched drawing must reach the bitmap before its memory is read directly.
  GdiFlush();
  BITMAP info;
  GetObjectW(bitmap, &info);
  RECT shown;
  if (!IntersectRect(&shown, area, ClientRectOf(*w))) return;
  Backend().Present(hwnd, static_cast<const uint32_t*>(info.bmBits), info.bmWidth, info.bmHeight, shown, false);
}

}  // namespace window_state

HBITMAP WindowBackBuffer(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  // A window of zero width or height still gets a bitmap of at least one pixel, so GetDC has
  // something to select.
  const int width = std::max(1, Width(w->rect));
  const int height = std::max(1, Height(w->rect));
  if (w->backBuffer) {
    BITMAP info;
    GetObjectW(w->backBuffer, &info);
    if (info.bmWidth == width && info.bmHeight == height) return w->backBuffer;
    if (!DeleteObject(w->backBuffer)) return w->backBuffer;  // still selected somewhere: keep it
  }
  // The old pixels are not carried over, so the whole client area needs painting after a size
  // change. ApplyRectLocked invalidates it when redraw is set.
  w->backBuffer = CreateBitmap32(width, height);
  return w->backBuffer;
}

bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase) {
  std::lock_guard lock(g_mutex);
  Window* w = FindOrFail(hwnd);
  if (!w) return false;
  InvalidateLocked(*w, rect, nullptr, erase);
  return true;
}

bool InvalidateRgn(HWND hwnd, HRGN region, bool erase) {
  std::lock_guard lock(g_mutex);
  Window* w = FindOrFail(hwnd);
  if (!w) return false;
  if (region) {
    InvalidateLocked(*w, nullptr, region, erase);
  } else {
    InvalidateLocked(*w, nullptr, nullptr, erase);
  }
  return true;
}

bool ValidateRect(HWND hwnd, const RECT* rect) {
  std::lock_guard lock(g_mutex);
  Window* w = FindOrFail(hwnd);
  if (!w) return false;
  ValidateLocked(*w, rect);
  return true;
}

bool GetUpdateRect(HWND hwnd, RECT* rect, bool) {
  std::lock_guard lock(g_mutex);
  Window* w = Find(hwnd);
  RECT box;
  const bool any = w && GetRgnBox(w->update, &box) != kNullRegion;
  if (!any) box = RECT{};
  if (rect) *rect = box;
  return any;
}

int GetUpdateRgn(HWND hwnd, HRGN region, bool) {
  std::lock_guard lock(g_mutex);
  Window* w = Find(hwnd);
  if (!w || !region) return kError;
  return CombineRgn(region, w->update, nullptr, kRgnCopy);
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  bool erase;
  {
    std::lock_guard lock(g_mutex);
    Window* w = FindOrFail(hwnd);
    if (!w) {
      DeleteObject(clip);
      return nullptr;
    }
    CombineRgn(clip, w->update, nullptr, kRgnCopy);
    GetRgnBox(clip, &paint->rcPaint);
    erase = w->erasePending;
    // The region is emptied before any painting, so an invalidation made while the handler paints
    // posts a new kWmPaint instead of being lost.
    ValidateLocked(*w, nullptr);
  }
  HDC hdc = GetDC(hwnd);
  if (!hdc) {
    DeleteObject(clip);
    return nullptr;
  }
  SelectClipRgn(hdc, clip);
  DeleteObject(clip);
  paint->hdc = hdc;
  // A zero answer means that nobody erased the background, and fErase then tells the painter to do
  // it. The message is sent with the lock released.
  paint->fErase = erase ? SendMessageW(hwnd, kWmEraseBkgnd, reinterpret_cast<WPARAM>(hdc), 0) == 0 : false;
  return hdc;
}

bool EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (!paint || !paint->hdc) return false;
  // The context goes first because it holds the bitmap selected; PresentBackBuffer may have to
  // replace that bitmap if the window was resized meanwhile.
  DeleteDC(paint->hdc);
  PresentBackBuffer(hwnd, paint->rcPaint);
  return true;
}

bool UpdateWindow(HWND hwnd) {
  if (!GetUpdateRect(hwnd, nullptr, false)) return IsWindow(hwnd);
  SendMessageW(hwnd, kWmPaint, 0, 0);
  return true;
}

HDC GetDC(HWND hwnd) {
  HBITMAP buffer = WindowBackBuffer(hwnd);
  if (!buffer) return nullptr;
  HDC hdc = CreateCompatibleDC(nullptr);
  SelectObject(hdc, buffer);
  return hdc;
}

int ReleaseDC(HWND hwnd, HDC hdc) {
  if (!hdc) return 0;
  DeleteDC(hdc);
  RECT client;
  if (GetClientRect(hwnd, &client)) PresentBackBuffer(hwnd, client);
  return 1;
}

int SetWindowRgn(HWND hwnd, HRGN region, bool redraw) {
  std::vector<RECT> rects;
  {
    std::lock_guard lock(g_mutex);
    Window* w = FindOrFail(hwnd);
    if (!w) return 0;
    if (w->shape) DeleteObject(w->shape);
    // The window now owns the region and deletes it on the next change or in ~Window. When this
    // function returns 0 for an unknown window, the region stays with the caller.
    w->shape = region;
    if (region) rects = GetRegionRects(region);
    Backend().SetShape(hwnd, region ? &rects : nullptr);
    if (redraw) InvalidateLocked(*w, nullptr, nullptr, true);
  }
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region) {
  std::lock_guard lock(g_mutex);
  Window* w = Find(hwnd);
  if (!w || !w->shape || !region) return kError;
  return CombineRgn(region, w->shape, nullptr, kRgnCopy);
}

bool UpdateLayeredWindow(HWND hwnd, HDC, const POINT* position, const SIZE* size, HDC src, const POINT* srcPoint,
                         COLORREF, const BLENDFUNCTION* blend, DWORD flags) {
  {
    std::lock_guard lock(g_mutex);
    Window* w = FindOrFail(hwnd);
    if (!w || !(w->exStyle & kWsExLayered)) return false;
  }
  if (position || size) {
    RECT rect;
    GetWindowRect(hwnd, &rect);
    const POINT pos = position ? *position : POINT{rect.left, rect.top};
    const SIZE sz = size ? *size : SIZE{Width(rect), Height(rect)};
    // The new size is applied before the frame is built, because the frame takes its dimensions
    // from the window rectangle.
    SetWindowPos(hwnd, nullptr, pos.x, pos.y, sz.cx, sz.cy, kSwpNoZOrder | kSwpNoActivate | kSwpNoRedraw);
  }
  if (!src) return true;
  RECT rect;
  GetWindowRect(hwnd, &rect);
  const int width = Width(rect);
  const int height = Height(rect);
  if (width <= 0 || height <= 0) return false;
  // Copy the source part into a buffer of the window's size, scaled by the constant alpha.
  HBITMAP frame = CreateBitmap32(width, height);
  HDC frameDc = CreateCompatibleDC(nullptr);
  SelectObject(frameDc, frame);
  const POINT from = srcPoint ? *srcPoint : POINT{};
  const bool alpha = (flags & kUlwAlpha) && blend && (blend->AlphaFormat & kAcSrcAlpha);
  const uint8_t constant = (flags & kUlwAlpha) && blend ? blend->SourceConstantAlpha : 255;
  BitBlt(frameDc, 0, 0, width, height, src, from.x, from.y, kSrcCopy);
  GdiFlush();
  BITMAP info;
  GetObjectW(frame, &info);
  auto* pixels = static_cast<uint32_t*>(info.bmBits);
  for (int i = 0; i < width * height; ++i) {
    uint32_t p = pixels[i];
    // Without per-pixel alpha the source's top byte carries no meaning, so the pixel is made
    // opaque.
    if (!alpha) p |= 0xFF000000u;
    if (constant != 255) {
      uint32_t out = 0;
      // All four bytes are scaled, alpha included, which keeps premultiplied colours consistent:
      // with a constant of 128, 0xFFFFFFFF becomes 0x80808080.
      for (int shift = 0; shift < 32; shift += 8) out |= (((p >> shift) & 0xFF) * constant / 255) << shift;
      p = out;
    }
    pixels[i] = p;
  }
  {
    std::lock_guard lock(g_mutex);
    // The window is looked up again because a handler run by SetWindowPos may have destroyed it.
    Window* w = Find(hwnd);
    if (w) {
      w->layeredContent = true;
      w->layeredFrame.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
      w->layeredFrameSize = SIZE{width, height};
      Backend().Present(hwnd, pixels, width, height, RECT{0, 0, width, height}, true);
    }
  }
  DeleteDC(frameDc);
  DeleteObject(frame);
  return true;
}

bool SetLayeredWindowAttributes(HWND hwnd, COLORREF, uint8_t alpha, DWORD flags) {
  std::lock_guard lock(g_mutex);
  Window* w = FindOrFail(hwnd);
  if (!w || !(w->exStyle & kWsExLayered)) return false;
  // This is set even without kLwaAlpha, and from then on PresentBackBuffer shows ordinary painting
  // for the layered window.
  w->layeredAttributes = true;
  if (flags & kLwaAlpha) {
    w->opacity = alpha;
    Backend().SetOpacity(hwnd, alpha);
  }
  return true;
}

}  // namespace platform
