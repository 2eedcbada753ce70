/*
 * Provides a window without a screen: a registered message handler and a counter. Create registers
 * the handler before it runs the two callbacks, and later messages arrive in HandleMessage, where
 * closing ends the message loop.
 */
#include "app/headless_main_frame.h"

#include <cstdio>

CHeadlessMainFrame::CHeadlessMainFrame(InitWindowFn initWindow) : initWindow_(std::move(initWindow)) {}

CHeadlessMainFrame::~CHeadlessMainFrame() {
  if (hwnd_) platform::UnregisterWindow(hwnd_);
}

platform::HWND CHeadlessMainFrame::Create(const std::function<void(platform::HWND)>& onCreated) {
  // The handler captures this object, so the destructor has to unregister it.
  hwnd_ = platform::RegisterWindow([this](platform::HWND, platform::UINT msg, platform::WPARAM w, platform::LPARAM l) {
    return HandleMessage(msg, w, l);
  });
  // hwnd_ is already set, so both callbacks may use GetHWND.
  if (onCreated) onCreated(hwnd_);
  if (initWindow_) initWindow_(hwnd_);
  return hwnd_;
}

platform::LRESULT CHeadlessMainFrame::HandleMessage(platform::UINT msg, platform::WPARAM, platform::LPARAM) {
  switch (msg) {
    case platform::WM_CLOSE:
    case platform::WM_DESTROY:
      platform::PostQuitMessage(0);
      return 0;
    case WM_BRING_TO_FRONT:
      // The console is this window's face: say that it came forward.
      ++broughtToFront_;
      std::printf("window: shown and brought to the front\n");
      std::fflush(stdout);
      return 0;
    default:
      return 0;
  }
}
