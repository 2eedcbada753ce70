#pragma once
// What the upgrade flow needs of its window: named controls it can show, hide, label, size and move,
// and the few window operations it uses. The real window and the headless view both provide it.
#include <string>
#include <string_view>

#include "platform/messages.h"

class IUpgradeControl {
 public:
  virtual ~IUpgradeControl() = default;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetText(const std::u16string& text) = 0;
  virtual void SetFixedHeight(int height) = 0;
  // The progress bar's value.
  virtual void SetValue(int value) = 0;
};

enum class WindowShow { kHide, kShow, kShowNoActivate };

class IUpgradeView {
 public:
  virtual ~IUpgradeView() = default;
  // None when the markup has no control of that name (names compare without case).
  virtual IUpgradeControl* FindControl(std::u16string_view name) = 0;
  virtual void ShowWindow(WindowShow how) = 0;
  virtual void CenterWindow() = 0;
  virtual void Minimize() = 0;
  // The window's message target: posted and sent messages of the flow go there.
  virtual platform::HWND GetHWND() const = 0;
};
