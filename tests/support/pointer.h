#pragma once
// The pointer of the tests' desktop: where the user's mouse is, which the controls read back with
// GetCursorPos (the offscreen backend's injected motion on Linux, SetCursorPos on Windows).
#include "platform/geometry.h"
#include "platform/window.h"

namespace testsupport {

// Puts the pointer at a client point of the window; false when the system refused.
bool MovePointer(platform::HWND hwnd, platform::POINT client);

}  // namespace testsupport
