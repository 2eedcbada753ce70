#pragma once
// The user's input on the tests' desktop, as the system delivers it to a window: the pointer, which
// the controls read back with GetCursorPos, and keys, which come through the thread's queue (the
// offscreen backend's injected input on Linux; SetCursorPos and posted key messages on Windows).
#include <string>

#include "platform/geometry.h"
#include "platform/window.h"

namespace testsupport {

// Moves the pointer to a client point of the window, which gets the motion; false when the system
// refused.
bool MovePointer(platform::HWND hwnd, platform::POINT client);
// Moves the pointer off the window, where no window is; the window hears of it through its mouse
// tracking (at once on Linux, from the system's tracking timer on Windows).
bool MovePointerAway(platform::HWND hwnd);
// Holds a key down, or lets it go, in the keyboard state that GetKeyState reads on the window's
// thread.
bool HoldKey(platform::HWND hwnd, platform::UINT virtualKey, bool down);

// A key pressed in the window, which types text (empty for keys that type nothing); it waits in
// the window thread's queue. False when the system refused.
bool PressKey(platform::HWND hwnd, platform::UINT virtualKey, const std::u16string& text);

}  // namespace testsupport
