#pragma once
// The upgrader's main window while there is no real window: a message target on the window thread
// that runs the upgrade's initialisation when it is created, comes forward when another copy asks,
// and ends the message loop when it is closed.
#include <functional>

#include "platform/message_queue.h"

// Posted to the main window when a later copy of the same user asks it to come to the front.
inline constexpr platform::UINT WM_BRING_TO_FRONT = platform::WM_APP + 1;

class CHeadlessMainFrame {
 public:
  using InitWindowFn = std::function<void(platform::HWND)>;

  explicit CHeadlessMainFrame(InitWindowFn initWindow);
  ~CHeadlessMainFrame();
  CHeadlessMainFrame(const CHeadlessMainFrame&) = delete;
  CHeadlessMainFrame& operator=(const CHeadlessMainFrame&) = delete;

  // Creates the message target, lets onCreated see it, then runs the initialisation synchronously,
  // as window creation does.
  platform::HWND Create(const std::function<void(platform::HWND)>& onCreated = {});
  platform::HWND GetHWND() const { return hwnd_; }
  // How often the window was brought to the front.
  int TimesBroughtToFront() const { return broughtToFront_; }

 private:
  platform::LRESULT HandleMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam);

  InitWindowFn initWindow_;
  platform::HWND hwnd_ = nullptr;
  int broughtToFront_ = 0;
};
