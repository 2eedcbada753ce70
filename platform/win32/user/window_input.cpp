// Input state of drawn windows on user32 (capture, focus, keys, the pointer and its tracking,
// cursors), the screen's metrics and work area, and DWM's composition.
#include <string>

#include "platform/win32/user/drawn_window.h"
#include "platform/window.h"
// Includes <windows.h>, last, so that its macros never meet the names of our headers.
#include "platform/win32/user/system_values.h"

namespace platform {
namespace {

// Our cursor handle is the system's.
::HCURSOR ToSystem(HCURSOR cursor) { return reinterpret_cast<::HCURSOR>(cursor); }
HCURSOR FromSystem(::HCURSOR cursor) { return reinterpret_cast<HCURSOR>(cursor); }

}  // namespace

HWND SetCapture(HWND hwnd) { return FromSystem(::SetCapture(ToSystem(hwnd))); }

bool ReleaseCapture() { return ::ReleaseCapture() != FALSE; }

HWND GetCapture() { return FromSystem(::GetCapture()); }

HWND SetFocus(HWND hwnd) {
  SetLastError(0);
  const ::HWND previous = ::SetFocus(ToSystem(hwnd));
  drawn::Note(previous != nullptr || ::GetLastError() == 0);
  return FromSystem(previous);
}

HWND GetFocus() { return FromSystem(::GetFocus()); }

int16_t GetKeyState(int virtualKey) { return ::GetKeyState(virtualKey); }

bool GetCursorPos(POINT* point) {
  ::POINT system;
  if (!::GetCursorPos(&system)) return false;
  *point = POINT{system.x, system.y};
  return true;
}

bool TranslateMessage(const MSG& msg) {
  if (msg.message != kWmKeyDown && msg.message != kWmSysKeyDown) return false;
  const ::MSG system = ToSystem(msg);
  // The system answers true for every key message, typed or not: whether it typed anything shows as
  // a character message waiting for the window (which one waiting from before would also count as).
  ::TranslateMessage(&system);
  const UINT charMsg = msg.message == kWmKeyDown ? WM_CHAR : WM_SYSCHAR;
  ::MSG waiting;
  return ::PeekMessageW(&waiting, system.hwnd, charMsg, charMsg, PM_NOREMOVE | PM_NOYIELD) != FALSE;
}

UINT GetDoubleClickTime() { return ::GetDoubleClickTime(); }

bool TrackMouseEvent(const TRACKMOUSEEVENT& track) {
  ::TRACKMOUSEEVENT system{};
  system.cbSize = sizeof system;
  system.dwFlags = track.dwFlags;
  system.hwndTrack = ToSystem(track.hwndTrack);
  system.dwHoverTime = track.dwHoverTime;
  SetLastError(0);
  return drawn::Note(::TrackMouseEvent(&system) != FALSE);
}

HCURSOR LoadCursorW(uintptr_t id) { return FromSystem(::LoadCursorW(nullptr, MAKEINTRESOURCEW(id))); }

HCURSOR SetCursor(HCURSOR cursor) { return FromSystem(::SetCursor(ToSystem(cursor))); }

HCURSOR GetCursor() { return FromSystem(::GetCursor()); }

bool IsCompositionEnabled() {
  // dwmapi.dll is Vista's and later; kept loaded once found, as the answer may change.
  using Call = HRESULT(WINAPI*)(BOOL*);
  static const Call call = [] {
    // From the system folder by its full path, which every version takes (the search flags of
    // LoadLibraryExW are younger than Windows 7).
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return static_cast<Call>(nullptr);
    const HMODULE dwm = LoadLibraryW((std::wstring(folder, length) + L"\\dwmapi.dll").c_str());
    return dwm ? reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(dwm, "DwmIsCompositionEnabled")))
               : nullptr;
  }();
  BOOL enabled = FALSE;
  return call && SUCCEEDED(call(&enabled)) && enabled;
}

int GetSystemMetrics(int index) { return ::GetSystemMetrics(index); }

RECT GetWorkArea() {
  ::RECT area{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) {
    // Without an answer the work area is the whole screen.
    return RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  }
  return RECT{area.left, area.top, area.right, area.bottom};
}

}  // namespace platform
