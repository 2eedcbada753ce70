/*
 * Passes pointer and key input to the offscreen backend of the window system. Each function first
 * asks whether that backend is active and returns false without injecting anything when it is not;
 * true means that the input was handed over, not that the window has handled it.
 */
#include "tests/support/input.h"

#include "platform/linux/window_system/headless/offscreen.h"

namespace testsupport {

bool MovePointer(platform::HWND hwnd, platform::POINT client) {
  if (!platform::offscreen::IsActive()) return false;
  platform::offscreen::MoveMouse(hwnd, client);
  return true;
}

bool MovePointerAway(platform::HWND hwnd) {
  if (!platform::offscreen::IsActive()) return false;
  platform::offscreen::LeaveWindow(hwnd);
  return true;
}

bool HoldKey(platform::HWND hwnd, platform::UINT virtualKey, bool down) {
  if (!platform::offscreen::IsActive()) return false;
  if (down) {
    platform::offscreen::PressKey(hwnd, virtualKey);
  } else {
    platform::offscreen::ReleaseKey(hwnd, virtualKey);
  }
  return true;
}

bool PressKey(platform::HWND hwnd, platform::UINT virtualKey, const std::u16string& text) {
  if (!platform::offscreen::IsActive()) return false;
  platform::offscreen::PressKey(hwnd, virtualKey, text);
  return true;
}

}  // namespace testsupport
