#pragma once
// The seam between the window layer (platform/window.h) and the window systems that show windows:
// X11 and the offscreen backend. The layer keeps every window's state and turns what a backend
// reports into Windows messages; a backend only mirrors windows natively and reports input.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/window.h"

namespace platform {

// One input event of the window system, in screen coordinates.
struct NativeInput {
  enum class Kind { kMotion, kButtonDown, kButtonUp, kWheel, kKeyDown, kKeyUp, kLeave };
  Kind kind = Kind::kMotion;
  POINT screen;          // pointer position (mouse kinds)
  int button = 0;        // 1 left, 2 middle, 3 right
  int wheelDelta = 0;    // in kWheelDelta units of 1/120 notch; positive turns away from the user
  UINT virtualKey = 0;   // key kinds
  uint8_t scanCode = 0;
  bool extended = false;
  bool autoRepeat = false;
  std::u16string text;   // what a key press types (may be empty)
  uint32_t time = 0;     // milliseconds on the tick clock; 0 means now
};

struct NativeWindowSpec {
  std::u16string className;
  std::u16string title;
  RECT rect;
  HWND owner = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
};

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;
  virtual std::string Name() const = 0;

  virtual bool CreateNative(HWND hwnd, const NativeWindowSpec& spec) = 0;
  virtual void DestroyNative(HWND hwnd) = 0;
  // raise: on top of the other windows; otherwise where it stands in the stacking order.
  virtual void Show(HWND hwnd, bool activate, bool raise) = 0;
  virtual void Hide(HWND hwnd) = 0;
  virtual void Minimize(HWND hwnd) = 0;
  virtual void SetGeometry(HWND hwnd, const RECT& rect) = 0;
  virtual void Raise(HWND hwnd, bool topmost) = 0;
  // Stacks the window directly below the sibling.
  virtual void PlaceBelow(HWND hwnd, HWND sibling) = 0;
  // Gives the window the keyboard focus; the backend reports the change through OnNativeFocus.
  virtual void Activate(HWND hwnd) = 0;
  virtual void SetTitle(HWND hwnd, const std::u16string& title) = 0;
  virtual void SetCursorShape(HWND hwnd, uintptr_t cursorId) = 0;
  // Null removes the shape.
  virtual void SetShape(HWND hwnd, const std::vector<RECT>* rects) = 0;
  // An input-transparent window lets the pointer through to what lies below it, whatever its shape.
  virtual void SetInputTransparent(HWND hwnd, bool transparent) = 0;
  // Shows pixels (premultiplied 0xAARRGGBB, rows of width values) as the window's content; only
  // `area` changed. Without per-pixel alpha the window is opaque whatever the alpha bytes say.
  virtual void Present(HWND hwnd, const uint32_t* pixels, int32_t width, int32_t height, const RECT& area,
                       bool perPixelAlpha) = 0;
  // Whole-window opacity of an opaque window (255: none).
  virtual void SetOpacity(HWND hwnd, uint8_t alpha) = 0;
  virtual void GrabPointer(HWND hwnd, bool grab) = 0;

  // A compositor blends windows with what lies below them (see IsCompositionEnabled).
  virtual bool CompositionEnabled() = 0;
  virtual SIZE ScreenSize() = 0;
  virtual RECT WorkArea() = 0;
  virtual POINT CursorPos() = 0;

  // A descriptor readable while native events wait (-1: events are never pending), and the call
  // that turns them into the layer's On* calls without blocking.
  virtual int EventFd() = 0;
  virtual void DispatchEvents() = 0;
};

std::unique_ptr<WindowBackend> CreateX11Backend();  // null when no display can be opened
std::unique_ptr<WindowBackend> CreateOffscreenBackend();

// What backends report; any thread may call these.
void OnNativeInput(HWND hwnd, const NativeInput& input);
void OnNativeGeometry(HWND hwnd, const RECT& rect);
void OnNativeExpose(HWND hwnd, const RECT& clientRect);
void OnNativeCloseRequest(HWND hwnd);
void OnNativeFocus(HWND hwnd, bool focused);
void OnNativeMinimized(HWND hwnd, bool minimized);

// The backend in use, chosen on first call.
WindowBackend& Backend();
// The window's client-area back buffer (created or resized on demand); null for an unknown window.
HBITMAP WindowBackBuffer(HWND hwnd);

}  // namespace platform
