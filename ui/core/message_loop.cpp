/*
 * Fetches the thread's messages one at a time, offers each to the registered filters, and
 * translates and dispatches just what no filter consumed. Idle work runs between messages: Run
 * peeks while its idle flag is up and blocks in GetMessageW once OnIdle has returned false. Both
 * lists hold plain pointers that the loop does not own, so a filter or handler has to be removed
 * before it is destroyed.
 */
#include "ui/core/message_loop.h"

#include <algorithm>

#include "platform/message_queue.h"
#include "platform/window.h"

namespace norui {
namespace {

template <typename T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (item != nullptr && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <typename T>
void RemoveItem(std::vector<T*>& list, T* item) {
  const auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

}  // namespace

bool CUIMessageLoop::PreTranslateMessage(platform::MSG* msg) {
  for (size_t i = filters_.size(); i > 0; --i) {
    // A filter may remove filters while it runs (a key that destroys a window): never read past the end.
    if (i > filters_.size()) i = filters_.size();
    // Reached when a filter emptied the list during the pass; i - 1 would wrap round to the
    // largest size_t.
    if (i == 0) break;
    if (filters_[i - 1]->PreTranslateMessage(msg)) return true;
  }
  return false;
}

bool CUIMessageLoop::OnIdle(int) {
  for (size_t i = 0; i < idleHandlers_.size(); ++i) idleHandlers_[i]->OnIdle();
  return false;
}

int CUIMessageLoop::Run() {
  bool idle = true;
  int idleCount = 0;
  for (;;) {
    // With idle false the peek is skipped. OnIdle here returns false at once, so the handlers run
    // once per lull; an override returning true is called again until a message arrives.
    while (idle && !platform::PeekMessageW(&msg_, false)) {
      if (!OnIdle(idleCount++)) idle = false;
    }
    if (!platform::GetMessageW(&msg_)) return static_cast<int>(msg_.wParam);
    if (!PreTranslateMessage(&msg_)) {
      platform::TranslateMessage(msg_);
      platform::DispatchMessageW(msg_);
    }
    // Tested for consumed messages too, so a key press that a filter swallowed still re-arms idle
    // work.
    if (IsIdleMessage(msg_)) {
      idle = true;
      idleCount = 0;
    }
  }
}

void CUIMessageLoop::AddMessageFilter(IUIAppMessageFilter* filter) { AddOnce(filters_, filter); }
void CUIMessageLoop::RemoveMessageFilter(IUIAppMessageFilter* filter) { RemoveItem(filters_, filter); }
void CUIMessageLoop::AddIdleHandler(IUIIdleHandler* handler) { AddOnce(idleHandlers_, handler); }
void CUIMessageLoop::RemoveIdleHandler(IUIIdleHandler* handler) { RemoveItem(idleHandlers_, handler); }

bool CUIMessageLoop::IsIdleMessage(const platform::MSG& msg) {
  switch (msg.message) {
    case platform::kWmPaint:
    case platform::kWmNcMouseMove:
    case platform::WM_SYSTIMER:
    case platform::kWmMouseMove:
      return false;
    default:
      return true;
  }
}

}  // namespace norui
