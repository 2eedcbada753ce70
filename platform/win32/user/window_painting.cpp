// Painting of drawn windows on user32: update regions, BeginPaint and window DCs with our device
// contexts over the system's, the window's shape and layered windows.
#include <mutex>
#include <unordered_map>

#include "platform/device_context.h"
#include "platform/region.h"
#include "platform/win32/user/drawn_window.h"
#include "platform/window.h"
// Both include <windows.h>, last.
#include "platform/win32/gdi/gdi_objects.h"
#include "platform/win32/user/system_values.h"

namespace platform {
namespace {

// The size comes as an extent, right minus left and bottom minus top. When the system cannot
// answer, the zeroed rectangle gives 0 by 0.
SIZE ClientSize(::HWND hwnd) {
  ::RECT client{};
  ::GetClientRect(hwnd, &client);
  return SIZE{client.right - client.left, client.bottom - client.top};
}

// The system's paint record of each BeginPaint of ours not ended yet, by our DC.
std::mutex g_paintsMutex;
// BeginPaint adds an entry and EndPaint takes it out, because the caller's PAINTSTRUCT gets only
// three fields and the system wants its own record back. Windows of several threads may paint at
// once, hence the mutex.
std::unordered_map<HDC, ::PAINTSTRUCT> g_paints;

}  // namespace

namespace drawn {

LRESULT WithOurDC(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A DC of ours, which our code sends, is no object of the system's and passes as it is.
  const auto native = reinterpret_cast<::HDC>(wParam);
  // GetObjectType answers 0 for a handle that GDI does not know, which is how a DC of ours is told
  // from the system's.
  if (!native || ::GetObjectType(native) == 0) return proc(hwnd, msg, wParam, lParam);
  const HDC ours = WrapWindowDC(native, ClientSize(ToSystem(hwnd)));
  // Without a wrapper the message ends here with 0 and proc never sees it.
  if (!ours) return 0;
  const LRESULT result = proc(hwnd, msg, reinterpret_cast<WPARAM>(ours), lParam);
  // The wrapper lives only as long as the call, so proc must not keep the DC it was handed.
  ReleaseWindowDC(ours);
  return result;
}

// The way back from WithOurDC: a message carrying our DC is unwrapped before the system's default
// procedure gets it. Erasing is done here instead, with the class brush.
LRESULT DefaultWithOurDC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto hdc = reinterpret_cast<HDC>(wParam);
  if (!hdc) return 0;
  if (msg != kWmEraseBkgnd)
    return ::DefWindowProcW(ToSystem(hwnd), msg, reinterpret_cast<WPARAM>(NativeDC(hdc)), lParam);
  const HBRUSH brush = ClassBrushOf(hwnd);
  // 0 tells the sender that the background is still not erased, 1 below that it is.
  if (!brush) return 0;
  const SIZE client = ClientSize(ToSystem(hwnd));
  FillRect(hdc, RECT{0, 0, client.cx, client.cy}, brush);
  return 1;
}

}  // namespace drawn

bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase) {
  // A null rectangle means the whole client area and must reach the system as null; the empty area
  // only fills the variable.
  const ::RECT area = rect ? ToSystem(*rect) : ::RECT{};
  // Cleared first, so that a code found after the call cannot be left over from an earlier one.
  SetLastError(0);
  return drawn::Note(::InvalidateRect(ToSystem(hwnd), rect ? &area : nullptr, erase ? TRUE : FALSE) != FALSE);
}

bool InvalidateRgn(HWND hwnd, HRGN region, bool erase) {
  SetLastError(0);
  return drawn::Note(::InvalidateRgn(ToSystem(hwnd), region ? NativeRegion(region) : nullptr, erase ? TRUE : FALSE) !=
                     FALSE);
}

bool ValidateRect(HWND hwnd, const RECT* rect) {
  const ::RECT area = rect ? ToSystem(*rect) : ::RECT{};
  SetLastError(0);
  return drawn::Note(::ValidateRect(ToSystem(hwnd), rect ? &area : nullptr) != FALSE);
}

bool GetUpdateRect(HWND hwnd, RECT* rect, bool erase) {
  ::RECT box{};
  const bool any = ::GetUpdateRect(ToSystem(hwnd), &box, erase ? TRUE : FALSE) != FALSE;
  // With nothing to update the caller gets an empty rectangle; a null rect asks only whether there
  // is anything.
  if (rect) *rect = any ? FromSystem(box) : RECT{};
  return any;
}

int GetUpdateRgn(HWND hwnd, HRGN region, bool erase) {
  if (!region) return kError;
  return ::GetUpdateRgn(ToSystem(hwnd), NativeRegion(region), erase ? TRUE : FALSE);
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  ::PAINTSTRUCT system{};
  SetLastError(0);
  const ::HDC native = ::BeginPaint(ToSystem(hwnd), &system);
  if (!drawn::Note(native != nullptr)) return nullptr;
  const HDC ours = WrapWindowDC(native, ClientSize(ToSystem(hwnd)));
  // The system's paint has begun already, so it must be ended here: the caller gets null and will
  // not call EndPaint.
  if (!ours) {
    ::EndPaint(ToSystem(hwnd), &system);
    return nullptr;
  }
  {
    std::lock_guard lock(g_paintsMutex);
    g_paints[ours] = system;
  }
  paint->hdc = ours;
  paint->fErase = system.fErase != FALSE;
  paint->rcPaint = FromSystem(system.rcPaint);
  return ours;
}

