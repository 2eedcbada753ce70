#include <windows.h>

#include "tests/support/input.h"

namespace testsupport {

// The system queues the motion for the window under the pointer itself.
bool MovePointer(platform::HWND hwnd, platform::POINT client) {
  platform::POINT screen = client;
  if (!platform::ClientToScreen(hwnd, &screen)) return false;
  return ::SetCursorPos(screen.x, screen.y) != 0;
}

// One pixel past the window's bottom-right corner: the tests' windows stand alone.
bool MovePointerAway(platform::HWND hwnd) {
  ::RECT r{};
  if (!::GetWindowRect(reinterpret_cast<::HWND>(hwnd), &r)) return false;
  return ::SetCursorPos(r.right + 1, r.bottom + 1) != 0;
}

bool HoldKey(platform::HWND, platform::UINT virtualKey, bool down) {
  BYTE keys[256] = {};
  if (virtualKey > 255 || !::GetKeyboardState(keys)) return false;
  keys[virtualKey] = down ? 0x80 : 0;
  return ::SetKeyboardState(keys) != 0;
}

// TranslateMessage makes the typed character from the key and its scan code with the thread's
// keyboard layout, as for a key of the keyboard; the text is that character.
bool PressKey(platform::HWND hwnd, platform::UINT virtualKey, const std::u16string&) {
  const UINT scanCode = ::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
  const LPARAM lParam = 1 | static_cast<LPARAM>(scanCode << 16);
  return ::PostMessageW(reinterpret_cast<::HWND>(hwnd), WM_KEYDOWN, virtualKey, lParam) != 0;
}

}  // namespace testsupport
