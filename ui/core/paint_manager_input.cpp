// Input routing: mouse and keyboard messages become events for exactly one control at a time, with
// the hot, click, focus and key-press controls kept here.
#include <cwctype>
#include <memory>
#include <utility>
#include <vector>

#include "platform/message_queue.h"
#include "platform/tick.h"
#include "platform/window.h"
#include "ui/core/control.h"
#include "ui/core/paint_manager.h"

namespace norui {

using platform::LPARAM;
using platform::POINT;
using platform::WPARAM;

namespace {

// The hover time without a tooltip window to ask.
constexpr platform::DWORD kHoverTime = 400;

// The high bit of the state means that the key is down. The low bit, the toggle state, is masked
// out.
bool IsDown(platform::UINT key) { return (platform::GetKeyState(static_cast<int>(key)) & 0x8000) != 0; }

// The keyboard state of key, character, wheel and set-cursor events.
uint16_t KeyState() {
  // The bits add up: Shift held together with Control gives 0x04 | 0x08 = 0x0C.
  uint16_t state = 0;
  if (IsDown(platform::kVkRButton)) state |= 0x01;
  if (IsDown(platform::kVkLButton)) state |= 0x02;
  if (IsDown(platform::kVkShift)) state |= 0x04;
  if (IsDown(platform::kVkControl)) state |= 0x08;
  if (IsDown(platform::kVkMenu)) state |= 0x20;
  return state;
}

// The coordinates are signed: an lParam of -1 gives the point -1,-1, and a captured mouse left of
// or above the client area gives negative values.
POINT PointOf(LPARAM lParam) { return POINT{platform::GetXLParam(lParam), platform::GetYLParam(lParam)}; }

// Both the typed letter and the control's shortcut pass through here, which makes the shortcut
// comparison ignore case.
char16_t Upper(char16_t ch) { return static_cast<char16_t>(std::towupper(static_cast<wint_t>(ch))); }

// Tab stops of the tree in order, split at the focus control.
struct TabWalk {
  // A null focus matches no control, so focusSeen stays false and every tab stop lands in before.
  explicit TabWalk(CUIControl* current) : focus(current) {}
  CUIControl* focus;
  bool focusSeen = false;
  std::vector<CUIControl*> before;
  std::vector<CUIControl*> after;
};

// Called for each control the tree search visits. The focus control only flips the switch and
// enters neither list, even when it is a tab stop itself, so the walk can't choose it again.
CUIControl* CollectTabStop(CUIControl* control, void* data) {
  auto* walk = static_cast<TabWalk*>(data);
  if (control == walk->focus) {
    walk->focusSeen = true;
  } else if ((control->GetControlFlags() & kControlFlagTabStop) != 0) {
    (walk->focusSeen ? walk->after : walk->before).push_back(control);
  }
  // A null answer keeps the search going, so one walk fills both lists.
  return nullptr;
}

// A shortcut letter arms the search at its control; the first control from there on that is not a
// label takes it, so a label's shortcut selects the control after it.
struct ShortcutSearch {
  explicit ShortcutSearch(char16_t upper) : letter(upper) {}
  char16_t letter;
  bool armed = false;
};

// For a label with the shortcut N followed by an edit, the label arms the search but is passed
// over, and the edit is returned. A control that is not a label and has the letter itself arms the
// search and is returned in the same call.
CUIControl* MatchShortcut(CUIControl* control, void* data) {
  auto* search = static_cast<ShortcutSearch*>(data);
  if (!search->armed && control->IsVisible() && Upper(control->GetShortcut()) == search->letter) search->armed = true;
  if (search->armed && control->GetClass().find(u"UILabel") == std::u16string_view::npos) return control;
  return nullptr;
}

}  // namespace

// True means the cursor is settled here and the message goes no further; false leaves it to the
// window's own handlers.
bool CUIPaintManager::OnSetCursor(WPARAM wParam, LPARAM lParam) {
  if (platform::LoWord(static_cast<uintptr_t>(lParam)) != platform::kHtClient) return false;
  // During a capture the cursor stays as it is, whatever control the mouse passes over.
  if (captured_) return true;
  POINT point;
  platform::GetCursorPos(&point);
  platform::ScreenToClient(window_, &point);
  CUIControl* control = OwnControlAt(point);
  if (control == nullptr || (control->GetControlFlags() & kControlFlagSetCursor) == 0) return false;
  UIEvent event = MakeEvent(EventSetCursor, control);
  event.wParam = wParam;
  event.keyState = KeyState();
  control->Event(event);
  return true;
}

// This message carries screen coordinates, so they are converted before lastMouse_ and the lookup
// use them. The event's lParam keeps the screen point, while event.mouse has the client point.
void CUIPaintManager::OnContextMenu(WPARAM wParam, LPARAM lParam) {
  POINT point = PointOf(lParam);
  platform::ScreenToClient(window_, &point);
  lastMouse_ = point;
  CUIControl* control = OwnControlAt(point);
  if (control == nullptr) return;
  ReleaseCapture();
  UIEvent event = MakeButtonEvent(EventContextMenu, control, wParam, lParam);
  control->Event(event);
}

void CUIPaintManager::OnMouseMove(WPARAM wParam, LPARAM lParam) {
  // Tracking is armed before the input check, so hover and leave messages keep coming while input
  // is off. The flag stays set until one of them clears it, and so one request serves many moves.
  if (!mouseTracking_) {
    platform::TRACKMOUSEEVENT track;
    track.dwFlags = platform::kTmeHover | platform::kTmeLeave;
    track.hwndTrack = window_;
    track.dwHoverTime = tooltip_ != nullptr ? tooltip_->GetInitialDelay() : kHoverTime;
    platform::TrackMouseEvent(track);
    mouseTracking_ = true;
  }
  if (!inputEnabled_) return;
  lastMouse_ = PointOf(lParam);
  CUIControl* control = OwnControlAt(lastMouse_);
  // While the mouse is captured no control is entered or left; the first move after the release
  // catches up.
  if (!captured_) {
    if (hot_ != nullptr && hot_ != control) {
      CUIControl* left = hot_;
      // hot_ is cleared before the event, so a mouse message sent from within the handler doesn't
      // make the same control leave twice.
      hot_ = nullptr;
      UIEvent event = MakeEvent(EventMouseLeave, left);
      event.wParam = wParam;
      left->Event(event);
      HideTooltip();
      // The handler may have destroyed the control that was found.
      control = OwnControlAt(lastMouse_);
    }
    if (control != nullptr && control != hot_) {
      hot_ = control;
      UIEvent event = MakeEvent(EventMouseEnter, control);
      event.wParam = wParam;
      control->Event(event);
      control = OwnControlAt(lastMouse_);
    }
  }
  // A pressed control gets the moves even when the pointer is outside it, which is what lets it
  // follow a drag.
  CUIControl* target = click_ != nullptr ? click_ : control;
  if (target == nullptr) return;
  UIEvent event = MakeEvent(EventMouseMove, target);
  event.wParam = wParam;
  target->Event(event);
}

// Shared by the left and right buttons. The capture comes first, so the button-up reaches this
// window even if the mouse is let go outside it.
void CUIPaintManager::OnButtonDown(int kind, WPARAM wParam, LPARAM lParam) {
  lastMouse_ = PointOf(lParam);
  CUIControl* control = OwnControlAt(lastMouse_);
  if (control == nullptr) {
    if (kind == EventButtonDown) platform::SetFocus(window_);
    return;
  }
  SetCapture();
  control->SetFocus();
  // Focus handlers may change the tree: the control must still be the one under the mouse.
  control = OwnControlAt(lastMouse_);
  // The capture is still held here; OnButtonUp gives it back when it finds no pressed control.
  if (control == nullptr) return;
  UIEvent event = MakeButtonEvent(kind, control, wParam, lParam);
  // click_ is set before the event, so a handler that destroys the control also has it removed
  // from click_, and the button-up then has no stale target.
  click_ = control;
  control->Event(event);
}

void CUIPaintManager::OnButtonUp(int kind, WPARAM wParam, LPARAM lParam) {
  if (click_ == nullptr) {
    // The pressed control went meanwhile: the window lets the mouse go all the same.
    if (captured_) ReleaseCapture();
    return;
  }
  // Only the left button's release moves lastMouse_; a right button's event carries the last point
  // stored earlier.
  if (kind == EventButtonUp) lastMouse_ = PointOf(lParam);
  ReleaseCapture();
  CUIControl* control = click_;
  // The press is over before the handler runs: messages that arrive during the event find neither
  // a capture nor a clicked control.
  click_ = nullptr;
  UIEvent event = MakeButtonEvent(kind, control, wParam, lParam);
  control->Event(event);
}

void CUIPaintManager::OnDoubleClick(WPARAM wParam, LPARAM lParam) {
  lastMouse_ = PointOf(lParam);
  CUIControl* control = OwnControlAt(lastMouse_);
  if (control == nullptr) return;
  control->SetFocus();
  control = OwnControlAt(lastMouse_);
  if (control == nullptr) return;
  UIEvent event = MakeButtonEvent(EventDoubleClick, control, wParam, lParam);
  // The button-up that follows a double click needs click_ to find its control. No capture is
  // taken here, unlike in OnButtonDown.
  click_ = control;
  control->Event(event);
}

void CUIPaintManager::OnMouseWheel(WPARAM wParam, LPARAM lParam) {
  POINT point = PointOf(lParam);
  platform::ScreenToClient(window_, &point);
  lastMouse_ = point;
  CUIControl* control = OwnControlAt(point);
  if (control == nullptr) return;
  // The high word is a signed distance: 0xFF88 becomes -120 and gives wParam 1, 0x0078 is 120 and
  // gives 0. The control learns the direction only, not the distance.
  const auto delta = static_cast<int16_t>(platform::HiWord(wParam));
  UIEvent event = MakeEvent(EventScrollWheel, control);
  event.wParam = delta < 0 ? 1 : 0;
  event.lParam = lParam;
  event.keyState = KeyState();
  control->Event(event);
}

void CUIPaintManager::OnMouseHover(WPARAM wParam, LPARAM lParam) {
  // A hover request is spent once it fires; clearing the flag makes the next move arm a new one.
  mouseTracking_ = false;
  if (!inputEnabled_) return;
  const POINT point = PointOf(lParam);
  CUIControl* control = OwnControlAt(point);
  if (control == nullptr) return;
  if (hot_ != nullptr) {
    UIEvent event = MakeEvent(EventMouseHover, hot_);
    // lastMouse_ is not updated by a hover, so the point of this message replaces the one
    // MakeEvent filled in.
    event.mouse = point;
    event.wParam = wParam;
    hot_->Event(event);
  }
  // The hover handler may have changed the tree.
  if (CUIControl* under = OwnControlAt(point)) ShowTooltip(under);
}

void CUIPaintManager::ShowTooltip(CUIControl* control) {
  std::u16string text = control->GetToolTip();
  if (text.empty()) return;
  static constexpr std::pair<std::u16string_view, char16_t> kEscapes[] = {
      {u"{\\n}", u'\n'}, {u"{\\r}", u'\r'}, {u"{\\t}", u'\t'}};
  for (const auto& [escape, ch] : kEscapes) {
    // Each four-character escape shrinks to one character, so a{\n}b becomes a, line feed, b. The
    // search resumes just after the inserted character.
    for (size_t at = text.find(escape); at != std::u16string::npos; at = text.find(escape, at + 1)) {
      text.replace(at, escape.size(), 1, ch);
    }
  }
  if (tooltip_ == nullptr) {
    auto tip = std::make_unique<CUITooltipWindow>();
    // On failure tooltip_ stays null, and the next hover tries again.
    if (!tip->CreateFor(window_)) return;
    tip->SetMaxTipWidth(maxTooltipWidth_);
    tooltip_ = std::move(tip);
  }
  // A tip already on screen keeps its text and place until HideTooltip takes it down.
  if (tooltip_->IsVisible()) return;
  tooltip_->SetToolInfo(text, control->GetPos());
  tooltip_->TrackActivate(true);
}

void CUIPaintManager::HideTooltip() {
  if (tooltip_ != nullptr) tooltip_->TrackActivate(false);
}

void CUIPaintManager::OnMouseLeave() {
  HideTooltip();
  // A hover disarms the tracking, and the pointer may leave without another move inside (a quick
  // flick, a warp): a hot control must still hear that the mouse left. The point -1,-1 holds none.
  if (mouseTracking_ || hot_ != nullptr) platform::SendMessageW(window_, platform::kWmMouseMove, 0, -1);
  // Cleared after the synthetic move, because that move may arm the tracking again. The next real
  // move then starts it afresh.
  mouseTracking_ = false;
}

void CUIPaintManager::OnKeyDown(WPARAM wParam) {
  if (focus_ == nullptr) return;
  UIEvent event = MakeEvent(EventKeyDown, focus_);
  event.wParam = wParam;
  event.key = static_cast<char16_t>(platform::LoWord(wParam));
  event.keyState = KeyState();
  focus_->Event(event);
  // focus_ is read again after the event: if the handler moved the focus, the key-up goes to the
  // new focus control, and if it cleared the focus, to none.
  keyPress_ = focus_;
}

void CUIPaintManager::OnKeyUp(WPARAM wParam) {
  if (keyPress_ == nullptr) return;
  CUIControl* control = keyPress_;
  keyPress_ = nullptr;
  UIEvent event = MakeEvent(EventKeyUp, control);
  event.wParam = wParam;
  event.key = static_cast<char16_t>(platform::LoWord(wParam));
  event.keyState = KeyState();
  control->Event(event);
}

// The answer is the control's own: only a character whose event it marks as handled is kept from
// the window's handlers.
bool CUIPaintManager::OnChar(int kind, WPARAM wParam, LPARAM lParam) {
  if (focus_ == nullptr) return false;
  UIEvent event = MakeEvent(kind, focus_);
  event.wParam = wParam;
  event.lParam = lParam;
  event.key = static_cast<char16_t>(platform::LoWord(wParam));
  event.keyState = KeyState();
  focus_->Event(event);
  return event.handled != 0;
}

bool CUIPaintManager::TranslateMessage(const platform::MSG* msg) {
  // Keyboard events are sent from here without passing through MessageHandler, so this method
  // needs a scope of its own to keep destroyed controls alive until it returns.
  DispatchScope scope(this);
  for (size_t i = 0; i < preMessageFilters_.size(); ++i) {
    if (preMessageFilters_[i]->TranslateMessage(msg)) return true;
  }
  // Windows here are all top-level: only the window's own messages are looked at.
  if (window_ == nullptr || msg->hwnd != window_) return false;
  switch (msg->message) {
    case platform::kWmKeyDown:
      // No control of this library takes Tab keys itself.
      if (msg->wParam != platform::kVkTab) return false;
      SetNextTabControl(!IsDown(platform::kVkShift));
      return true;
    case platform::kWmSysKeyDown:
      if (focus_ != nullptr) {
        UIEvent event = MakeEvent(EventSysKey, focus_);
        event.key = static_cast<char16_t>(msg->wParam);
        event.keyState = KeyState();
        focus_->Event(event);
      }
      // The control has seen the key, but the message is not consumed and continues on its normal
      // way.
      return false;
    case platform::kWmSysChar: {
      if (root_ == nullptr) return false;
      ShortcutSearch search(Upper(static_cast<char16_t>(msg->wParam)));
      CUIControl* found = root_->FindControl(MatchShortcut, &search, FindEnabled | FindMeFirst);
      if (found == nullptr) return false;
      found->SetFocus();
      found->Activate();
      return true;
    }
    default:
      return false;
  }
}

// With tab stops A, B, C and the focus on B, before holds A and after holds C: forward picks C,
// backward picks A. From C forward wraps to A, and from A backward wraps to C.
bool CUIPaintManager::SetNextTabControl(bool forward) {
  // Tab stops are only known after the layout.
  if (updateNeeded_ && forward) {
    // The request is remembered and a repaint asked for, since painting brings the layout. A
    // backward step is not postponed.
    tabFocusPending_ = true;
    if (window_ != nullptr) platform::InvalidateRect(window_, nullptr, false);
    return true;
  }
  if (root_ == nullptr) return false;
  tabFocusPending_ = false;
  TabWalk walk(focus_);
  root_->FindControl(CollectTabStop, &walk, FindVisible | FindEnabled | FindMeFirst);
  CUIControl* next = nullptr;
  // Without a focus control, or with one the search didn't reach, all stops are in before: the
  // first is taken, or the last when going backward from an unreached focus.
  if (focus_ == nullptr || !walk.focusSeen) {
    if (!walk.before.empty()) next = forward || focus_ == nullptr ? walk.before.front() : walk.before.back();
  } else if (forward) {
    next = !walk.after.empty() ? walk.after.front() : !walk.before.empty() ? walk.before.front() : nullptr;
  } else {
    next = !walk.before.empty() ? walk.before.back() : !walk.after.empty() ? walk.after.back() : nullptr;
  }
  if (next != nullptr) SetFocus(next);
  return true;
}

}  // namespace norui
