#pragma once
// The offscreen window backend, for tests: no window system, input is injected here and turned into
// the same messages X11 input becomes, and what windows show can be read back. It is used when
// VESK_WINDOW_BACKEND is "offscreen" (set it before the first window call) or no display opens.
// The screen is 1024 × 768 with a 40-pixel panel at the bottom (work area 1024 × 728).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/window.h"

namespace platform::offscreen {

// True when the offscreen backend shows the windows.
bool IsActive();

// Input at client coordinates of the window (the window's position makes the screen point).
// time 0 means now on the tick clock; buttons: 1 left, 2 middle, 3 right.
void MoveMouse(HWND hwnd, POINT client, uint32_t time = 0);
void PressButton(HWND hwnd, POINT client, int button, uint32_t time = 0);
void ReleaseButton(HWND hwnd, POINT client, int button, uint32_t time = 0);
// delta in 1/120 notches; positive turns away from the user.
void TurnWheel(HWND hwnd, POINT client, int delta);
void LeaveWindow(HWND hwnd);
// text is what the key types (empty for keys that type nothing); the scan code defaults to the key code.
void PressKey(HWND hwnd, UINT virtualKey, std::u16string text = {}, int scanCode = -1);
void ReleaseKey(HWND hwnd, UINT virtualKey, int scanCode = -1);
// What the desktop does: the close button, a focus change, a move or resize by the user.
void RequestClose(HWND hwnd);
void SetFocused(HWND hwnd, bool focused);
void MoveByUser(HWND hwnd, const RECT& windowRect);
// Desktop composition starts or stops (it runs from the start); every top-level window is told with
// kWmDwmCompositionChanged, as the desktop window manager does.
void SetCompositionEnabled(bool on);

// What the window shows: premultiplied 0xAARRGGBB pixels (opaque windows have alpha 255; pixels
// outside the window's shape are 0), rows of width values.
struct Frame {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
  bool perPixelAlpha = false;
  int presentCount = 0;  // how often anything was shown
};
Frame PresentedFrame(HWND hwnd);
uint32_t PresentedPixel(HWND hwnd, int32_t x, int32_t y);

bool IsShown(HWND hwnd);
bool IsMinimizedWindow(HWND hwnd);
uint8_t Opacity(HWND hwnd);
uintptr_t CursorShape(HWND hwnd);
bool PointerGrabbed(HWND hwnd);
bool IsTopmost(HWND hwnd);
// The pointer passes through the window (a layered window with kWsExTransparent).
bool IsInputTransparent(HWND hwnd);

}  // namespace platform::offscreen
