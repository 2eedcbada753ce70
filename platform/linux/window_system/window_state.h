#pragma once
// What the files of the window layer share: the table of windows and the input state, guarded by
// one recursive mutex (g_mutex), and the steps that more than one of them takes.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/device_context.h"
#include "platform/linux/window_system/window_backend.h"
#include "platform/window.h"

namespace platform::window_state {

// A window as the layer keeps it; the backend only mirrors it.
struct Window {
  HWND hwnd = nullptr;
  std::u16string className;
  std::u16string title;
  WNDPROC proc = nullptr;
  UINT classStyle = 0;
  HCURSOR classCursor = nullptr;
  HBRUSH classBrush = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND owner = nullptr;
  RECT rect;
  RECT restoreRect;
  bool visible = false;
  bool minimized = false;
  bool maximized = false;
  bool destroying = false;
  HRGN update = nullptr;
  bool erasePending = false;
  bool paintPosted = false;
  intptr_t userData = 0;
  std::map<std::u16string, void*> props;
  HRGN shape = nullptr;
  HBITMAP backBuffer = nullptr;
  // Set once the window's content came from UpdateLayeredWindow: painting then no longer shows.
  bool layeredContent = false;
  // The last frame UpdateLayeredWindow showed, shown again where the window system lost it (a window
  // drawn while hidden and mapped later, an exposed one).
  std::vector<uint32_t> layeredFrame;
  SIZE layeredFrameSize;
  // Set by SetLayeredWindowAttributes: a layered window's painting shows, with the opacity.
  bool layeredAttributes = false;
  uint8_t opacity = 255;

  ~Window() {
    if (update) DeleteObject(update);
    if (shape) DeleteObject(shape);
    if (backBuffer) DeleteObject(backBuffer);
  }
};

// A move or size of a window that follows the pointer while the button is held.
struct PointerDrag {
  HWND hwnd = nullptr;
  int edge = 0;  // 0 moves; 1..8 are the sizing edges (left, right, top, top-left, top-right, bottom, ...)
  POINT start;
  RECT startRect;
};

struct MouseTracking {
  HWND hwnd = nullptr;
  bool leave = false;
  bool hover = false;
  UINT hoverTime = 400;
  uint32_t hoverSince = 0;
  POINT hoverPoint;
};

struct ClickRecord {
  HWND hwnd = nullptr;
  int button = 0;
  uint32_t time = 0;
  POINT screen;
};

extern std::recursive_mutex g_mutex;
extern std::map<HWND, std::unique_ptr<Window>> g_windows;
extern std::vector<HWND> g_zOrder;  // bottom first
extern std::map<std::u16string, WNDCLASSEXW> g_classes;  // lower-case names
extern HWND g_capture;
extern HWND g_focus;
extern HWND g_active;
extern HWND g_pointerWindow;
extern HCURSOR g_cursor;
extern std::array<uint8_t, 256> g_keyState;
extern std::array<std::u16string, 256> g_keyText;  // what each scan code typed last
extern PointerDrag g_drag;
extern MouseTracking g_tracking;
extern ClickRecord g_lastClick;
extern thread_local uint32_t t_lastError;

inline constexpr int kDoubleClickSize = 4;

// The window table (window_table.cpp).
Window* Find(HWND hwnd);
Window* FindOrFail(HWND hwnd);
RECT ClientRectOf(const Window& w);
LPARAM SizeParam(const RECT& r);
WPARAM SizeType(const Window& w);
void SetStyleBit(Window& w, DWORD bit, bool on);
void SendPosChanged(HWND hwnd, UINT flags);
// Applies a new window rectangle; returns the SWP_ flags that describe what did not change.
UINT ApplyRectLocked(Window& w, const RECT& rect, bool tellBackend, bool redraw);
MINMAXINFO AskMinMax(HWND hwnd);

// Input (window_input.cpp): activation, hover timing, and the native input that becomes messages.
void Deactivate(HWND hwnd);
void Activate(HWND hwnd, bool byClick);
void CheckHover(uint32_t now);
void HandleMouse(HWND hwnd, const NativeInput& in);
void HandleKey(HWND hwnd, const NativeInput& in);

// Painting (window_painting.cpp).
// Adds a client rectangle (null: all) to the update region and posts kWmPaint once.
void InvalidateLocked(Window& w, const RECT* rect, HRGN region, bool erase);
// Shows a client area of the back buffer, unless the window's content is layered or a layered
// window has not been given an opacity yet.
void PresentBackBuffer(HWND hwnd, const RECT& area);

}  // namespace platform::window_state
