#pragma once
// The message pump of one UI thread. Windows register as filters so that they see keyboard and
// mouse messages before translation; idle handlers run whenever the queue has run empty after
// something that counts as activity.
#include <vector>

#include "platform/messages.h"

namespace norui {

class IUIAppMessageFilter {
 public:
  virtual ~IUIAppMessageFilter() = default;
  // True when the message was consumed: it is then neither translated nor dispatched.
  virtual bool PreTranslateMessage(platform::MSG* msg) = 0;
};

class IUIIdleHandler {
 public:
  virtual ~IUIIdleHandler() = default;
  virtual void OnIdle() = 0;
};

class CUIMessageLoop {
 public:
  CUIMessageLoop() = default;
  virtual ~CUIMessageLoop() = default;
  CUIMessageLoop(const CUIMessageLoop&) = delete;
  CUIMessageLoop& operator=(const CUIMessageLoop&) = delete;

  // Asks the filters from the last added to the first; the first that consumes the message ends it.
  virtual bool PreTranslateMessage(platform::MSG* msg);
  // Called with 0, 1, 2 ... while the queue stays empty; false ends idle processing until the next
  // idle message. Runs every idle handler in order and returns false.
  virtual bool OnIdle(int count);

  // Pumps messages until the quit message and returns its exit code.
  int Run();

  // Adding one that is present already, or removing one that is not, does nothing.
  void AddMessageFilter(IUIAppMessageFilter* filter);
  void RemoveMessageFilter(IUIAppMessageFilter* filter);
  void AddIdleHandler(IUIIdleHandler* handler);
  void RemoveIdleHandler(IUIIdleHandler* handler);

  // Whether the message counts as activity that re-arms idle processing: everything except paints,
  // mouse moves and the system timer, which arrive steadily without anything happening.
  static bool IsIdleMessage(const platform::MSG& msg);

 private:
  std::vector<IUIAppMessageFilter*> filters_;
  std::vector<IUIIdleHandler*> idleHandlers_;
  platform::MSG msg_;
};

}  // namespace norui
