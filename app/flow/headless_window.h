#pragma once
// The upgrade window without drawing: a message target on the window thread whose procedure is the
// flow controller's, with the controls of the window's markup kept in memory (CHeadlessView).
#include <functional>
#include <string_view>

#include "app/flow/headless_view.h"
#include "app/flow/main_frame.h"
#include "platform/message_queue.h"

class CHeadlessWindow {
 public:
  CHeadlessWindow();
  ~CHeadlessWindow();
  CHeadlessWindow(const CHeadlessWindow&) = delete;
  CHeadlessWindow& operator=(const CHeadlessWindow&) = delete;

  // Creates the window from its markup: registers the message target, lets onCreated see it, then
  // runs the controller's initialisation, as window creation does. Null when the markup is unusable.
  platform::HWND Create(std::u16string_view markup, const std::function<void(platform::HWND)>& onCreated = {});

  CHeadlessView& View() { return view_; }
  CMainFrame& Frame() { return frame_; }

 private:
  platform::LRESULT WindowProc(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam);
  void Destroy();

  CHeadlessView view_;
  CMainFrame frame_{view_};
};
