#pragma once
// The listeners a window's paint manager asks before it handles a message itself.
#include "platform/messages.h"

namespace norui {

// Sees every message of the window before the paint manager; setting handled makes the result the
// window procedure's answer.
class IUIMessageFilter {
 public:
  virtual platform::LRESULT MessageHandler(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam,
                                           bool& handled) = 0;

 protected:
  ~IUIMessageFilter() = default;
};

// Sees every message of the thread's loop before keyboard navigation; true consumes it.
class IUIPreMessageFilter {
 public:
  virtual bool TranslateMessage(const platform::MSG* msg) = 0;

 protected:
  ~IUIPreMessageFilter() = default;
};

}  // namespace norui
