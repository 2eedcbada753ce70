// The paint manager's message table: what each window message does to the tree before the window's
// own handlers see it.
#include "platform/message_queue.h"
#include "platform/strings.h"
#include "platform/tick.h"
#include "platform/window.h"
#include "ui/core/control.h"
#include "ui/core/paint_manager.h"
#include "ui/core/ui_app.h"

namespace norui {

using platform::LPARAM;
using platform::LRESULT;
using platform::UINT;
using platform::WPARAM;

namespace {

// Messages reflected to the native child window they came from.
constexpr UINT kReflectBase = 0x2000;

}  // namespace

// Filters come first and may end the message; result is written only when something handled it.
// The scope covers filters, events and notifications alike, so a control destroyed by any of them
// outlives the whole call.
bool CUIPaintManager::MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (window_ == nullptr) return false;
  DispatchScope scope(this);
  DeliverAsyncNotifications();
  // The loop goes by index and reads the size anew each time, because a filter may add to the list
  // while it runs and so move its storage.
  for (size_t i = 0; i < messageFilters_.size(); ++i) {
    bool handled = false;
    const LRESULT answer = messageFilters_[i]->MessageHandler(msg, wParam, lParam, handled);
    if (handled) {
      result = answer;
      return true;
    }
  }
  const bool handled = HandleOwnMessage(msg, wParam, lParam, result);
  // Notifications queued by the events of this message go out at once. After a filter has handled
  // a message they wait for the next one.
  DeliverAsyncNotifications();
  return handled;
}

// Most rows only tell the tree and return false, so that the window's own handlers still see the
// message. A row that returns true has set result.
bool CUIPaintManager::HandleOwnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case platform::kWmSize:
      if (focus_ != nullptr) {
        UIEvent event = MakeEvent(EventWindowSize, focus_);
        event.wParam = wParam;
        event.lParam = lParam;
        focus_->Event(event);
      }
      if (root_ != nullptr) root_->NeedUpdate();
      UpdateWindowRegion();
      return false;
    case platform::kWmSetFocus:
    case platform::kWmKillFocus:
      if (focus_ != nullptr) {
        // focus_ itself is kept when the window loses the keyboard, so the same control hears
        // EventSetFocus when the window gets it back.
        UIEvent event = MakeEvent(msg == platform::kWmSetFocus ? EventSetFocus : EventKillFocus, focus_);
        event.wParam = wParam;
        event.lParam = lParam;
        focus_->Event(event);
      }
      return false;
    case platform::kWmPaint:
      OnPaint();
      result = 0;
      return true;
    case platform::kWmClose:
      OnClose();
      return false;
    case platform::kWmEraseBkgnd:
      // Answering 1 claims the background is erased, which prevents a separate fill before OnPaint
      // draws and the flicker it would cause.
      result = 1;
      return true;
    case platform::kWmSetCursor:
      if (!inputEnabled_ || !OnSetCursor(wParam, lParam)) return false;
      result = 0;
      return true;
    case platform::kWmGetMinMaxInfo:
      OnGetMinMaxInfo(reinterpret_cast<platform::MINMAXINFO*>(lParam));
      return false;
    case platform::kWmWindowPosChanged:
      // The native edit windows of edit controls float above a layered window and follow it.
      if (backgroundTransparent_) {
        for (platform::HWND other : platform::EnumWindows()) {
          if (other != window_ && platform::IsWindowVisible(other) &&
              platform::EqualsIgnoreCaseAscii(platform::GetClassNameW(other), u"editwnd")) {
            platform::SendMessageW(other, msg, wParam, lParam);
          }
        }
      }
      return false;
    case platform::kWmNotify: {
      const auto* header = reinterpret_cast<const platform::NMHDR*>(lParam);
      // The child gets its own notification at an offset message number and its answer becomes the
      // result. The offset keeps it apart from notifications sent by the child's own children.
      result = header != nullptr ? platform::SendMessageW(header->hwndFrom, kReflectBase + msg, wParam, lParam) : 0;
      return true;
    }
    case platform::kWmCommand:
    case platform::kWmCtlColorEdit:
    case platform::kWmCtlColorStatic:
      // Commands from menus and accelerators carry no control window, so there is nobody to
      // reflect them to.
      if (lParam == 0) return false;
      result = platform::SendMessageW(reinterpret_cast<platform::HWND>(lParam), kReflectBase + msg, wParam, lParam);
      return true;
    case platform::kWmContextMenu:
      if (inputEnabled_) OnContextMenu(wParam, lParam);
      return false;
    case platform::kWmNcActivate:
      shadow_.SetShadowActive(wParam != 0);
      return false;
    case platform::kWmNcCalcSize:
      // Zero leaves the proposed rectangle unchanged: the client area covers the whole window,
      // with no system frame.
      result = 0;
      return true;
    case platform::kWmNcPaint:
      result = 0;
      return true;
    case platform::kWmKeyDown:
      if (inputEnabled_) OnKeyDown(wParam);
      return false;
    case platform::kWmKeyUp:
      if (inputEnabled_) OnKeyUp(wParam);
      return false;
    case platform::kWmChar:
    case platform::kWmImeChar:
      if (!inputEnabled_ || !OnChar(msg == platform::kWmChar ? EventChar : EventImeChar, wParam, lParam)) return false;
      result = 0;
      return true;
    case platform::kWmMouseMove:
      // No input check here, unlike the button rows: OnMouseMove has to arm the tracking first and
      // tests the flag itself.
      OnMouseMove(wParam, lParam);
      return false;
    case platform::kWmLButtonDown:
      if (inputEnabled_) OnButtonDown(EventButtonDown, wParam, lParam);
      return false;
    case platform::kWmLButtonUp:
      if (inputEnabled_) OnButtonUp(EventButtonUp, wParam, lParam);
      return false;
    case platform::kWmLButtonDblClk:
      if (inputEnabled_) OnDoubleClick(wParam, lParam);
      return false;
    case platform::kWmRButtonDown:
      if (inputEnabled_) OnButtonDown(EventRightButtonDown, wParam, lParam);
      return false;
    case platform::kWmRButtonUp:
      if (inputEnabled_) OnButtonUp(EventRightButtonUp, wParam, lParam);
      return false;
    case platform::kWmMouseWheel:
      if (inputEnabled_) OnMouseWheel(wParam, lParam);
      return false;
    case platform::kWmMouseHover:
      OnMouseHover(wParam, lParam);
      return false;
    case platform::kWmMouseLeave:
      OnMouseLeave();
      return false;
    case platform::kWmPrintClient:
      OnPrintClient(reinterpret_cast<platform::HDC>(wParam));
      return false;
    case WM_UI_TIMER:
      DispatchTimer(wParam, lParam);
      return false;
    case WM_UI_DELAYED_CLEANUP:
      // This runs inside the scope opened by MessageHandler, so the controls are deleted when the
      // outermost dispatch ends.
      DeleteDelayedCleanup();
      return false;
    default:
      return false;
  }
}

