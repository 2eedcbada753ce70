#include "tests/support/input.h"

#include <windows.h>

namespace testsupport {

bool MovePointer(platform::HWND hwnd, platform::POINT client) {
  platform::POINT screen = client;
  if (!platform::ClientToScreen(hwnd, &screen)) return false;
  return ::SetCursorPos(screen.x, screen.y) != 0;
}

// TranslateMessage makes the typed character from the key and its scan code with the thread's
// keyboard layout, as for a key of the keyboard; the text is that character.
bool PressKey(platform::HWND hwnd, platform::UINT virtualKey, const std::u16string&) {
  const UINT scanCode = ::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
  const LPARAM lParam = 1 | static_cast<LPARAM>(scanCode << 16);
  return ::PostMessageW(reinterpret_cast<::HWND>(hwnd), WM_KEYDOWN, virtualKey, lParam) != 0;
}

}  // namespace testsupport