bool EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (!paint || !paint->hdc) return false;
  ::PAINTSTRUCT system;
  {
    std::lock_guard lock(g_paintsMutex);
    const auto it = g_paints.find(paint->hdc);
    // A second EndPaint with the same DC finds no record and stops here, before anything is
    // released twice.
    if (it == g_paints.end()) return false;
    system = it->second;
    g_paints.erase(it);
  }
  // Our wrapper goes first, while the system's DC under it still exists; the system's EndPaint
  // then takes that DC back.
  ReleaseWindowDC(paint->hdc);
  return ::EndPaint(ToSystem(hwnd), &system) != FALSE;
}

// A pending update is painted before this returns: the window procedure gets its paint message
// inside the call.
bool UpdateWindow(HWND hwnd) {
  SetLastError(0);
  return drawn::Note(::UpdateWindow(ToSystem(hwnd)) != FALSE);
}

HDC GetDC(HWND hwnd) {
  SetLastError(0);
  const ::HDC native = ::GetDC(ToSystem(hwnd));
  if (!drawn::Note(native != nullptr)) return nullptr;
  const HDC ours = WrapWindowDC(native, ClientSize(ToSystem(hwnd)));
  // The caller gets null and could not release the system's DC, so it goes back here.
  if (!ours) ::ReleaseDC(ToSystem(hwnd), native);
  return ours;
}

int ReleaseDC(HWND hwnd, HDC hdc) {
  if (!hdc) return 0;
  // Read before ReleaseWindowDC, since the wrapper cannot be asked for its DC afterwards.
  const ::HDC native = NativeDC(hdc);
  ReleaseWindowDC(hdc);
  return ::ReleaseDC(ToSystem(hwnd), native);
}

int SetWindowRgn(HWND hwnd, HRGN region, bool redraw) {
  // The system owns the region it is given: it gets a copy of ours, and ours ends here as the
  // window takes it over.
  ::HRGN copy = nullptr;
  // A null region leaves copy null, which takes the window's shape away.
  if (region) {
    // CombineRgn needs an existing region to write into; its empty rectangle is replaced by the
    // copy.
    copy = ::CreateRectRgn(0, 0, 0, 0);
    if (!copy || ::CombineRgn(copy, NativeRegion(region), nullptr, RGN_COPY) == ERROR) {
      if (copy) ::DeleteObject(copy);
      drawn::Fail(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
  }
  SetLastError(0);
  if (!drawn::Note(::SetWindowRgn(ToSystem(hwnd), copy, redraw ? TRUE : FALSE) != 0)) {
    // The system takes the copy over only on success. After a failure it is deleted here, and the
    // caller still owns the region passed in.
    if (copy) ::DeleteObject(copy);
    return 0;
  }
  if (region) DeleteObject(region);
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region) {
  if (!region) return kError;
  // The system answers ERROR also for a window that has no region set.
  return ::GetWindowRgn(ToSystem(hwnd), NativeRegion(region));
}

bool UpdateLayeredWindow(HWND hwnd, HDC screen, const POINT* position, const SIZE* size, HDC src, const POINT* srcPoint,
                         COLORREF colorKey, const BLENDFUNCTION* blend, DWORD flags) {
  ::POINT at = position ? ::POINT{position->x, position->y} : ::POINT{};
  ::SIZE extent = size ? ::SIZE{size->cx, size->cy} : ::SIZE{};
  ::POINT from = srcPoint ? ::POINT{srcPoint->x, srcPoint->y} : ::POINT{};
  ::BLENDFUNCTION mix{};
  // Each optional argument is copied into the system's type, but a null one is passed on as null,
  // so that "not given" stays distinct from zeros.
  if (blend) mix = ::BLENDFUNCTION{blend->BlendOp, blend->BlendFlags, blend->SourceConstantAlpha, blend->AlphaFormat};
  SetLastError(0);
  return drawn::Note(::UpdateLayeredWindow(ToSystem(hwnd), screen ? NativeDC(screen) : nullptr,
                                           position ? &at : nullptr, size ? &extent : nullptr,
                                           src ? NativeDC(src) : nullptr, srcPoint ? &from : nullptr, colorKey,
                                           blend ? &mix : nullptr, flags) != FALSE);
}

// The flags decide which of colorKey and alpha counts.
bool SetLayeredWindowAttributes(HWND hwnd, COLORREF colorKey, uint8_t alpha, DWORD flags) {
  SetLastError(0);
  return drawn::Note(::SetLayeredWindowAttributes(ToSystem(hwnd), colorKey, alpha, flags) != FALSE);
}

}  // namespace platform