// The window's own handlers do the closing afterwards, as the message row returns false.
void CUIPaintManager::OnClose() {
  // Whatever was under the mouse or pressed hears that it is over.
  if (hot_ != nullptr) {
    UIEvent event = MakeEvent(EventMouseLeave, hot_);
    hot_->Event(event);
  }
  if (click_ != nullptr) {
    UIEvent event = MakeEvent(EventButtonUp, click_);
    click_->Event(event);
  }
  // Cleared before the focus calls below, so the focus messages they cause find no control to
  // notify.
  focus_ = keyPress_ = hot_ = click_ = nullptr;
  if (const platform::HWND focused = platform::GetFocus()) {
    platform::SetFocus(focused);
  } else if (const platform::HWND owner = platform::GetOwner(window_)) {
    platform::SetFocus(owner);
  }
}

// The work area of the screen gives the maximised place; the skin's limits the tracking sizes.
void CUIPaintManager::OnGetMinMaxInfo(platform::MINMAXINFO* info) const {
  if (info == nullptr) return;
  const platform::RECT work = platform::GetWorkArea();
  // A work area from 0,40 to 1920,1080 gives the position 0,40 and the size 1920 by 1040, so a
  // maximised window leaves the strip above it free.
  info->ptMaxPosition = platform::POINT{work.left, work.top};
  info->ptMaxSize = platform::POINT{work.right - work.left, work.bottom - work.top};
  // Each limit counts on its own: zero or less means none is set and keeps the value the structure
  // came with.
  if (minInfo_.cx > 0) info->ptMinTrackSize.x = minInfo_.cx;
  if (minInfo_.cy > 0) info->ptMinTrackSize.y = minInfo_.cy;
  if (maxInfo_.cx > 0) info->ptMaxTrackSize.x = maxInfo_.cx;
  if (maxInfo_.cy > 0) info->ptMaxTrackSize.y = maxInfo_.cy;
}

// The point comes from lastMouse_, so handlers of mouse messages must store the new point there
// before they build the event.
UIEvent CUIPaintManager::MakeEvent(int kind, CUIControl* sender) const {
  UIEvent event;
  event.kind = kind;
  event.sender = sender;
  event.timestamp = platform::GetTickCount();
  event.mouse = lastMouse_;
  return event;
}

UIEvent CUIPaintManager::MakeButtonEvent(int kind, CUIControl* sender, platform::WPARAM wParam,
                                         platform::LPARAM lParam) const {
  UIEvent event = MakeEvent(kind, sender);
  event.wParam = wParam;
  event.lParam = lParam;
  // Taken from the message rather than from the keyboard, so it shows the keys as they were when
  // the button changed.
  event.keyState = platform::LoWord(wParam);
  return event;
}

// Handlers call this again after each event that may change the tree, instead of keeping the
// pointer they had. A control with another manager counts as none.
CUIControl* CUIPaintManager::OwnControlAt(platform::POINT point) const {
  CUIControl* control = FindControl(point);
  return control != nullptr && control->GetManager() == this ? control : nullptr;
}

// captured_ is the flag the input handlers test, so the capture is taken and released through this
// pair to keep flag and window system in step.
void CUIPaintManager::SetCapture() {
  platform::SetCapture(window_);
  captured_ = true;
}

void CUIPaintManager::ReleaseCapture() {
  platform::ReleaseCapture();
  captured_ = false;
}

}  // namespace norui
