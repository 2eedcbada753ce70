#pragma once
// A thin wrapper of one platform window: it registers the window class on first creation, routes
// the window's messages to HandleMessage and tells the object when the window is gone.
#include <cstdint>
#include <string_view>

#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace norui {

class CStdWindow {
 public:
  CStdWindow() = default;
  // A window that still exists is detached from the object and destroyed: its last messages go to
  // the default procedure, never to a dead object.
  virtual ~CStdWindow();
  CStdWindow(const CStdWindow&) = delete;
  CStdWindow& operator=(const CStdWindow&) = delete;

  virtual std::u16string_view GetWindowClassName() const = 0;
  // Not empty: Create superclasses that registered class, whose procedure then handles what
  // HandleMessage leaves.
  virtual std::u16string_view GetSuperClassName() const;
  virtual platform::UINT GetClassStyle() const;
  // The base hands the message to the stored window procedure.
  virtual platform::LRESULT HandleMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam);
  // Runs after the window's last message; the handle is already cleared.
  virtual void OnFinalMessage(platform::HWND hwnd);

  platform::HWND GetHWND() const { return hwnd_; }

  // Null when the class cannot be registered (or the super class is unknown) or the window is not made.
  platform::HWND Create(platform::HWND parent, std::u16string_view title, platform::DWORD style,
                        platform::DWORD exStyle, int x = platform::kCwUseDefault, int y = platform::kCwUseDefault,
                        int width = platform::kCwUseDefault, int height = platform::kCwUseDefault);
  platform::HWND Create(platform::HWND parent, std::u16string_view title, platform::DWORD style,
                        platform::DWORD exStyle, const platform::RECT& rect);
  // kSwShow, kSwShowNoActivate or kSwHide; nothing once the window is gone.
  void ShowWindow(bool show = true, bool takeFocus = true);
  // Posts kWmClose with the code as wParam.
  void Close(platform::UINT code = 0);
  // Centres the window on the reference (default: the owner) within the work area.
  void CenterWindow(platform::HWND reference = nullptr);
  platform::LRESULT SendMessage(platform::UINT msg, platform::WPARAM wParam = 0, platform::LPARAM lParam = 0);
  bool PostMessage(platform::UINT msg, platform::WPARAM wParam = 0, platform::LPARAM lParam = 0);

 protected:
  static platform::LRESULT WndProc(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                                   platform::LPARAM lParam);
  static platform::LRESULT SuperclassProc(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                                          platform::LPARAM lParam);

  platform::HWND hwnd_ = nullptr;
  platform::WNDPROC oldWndProc_ = platform::DefWindowProcW;

 private:
  bool RegisterWindowClass();
  bool RegisterSuperclass();
};

}  // namespace norui
