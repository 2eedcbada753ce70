/*
 * Injects the motion through the offscreen backend, and returns false without moving anything when
 * that is inactive.
 */
#include "tests/support/pointer.h"

#include "platform/linux/window_system/headless/offscreen.h"

namespace testsupport {

bool MovePointer(platform::HWND hwnd, platform::POINT client) {
  if (!platform::offscreen::IsActive()) return false;
  platform::offscreen::MoveMouse(hwnd, client);
  return true;
}

}  // namespace testsupport
