// Showing, positions and stacking of drawn windows on user32, with what the window layer promises
// beyond the system's calls: a window shown without activation keeps its place in the stacking.
#include "platform/win32/user/drawn_window.h"
#include "platform/window.h"
// Includes <windows.h>, last, so that its macros never meet the names of our headers.
#include "platform/win32/user/system_values.h"

namespace platform {
namespace {

// Shows or hides the window where it stands in the stacking, as the system's ShowWindow would
// otherwise: kWmShowWindow first, then the change with its kWmWindowPosChanged.
bool ShowInPlace(::HWND system, bool show) {
  ::SendMessageW(system, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  if (!show && ::GetCapture() == system) ::ReleaseCapture();
  SetLastError(0);
  return drawn::Note(::SetWindowPos(system, nullptr, 0, 0, 0, 0,
                                    (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                                        SWP_NOACTIVATE) != FALSE);
}

}  // namespace

bool ShowWindow(HWND hwnd, int command) {
  const ::HWND system = ToSystem(hwnd);
  const bool wasVisible = ::IsWindowVisible(system) != FALSE;
  // A window kept below another (a shadow below its owner) must stay where it is, but the system's
  // kSwShowNa raises the window it shows (Wine's kSwHide too, which Windows does only for the active
  // window, whose hiding activates another). Those are shown and hidden in place; a minimised or
  // maximised window is restored by the system.
  const bool plain = !::IsIconic(system) && !::IsZoomed(system);
  if ((command == kSwShowNa || command == kSwShowNoActivate) && !wasVisible && plain) {
    ShowInPlace(system, true);
    return false;
  }
  if (command == kSwHide && wasVisible && ::GetActiveWindow() != system) {
    ShowInPlace(system, false);
    return true;
  }
  SetLastError(0);
  const bool before = ::ShowWindow(system, command) != FALSE;
  drawn::Note(::IsWindow(system) != FALSE);
  // The system does nothing for kSwShow on a visible window; the command raises it all the same.
  if (command == kSwShow && wasVisible)
    ::SetWindowPos(system, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // null: the top
  return before;
}

bool IsWindowVisible(HWND hwnd) { return ::IsWindowVisible(ToSystem(hwnd)) != FALSE; }

bool IsIconic(HWND hwnd) { return ::IsIconic(ToSystem(hwnd)) != FALSE; }

bool IsZoomed(HWND hwnd) { return ::IsZoomed(ToSystem(hwnd)) != FALSE; }

// The insert-after values and flags are the system's own (checked in window_values.cpp).
bool SetWindowPos(HWND hwnd, HWND insertAfter, int32_t x, int32_t y, int32_t width, int32_t height, UINT flags) {
  SetLastError(0);
  return drawn::Note(::SetWindowPos(ToSystem(hwnd), ToSystem(insertAfter), x, y, width, height, flags) != FALSE);
}

bool MoveWindow(HWND hwnd, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
  SetLastError(0);
  return drawn::Note(::MoveWindow(ToSystem(hwnd), x, y, width, height, repaint ? TRUE : FALSE) != FALSE);
}

bool BringWindowToTop(HWND hwnd) {
  SetLastError(0);
  return drawn::Note(::BringWindowToTop(ToSystem(hwnd)) != FALSE);
}

bool SetForegroundWindow(HWND hwnd) {
  SetLastError(0);
  return drawn::Note(::SetForegroundWindow(ToSystem(hwnd)) != FALSE);
}

HWND GetForegroundWindow() { return FromSystem(::GetForegroundWindow()); }

HWND GetActiveWindow() { return FromSystem(::GetActiveWindow()); }

bool GetWindowRect(HWND hwnd, RECT* rect) {
  ::RECT system;
  SetLastError(0);
  if (!drawn::Note(::GetWindowRect(ToSystem(hwnd), &system) != FALSE)) return false;
  *rect = FromSystem(system);
  return true;
}

bool GetClientRect(HWND hwnd, RECT* rect) {
  ::RECT system;
  SetLastError(0);
  if (!drawn::Note(::GetClientRect(ToSystem(hwnd), &system) != FALSE)) return false;
  *rect = FromSystem(system);
  return true;
}

bool ClientToScreen(HWND hwnd, POINT* point) {
  ::POINT system{point->x, point->y};
  SetLastError(0);
  if (!drawn::Note(::ClientToScreen(ToSystem(hwnd), &system) != FALSE)) return false;
  *point = POINT{system.x, system.y};
  return true;
}

bool ScreenToClient(HWND hwnd, POINT* point) {
  ::POINT system{point->x, point->y};
  SetLastError(0);
  if (!drawn::Note(::ScreenToClient(ToSystem(hwnd), &system) != FALSE)) return false;
  *point = POINT{system.x, system.y};
  return true;
}

// Our windows are top-level: the parent the system answers for a popup is its owner.
HWND GetParent(HWND hwnd) { return GetOwner(hwnd); }

HWND GetOwner(HWND hwnd) { return FromSystem(::GetWindow(ToSystem(hwnd), GW_OWNER)); }

}  // namespace platform
