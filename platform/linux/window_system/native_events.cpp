// The backend in use and what it reports: native input, geometry, exposure, focus, minimizing and
// close requests become the window's messages; the screen's facts answer GetSystemMetrics.
#include "platform/window.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "platform/linux/extensions.h"
#include "platform/linux/window_system/message_pump.h"
#include "platform/linux/window_system/window_backend.h"
#include "platform/linux/window_system/window_state.h"
#include "platform/settings.h"
#include "platform/tick.h"

namespace platform {

using namespace window_state;

namespace {

// Joins the backend to the message loop through three answers: the descriptor that signals native
// events, the longest wait before a hover falls due, and the work to do once the wait ends.
class WindowPump : public MessagePump {
 public:
  int Fd() override { return Backend().EventFd(); }
  int TimeoutMs() override {
    std::lock_guard lock(g_mutex);
    if (!g_tracking.hover) return -1;
    // Unsigned subtraction survives the wrap of the tick count: hoverSince 0xFFFFFFF0 and a count
    // of 0x10 give 32.
    const uint32_t elapsed = GetTickCount() - g_tracking.hoverSince;
    return elapsed >= g_tracking.hoverTime ? 0 : static_cast<int>(g_tracking.hoverTime - elapsed);
  }
  void Dispatch() override {
    Backend().DispatchEvents();
    // Checked after the events, since a motion among them may have restarted the hover time.
    CheckHover(GetTickCount());
  }
};

}  // namespace

WindowBackend& Backend() {
  static std::unique_ptr<WindowBackend> backend = [] {
    std::string wanted = GetSetting("VESK_WINDOW_BACKEND");
    for (char& c : wanted) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    std::unique_ptr<WindowBackend> chosen;
    if (wanted != "offscreen") chosen = CreateX11Backend();
    // The offscreen backend is also the fallback when X11 fails, unless the setting named x11
    // outright; the process then stops below.
    if (!chosen && wanted != "x11") chosen = CreateOffscreenBackend();
    if (!chosen) std::abort();  // X11 was asked for and no display can be opened
    return chosen;
  }();
  static WindowPump pump;
  // The comma expression makes registering the pump part of a static's initialisation, so it runs
  // once, after the backend exists.
  static const bool pumpSet = (SetMessagePump(&pump), true);
  (void)pumpSet;
  return *backend;
}

std::string WindowBackendName() { return Backend().Name(); }

int GetSystemMetrics(int index) {
  switch (index) {
    case kSmCxScreen:
      return Backend().ScreenSize().cx;
    case kSmCyScreen:
      return Backend().ScreenSize().cy;
    case kSmCxDoubleClk:
    case kSmCyDoubleClk:
      return kDoubleClickSize;
    default:
      return 0;
  }
}

RECT GetWorkArea() { return Backend().WorkArea(); }

bool IsCompositionEnabled() { return Backend().CompositionEnabled(); }

void OnNativeInput(HWND hwnd, const NativeInput& input) {
  if (input.kind == NativeInput::Kind::kKeyDown || input.kind == NativeInput::Kind::kKeyUp) {
    HandleKey(hwnd, input);
  } else {
    HandleMouse(hwnd, input);
  }
}

void OnNativeGeometry(HWND hwnd, const RECT& rect) {
  UINT unchanged;
  {
    std::lock_guard lock(g_mutex);
    Window* w = Find(hwnd);
    if (!w || w->destroying || w->minimized) return;
    // tellBackend is false because the rectangle came from the backend; passing it on would send
    // the window system its own report.
    unchanged = ApplyRectLocked(*w, rect, false, true);
  }
  if ((unchanged & (kSwpNoMove | kSwpNoSize)) != (kSwpNoMove | kSwpNoSize)) SendPosChanged(hwnd, unchanged | kSwpNoZOrder);
}

void OnNativeExpose(HWND hwnd, const RECT& clientRect) {
  // The back buffer or the layered frame still holds the last frame: show it again without asking
  // the window to paint.
  {
    std::lock_guard lock(g_mutex);
    Window* w = Find(hwnd);
    if (!w) return;
    if (w->layeredContent) {
      if (!w->layeredFrame.empty()) {
        Backend().Present(hwnd, w->layeredFrame.data(), w->layeredFrameSize.cx, w->layeredFrameSize.cy, clientRect, true);
      }
      // Layered content never falls back to the back buffer, even while no frame is stored.
      return;
    }
  }
  PresentBackBuffer(hwnd, clientRect);
}

void OnNativeCloseRequest(HWND hwnd) {
  if (IsWindow(hwnd)) PostMessageW(hwnd, kWmSysCommand, kScClose, 0);
}

void OnNativeFocus(HWND hwnd, bool focused) {
  if (focused) {
    Activate(hwnd, false);
  } else {
    Deactivate(hwnd);
  }
}

void OnNativeMinimized(HWND hwnd, bool minimized) {
  {
    std::lock_guard lock(g_mutex);
    Window* w = Find(hwnd);
    // ShowWindow sets the flag before it calls the backend, so the echo of its own request ends
    // here without a second kWmSize.
    if (!w || w->minimized == minimized) return;
    w->minimized = minimized;
    SetStyleBit(*w, kWsMinimize, minimized);
  }
  RECT rect;
  GetWindowRect(hwnd, &rect);
  const bool maximized = IsZoomed(hwnd);
  SendMessageW(hwnd, kWmSize, minimized ? kSizeMinimized : maximized ? kSizeMaximized : kSizeRestored,
              minimized ? 0 : SizeParam(rect));
  // What was drawn before minimizing isn't relied on: the whole client area is repainted.
  if (!minimized) InvalidateRect(hwnd, nullptr, true);
}

}  // namespace platform
