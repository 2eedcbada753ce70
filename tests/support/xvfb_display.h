#pragma once
// A private X server (Xvfb) for tests that need a desktop.
#include <string>

namespace testsupport {

// Starts one Xvfb for the whole test program on first use, on a display number the server picks
// itself among the free ones, and points DISPLAY at it. The server ends with the test program.
// Returns the display name (":N"), or the empty text when no server could be started.
const std::string& SharedXvfbDisplay();

}  // namespace testsupport
