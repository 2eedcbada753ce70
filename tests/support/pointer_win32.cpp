/*
 * Converts the client point to the screen coordinates that SetCursorPos takes; either call failing
 * gives false.
 */
#include <windows.h>

#include "tests/support/pointer.h"

namespace testsupport {

bool MovePointer(platform::HWND hwnd, platform::POINT client) {
  platform::POINT screen = client;
  if (!platform::ClientToScreen(hwnd, &screen)) return false;
  return ::SetCursorPos(screen.x, screen.y) != 0;
}

}  // namespace testsupport
