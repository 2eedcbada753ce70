#pragma once
// Our window handles, messages and rectangles as the system's and back: our HWND is the system's
// reinterpreted, and a MSG or RECT carries the same values. For win32 sources only: includes
// <windows.h>, so it comes after our headers.
#include "platform/geometry.h"
#include "platform/messages.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace platform {

inline ::HWND ToSystem(HWND hwnd) { return reinterpret_cast<::HWND>(hwnd); }
inline HWND FromSystem(::HWND hwnd) { return reinterpret_cast<HWND>(hwnd); }

inline ::MSG ToSystem(const MSG& msg) {
  ::MSG system{};
  system.hwnd = ToSystem(msg.hwnd);
  system.message = msg.message;
  system.wParam = msg.wParam;
  system.lParam = msg.lParam;
  system.time = msg.time;
  return system;
}
inline MSG FromSystem(const ::MSG& msg) {
  return MSG{FromSystem(msg.hwnd), msg.message, msg.wParam, msg.lParam, msg.time};
}

inline ::RECT ToSystem(const RECT& r) { return ::RECT{r.left, r.top, r.right, r.bottom}; }
inline RECT FromSystem(const ::RECT& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace platform
