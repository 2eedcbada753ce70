/*
 * Runs the flow controller behind a registered message target instead of a drawn window. Create
 * loads the markup, registers the target and starts the controller; messages then pass through
 * WindowProc to the frame, and a close ends in Destroy.
 */
#include "app/flow/headless_window.h"

CHeadlessWindow::CHeadlessWindow() = default;

CHeadlessWindow::~CHeadlessWindow() {
  if (view_.GetHWND()) platform::UnregisterWindow(view_.GetHWND());
}

platform::HWND CHeadlessWindow::Create(std::u16string_view markup,
                                       const std::function<void(platform::HWND)>& onCreated) {
  if (!view_.LoadMarkup(markup)) return nullptr;
  const platform::HWND hwnd = platform::RegisterWindow(
      [this](platform::HWND, platform::UINT msg, platform::WPARAM w, platform::LPARAM l) { return WindowProc(msg, w, l); });
  // Must precede InitWindow, where the frame takes the handle from the view for its manifest
  // request.
  view_.SetHWND(hwnd);
  if (onCreated) onCreated(hwnd);
  frame_.InitWindow();
  return hwnd;
}

void CHeadlessWindow::Destroy() {
  const platform::HWND hwnd = view_.GetHWND();
  if (!hwnd) return;
  bool handled = false;
  frame_.HandleCustomMessage(platform::kWmDestroy, 0, 0, handled);
  platform::UnregisterWindow(hwnd);
  // With the handle cleared, a second Destroy returns early and the destructor does not unregister
  // again.
  view_.SetHWND(nullptr);
}

platform::LRESULT CHeadlessWindow::WindowProc(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) {
  bool handled = false;
  const platform::LRESULT result = frame_.HandleCustomMessage(msg, wParam, lParam, handled);
  if (handled) return result;
  // What the window's default handling does for the messages that reach it here.
  switch (msg) {
    case platform::kWmClose:
      Destroy();
      return 0;
    default:
      return result;
  }
}
