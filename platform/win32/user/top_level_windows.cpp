#include "platform/top_level_windows.h"

#include "platform/win32/kernel/system_text.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace platform {
namespace {

HWND ToHandle(TopLevelWindow window) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(window)); }
TopLevelWindow FromHandle(HWND window) { return reinterpret_cast<uintptr_t>(window); }

// A window of the desktop itself, not a child of another window. Null (the desktop's own answer
// to many calls) is no window.
bool IsTopLevel(HWND window) {
  return window && IsWindow(window) && GetAncestor(window, GA_PARENT) == GetDesktopWindow();
}

BOOL CALLBACK Collect(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<TopLevelWindow>*>(list)->push_back(FromHandle(window));
  return TRUE;
}

}  // namespace

std::vector<TopLevelWindow> EnumTopLevelWindows() {
  std::vector<TopLevelWindow> windows;
  // EnumWindows walks the desktop's children from the top of the stacking order.
  if (!EnumWindows(Collect, reinterpret_cast<LPARAM>(&windows))) windows.clear();
  return windows;
}

bool IsTopLevelWindow(TopLevelWindow window) { return IsTopLevel(ToHandle(window)); }

std::u16string GetTopLevelWindowClass(TopLevelWindow window) {
  const HWND handle = ToHandle(window);
  if (!IsTopLevel(handle)) return {};
  // A class name has at most 256 characters.
  wchar_t name[257] = {};
  const int length = GetClassNameW(handle, name, static_cast<int>(std::size(name)));
  return length > 0 ? FromWide(std::wstring_view(name, static_cast<size_t>(length))) : std::u16string();
}

bool IsTopLevelWindowEnabled(TopLevelWindow window) {
  const HWND handle = ToHandle(window);
  return IsTopLevel(handle) && IsWindowEnabled(handle);
}

uint32_t GetTopLevelWindowProcessId(TopLevelWindow window) {
  const HWND handle = ToHandle(window);
  if (!IsTopLevel(handle)) return 0;
  DWORD processId = 0;
  return GetWindowThreadProcessId(handle, &processId) != 0 ? processId : 0;
}

bool RequestTopLevelWindowClose(TopLevelWindow window) {
  const HWND handle = ToHandle(window);
  return IsTopLevel(handle) && ::PostMessageW(handle, WM_CLOSE, 0, 0);
}

}  // namespace platform
