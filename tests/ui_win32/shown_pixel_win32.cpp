// The window tests' read-back on Windows: the pixel of the window's client area as the desktop
// prefix's screen holds it after the window painted.
#include "tests/ui_window/window_harness.h"

#include <windows.h>

namespace wintest {

uint32_t ShownPixel(platform::HWND hwnd, int x, int y) {
  ::HWND window = reinterpret_cast<::HWND>(hwnd);
  ::HDC dc = ::GetDC(window);
  if (dc == nullptr) return 0;
  const ::COLORREF colour = ::GetPixel(dc, x, y);
  ::ReleaseDC(window, dc);
  // No pixel there (outside the client area or clipped away) reads as fully transparent.
  if (colour == CLR_INVALID) return 0;
  return 0xFF000000u | (static_cast<uint32_t>(GetRValue(colour)) << 16) |
         (static_cast<uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

}  // namespace wintest
