/*
 * Lets the window tests read painted pixels from the headless offscreen desktop's presented
 * frames.
 */
#include "platform/linux/window_system/headless/offscreen.h"
#include "tests/ui_window/window_harness.h"

namespace wintest {

uint32_t ShownPixel(platform::HWND hwnd, int x, int y) { return platform::offscreen::PresentedPixel(hwnd, x, y); }

}  // namespace wintest
