// Input: activation and focus, capture, the keyboard, mouse routing with moves and sizes by the
// pointer, double clicks, leave and hover tracking, and the cursor.
#include "platform/window.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/linux/window_system/window_state.h"
#include "platform/tick.h"

namespace platform {

using namespace window_state;

namespace window_state {

HWND g_capture = nullptr;
HWND g_focus = nullptr;
HWND g_active = nullptr;
HWND g_pointerWindow = nullptr;
HCURSOR g_cursor = nullptr;
// Bit 0x80 of an entry means the key or mouse button is down; bit 0x01 flips on each new press,
// which is how lock keys show their toggle state.
std::array<uint8_t, 256> g_keyState{};
std::array<std::u16string, 256> g_keyText;  // what each scan code typed last
PointerDrag g_drag;
MouseTracking g_tracking;
ClickRecord g_lastClick;

}  // namespace window_state

namespace {

constexpr UINT kDoubleClickTime = 500;
constexpr UINT kDefaultHoverTime = 400;
// The pointer may stray half of this, 2 pixels, either way on each axis before the hover time
// starts again.
constexpr int kHoverSize = 4;

// Reads the recorded key state and not the event being handled, so button handlers call SetKeyDown
// first: a press then carries its own flag and a release does not.
WPARAM MouseKeyFlags() {
  WPARAM flags = 0;
  if (g_keyState[kVkLButton] & 0x80) flags |= kMkLButton;
  if (g_keyState[kVkRButton] & 0x80) flags |= kMkRButton;
  if (g_keyState[kVkMButton] & 0x80) flags |= kMkMButton;
  if (g_keyState[kVkShift] & 0x80) flags |= kMkShift;
  if (g_keyState[kVkControl] & 0x80) flags |= kMkControl;
  return flags;
}

// Callers hold g_mutex. The toggle bit flips only when the key was up, so auto-repeat leaves it
// alone. Two press and release pairs take an entry from 0x00 through 0x81, 0x01 and 0x80 back to
// 0x00.
void SetKeyDown(UINT vk, bool down) {
  uint8_t& s = g_keyState[vk & 0xFF];
  if (down) {
    if (!(s & 0x80)) s ^= 0x01;
    s |= 0x80;
  } else {
    s &= static_cast<uint8_t>(~0x80);
  }
}

// The generic key that Windows reports beside the left and right ones.
UINT GenericKey(UINT vk) {
  switch (vk) {
    case kVkLShift:
    case kVkRShift:
      return kVkShift;
    case kVkLControl:
    case kVkRControl:
      return kVkControl;
    case kVkLMenu:
    case kVkRMenu:
      return kVkMenu;
    default:
      return vk;
  }
}

// Works from the rectangle and pointer position at the start of the drag, not from the last step,
// so a size held at its limit recovers exactly when the pointer comes back.
void FollowDrag(POINT screen) {
  HWND hwnd;
  RECT rect;
  int edge;
  {
    std::lock_guard lock(g_mutex);
    hwnd = g_drag.hwnd;
    edge = g_drag.edge;
    rect = g_drag.startRect;
    const int dx = screen.x - g_drag.start.x;
    const int dy = screen.y - g_drag.start.y;
    // Edge 0 is a move: the rectangle shifts with its size unchanged, so the size limits below are
    // skipped.
    if (edge == 0) {
      OffsetRect(&rect, dx, dy);
    } else {
      // WMSZ_ edges: 1 left, 2 right, 3 top, 4 top-left, 5 top-right, 6 bottom, 7 bottom-left, 8 bottom-right.
      if (edge == 1 || edge == 4 || edge == 7) rect.left += dx;
      if (edge == 2 || edge == 5 || edge == 8) rect.right += dx;
      if (edge == 3 || edge == 4 || edge == 5) rect.top += dy;
      if (edge == 6 || edge == 7 || edge == 8) rect.bottom += dy;
    }
  }
  if (edge != 0) {
    const MINMAXINFO info = AskMinMax(hwnd);
    const int width = std::clamp(Width(rect), static_cast<int>(info.ptMinTrackSize.x), std::max(1, static_cast<int>(info.ptMaxTrackSize.x)));
    const int height = std::clamp(Height(rect), static_cast<int>(info.ptMinTrackSize.y), std::max(1, static_cast<int>(info.ptMaxTrackSize.y)));
    // The edge opposite the dragged one stays fixed when the size is clamped. With left 100 and
    // right 300, dragging the left edge by 150 gives width 50; a minimum of 120 then puts left at
    // 300 - 120 = 180 and does not push the right edge out.
    if (edge == 1 || edge == 4 || edge == 7) rect.left = rect.right - width; else rect.right = rect.left + width;
    if (edge == 3 || edge == 4 || edge == 5) rect.top = rect.bottom - height; else rect.bottom = rect.top + height;
  }
  SetWindowPos(hwnd, nullptr, rect.left, rect.top, Width(rect), Height(rect), kSwpNoZOrder | kSwpNoActivate);
}

// Client messages carry key flags and a position relative to the window's corner; non-client ones
// carry the hit code and screen coordinates. For a window at (200, 100), a pointer at (230, 150)
// becomes (30, 50) in the client case.
void PostMouse(HWND hwnd, UINT clientMsg, UINT ncMsg, LRESULT hit, POINT screen, const RECT& windowRect) {
  if (hit == kHtClient) {
    PostMessageW(hwnd, clientMsg, MouseKeyFlags(), MakePointLParam(screen.x - windowRect.left, screen.y - windowRect.top));
  } else {
    PostMessageW(hwnd, ncMsg, static_cast<WPARAM>(hit), MakePointLParam(screen.x, screen.y));
  }
}

// Ends leave tracking of a window the pointer is no longer over.
void NoteLeave(HWND left) {
  bool post = false;
  {
    std::lock_guard lock(g_mutex);
    if (g_tracking.hwnd == left && g_tracking.leave) {
      // The whole record is reset, so a pending hover ends too and the window gets one leave
      // message per request; it must call TrackMouseEvent again for the next.
      g_tracking = MouseTracking{};
      post = true;
    }
  }
  if (post) PostMessageW(left, kWmMouseLeave, 0, 0);
}

}  // namespace

namespace window_state {

// Does nothing unless the window is the active one. The state is cleared before the messages go
// out, so a handler that calls GetActiveWindow or GetFocus no longer finds this window there.
void Deactivate(HWND hwnd) {
  HWND lostFocus = nullptr;
  {
    std::lock_guard lock(g_mutex);
    if (g_active != hwnd) return;
    g_active = nullptr;
    if (g_focus == hwnd) {
      g_focus = nullptr;
      lostFocus = hwnd;
    }
  }
  SendMessageW(hwnd, kWmNcActivate, 0, 0);
  SendMessageW(hwnd, kWmActivate, kWaInactive, 0);
  if (lostFocus) SendMessageW(lostFocus, kWmKillFocus, 0, 0);
}

// Records the new active window and tells it, after the previous one has been deactivated. It does
// not set g_focus; that is left to SetFocus.
void Activate(HWND hwnd, bool byClick) {
  HWND previous = nullptr;
  bool minimized = false;
  {
    std::lock_guard lock(g_mutex);
    Window* w = Find(hwnd);
    if (!w || w->destroying || g_active == hwnd) return;
    previous = g_active;
    minimized = w->minimized;
  }
  if (previous) Deactivate(previous);
  {
    std::lock_guard lock(g_mutex);
    // Deactivating the previous window ran its message handlers without the lock, and they may
    // have destroyed this window, so it is looked up again.
    if (!Find(hwnd)) return;
    g_active = hwnd;
  }
  SendMessageW(hwnd, kWmNcActivate, 1, 0);
  // The low word tells a click from other activation, the high word is 1 for a minimized window,
  // and lParam names the window that was active before.
  SendMessageW(hwnd, kWmActivate, MakeLong(byClick ? kWaClickActive : kWaActive, minimized ? 1 : 0),
              reinterpret_cast<LPARAM>(previous));
}

// Posts the hover message once the pointer has rested long enough: with hoverSince 1000 and the
// default 400, from tick 1400 on.
void CheckHover(uint32_t now) {
  HWND hwnd = nullptr;
  POINT client;
  {
    std::lock_guard lock(g_mutex);
    if (!g_tracking.hover || now - g_tracking.hoverSince < g_tracking.hoverTime) return;
    Window* w = Find(g_tracking.hwnd);
    // Cleared before the window is checked, so a request fires at most once and is dropped if its
    // window is gone.
    g_tracking.hover = false;
    if (!w) return;
    hwnd = w->hwnd;
    client = POINT{g_tracking.hoverPoint.x - w->rect.left, g_tracking.hoverPoint.y - w->rect.top};
  }
  PostMessageW(hwnd, kWmMouseHover, MouseKeyFlags(), MakePointLParam(client.x, client.y));
}

// An event passes through fixed stages: a running drag takes it first, then the target is chosen
// by capture or window, leaves are settled, the hit test picks client or non-client, and the
// switch posts the message.
void HandleMouse(HWND hwnd, const NativeInput& in) {
  // While the user moves or sizes a window, the pointer belongs to that.
  bool dragging = false;
  HWND dragEnded = nullptr;
  {
    std::lock_guard lock(g_mutex);
    if (g_drag.hwnd) {
      if (in.kind == NativeInput::Kind::kMotion) {
        dragging = true;
      } else if (in.kind == NativeInput::Kind::kButtonUp && in.button == 1) {
        SetKeyDown(kVkLButton, false);
        dragEnded = g_drag.hwnd;
        // The drag is cleared before kWmExitSizeMove is sent, so its handler can start from a
        // clear state. The release that ends a drag is consumed here and posts no button-up
        // message.
        g_drag = PointerDrag{};
      } else {
        // Wheel, leave and other button events are dropped while a drag runs.
        return;
      }
    }
  }
  if (dragEnded) {
    SendMessageW(dragEnded, kWmExitSizeMove, 0, 0);
    return;
  }
  if (dragging) {
    FollowDrag(in.screen);
    return;
  }

  HWND target;
  RECT windowRect;
  bool captured;
  bool doubleClicks;
  {
    std::lock_guard lock(g_mutex);
    // A capture handle whose window no longer exists is ignored, and the event goes to the window
    // it was reported for.
    captured = g_capture && Find(g_capture);
    target = captured ? g_capture : hwnd;
    Window* w = Find(target);
    if (!w || w->destroying) return;
    windowRect = w->rect;
    doubleClicks = (w->classStyle & kCsDblClks) != 0;
    // Captured input skips the shape test because it may lie anywhere, and a leave skips it
    // because its position can be outside the shape.
    if (!captured && w->shape && in.kind != NativeInput::Kind::kLeave &&
        !PtInRegion(w->shape, in.screen.x - windowRect.left, in.screen.y - windowRect.top)) {
      return;  // outside the window's shape the pointer is not over the window
    }
  }

  if (in.kind == NativeInput::Kind::kLeave) {
    {
      std::lock_guard lock(g_mutex);
      // If motion over another window was handled first, g_pointerWindow already names that one
      // and must stay.
      if (g_pointerWindow == hwnd) g_pointerWindow = nullptr;
    }
    if (!captured) NoteLeave(hwnd);
    return;
  }

  HWND previousPointer;
  {
    std::lock_guard lock(g_mutex);
    previousPointer = g_pointerWindow;
    g_pointerWindow = target;
  }
  if (previousPointer && previousPointer != target) NoteLeave(previousPointer);

  // Captured input counts as client input without asking the window, so client coordinates can be
  // negative or beyond its size.
  const LRESULT hit = captured ? kHtClient : SendMessageW(target, kWmNcHitTest, 0, MakePointLParam(in.screen.x, in.screen.y));
  const int button = in.button;
  const UINT vk = button == 1 ? kVkLButton : button == 3 ? kVkRButton : kVkMButton;
  const UINT down = button == 1 ? kWmLButtonDown : button == 3 ? kWmRButtonDown : kWmMButtonDown;
  const UINT ncDown = button == 1 ? kWmNcLButtonDown : button == 3 ? kWmNcRButtonDown : kWmNcLButtonDown;

  switch (in.kind) {
    case NativeInput::Kind::kMotion: {
      // Sent, not posted, so the window can set its cursor before the move message is queued.
      // During capture it is skipped and the cursor stays as it was.
      if (!captured) SendMessageW(target, kWmSetCursor, reinterpret_cast<WPARAM>(target), MakeLong(static_cast<uint16_t>(hit), kWmMouseMove));
      {
        std::lock_guard lock(g_mutex);
        // With the hover point at x 100, moving to 102 keeps the timer running, while 103 moves
        // the point there and restarts it.
        if (g_tracking.hover && g_tracking.hwnd == target &&
            (std::abs(in.screen.x - g_tracking.hoverPoint.x) > kHoverSize / 2 ||
             std::abs(in.screen.y - g_tracking.hoverPoint.y) > kHoverSize / 2)) {
          g_tracking.hoverPoint = in.screen;
          g_tracking.hoverSince = GetTickCount();
        }
      }
      // Tracking covers the client area: moving onto a caption or border leaves it.
      if (!captured && hit != kHtClient) NoteLeave(target);
      PostMouse(target, kWmMouseMove, kWmNcMouseMove, hit, in.screen, windowRect);
      break;
    }
    case NativeInput::Kind::kButtonDown: {
      // Other button numbers would otherwise fall through the choices above and be treated as the
      // middle button.
      if (button < 1 || button > 3) return;
      if (!captured) SendMessageW(target, kWmSetCursor, reinterpret_cast<WPARAM>(target), MakeLong(static_cast<uint16_t>(hit), static_cast<uint16_t>(down)));
      bool activate;
      bool isDouble = false;
      {
        std::lock_guard lock(g_mutex);
        SetKeyDown(vk, true);
        Window* w = Find(target);
        // The window is looked up again because the hit test and cursor messages ran its handlers,
        // which may have destroyed it.
        activate = w && g_active != target && !(w->exStyle & kWsExNoActivate);
        const uint32_t time = in.time ? in.time : GetTickCount();
        // Presses at 1000 and 1400 ms can pair up, being 400 apart; 1000 and 1501 cannot. Clearing
        // the record after a pair makes a third quick press a single click again.
        if (doubleClicks && g_lastClick.hwnd == target && g_lastClick.button == button &&
            time - g_lastClick.time <= kDoubleClickTime && std::abs(in.screen.x - g_lastClick.screen.x) <= kDoubleClickSize / 2 &&
            std::abs(in.screen.y - g_lastClick.screen.y) <= kDoubleClickSize / 2) {
          isDouble = true;
          g_lastClick = ClickRecord{};
        } else {
          g_lastClick = ClickRecord{target, button, time, in.screen};
        }
      }
      if (activate) {
        // Only the backend is asked here; the activation itself follows when it reports the focus
        // change.
        Backend().Activate(target);
      }
      // The double-click message follows the down message number by 2 for every button.
      PostMouse(target, isDouble ? down + 2 : down, isDouble ? ncDown + 2 : ncDown, hit, in.screen, windowRect);
      break;
    }
    case NativeInput::Kind::kButtonUp: {
      if (button < 1 || button > 3) return;
      {
        std::lock_guard lock(g_mutex);
        SetKeyDown(vk, false);
      }
      // The up message is numbered one above the down message, as with WM_LBUTTONDOWN 0x0201 and
      // WM_LBUTTONUP 0x0202.
      PostMouse(target, down + 1, ncDown + 1, hit, in.screen, windowRect);
      break;
    }
    case NativeInput::Kind::kWheel: {
      // The delta passes through 16 bits with its sign kept: -120 is stored in the high word as
      // 0xFF88.
      const WPARAM wp = MakeLong(static_cast<uint16_t>(MouseKeyFlags()), static_cast<uint16_t>(static_cast<int16_t>(in.wheelDelta)));
      PostMessageW(target, kWmMouseWheel, wp, MakePointLParam(in.screen.x, in.screen.y));
      break;
    }
    default:
      break;
  }
}

void HandleKey(HWND hwnd, const NativeInput& in) {
  HWND target;
  UINT msg;
  LPARAM lp;
  {
    std::lock_guard lock(g_mutex);
    const bool down = in.kind == NativeInput::Kind::kKeyDown;
    // Must be read before SetKeyDown changes the entry, or each press would look like a repeat.
    const bool wasDown = (g_keyState[in.virtualKey & 0xFF] & 0x80) != 0;
    SetKeyDown(in.virtualKey, down);
    // Keeps the generic entry in step, since MouseKeyFlags and the Alt and Control tests below
    // look only at that one.
    if (GenericKey(in.virtualKey) != in.virtualKey) SetKeyDown(GenericKey(in.virtualKey), down);
    if (down) g_keyText[in.scanCode] = in.text;
    const bool alt = (g_keyState[kVkMenu] & 0x80) != 0;
    const bool control = (g_keyState[kVkControl] & 0x80) != 0;
    const UINT vk = GenericKey(in.virtualKey);
    // Alt together with Control is not a system key, so characters typed with AltGr arrive as
    // ordinary ones. The test on vk keeps the release of Alt itself a system message, as its down
    // bit is already cleared by then.
    const bool system = (alt && !control) || vk == kVkF10 || vk == kVkMenu;
    msg = down ? (system ? kWmSysKeyDown : kWmKeyDown) : (system ? kWmSysKeyUp : kWmKeyUp);
    // Packs the Windows key lParam: repeat count 1, scan code from bit 16, then the flags. For
    // scan code 0x1E a first press gives 0x001E0001 and the release 0xC01E0001.
    uint32_t bits = 1 | (uint32_t{in.scanCode} << 16);
    if (in.extended) bits |= 1u << 24;
    if (alt) bits |= 1u << 29;
    if (!down || wasDown || in.autoRepeat) bits |= 1u << 30;
    if (!down) bits |= 1u << 31;
    lp = static_cast<LPARAM>(bits);
    // Keys go to the focus window, else the active one, else the window that reported them;
    // handles of windows that are gone are passed over.
    target = g_focus && Find(g_focus) ? g_focus : g_active && Find(g_active) ? g_active : hwnd;
    if (!Find(target)) return;
  }
  PostMessageW(target, msg, GenericKey(in.virtualKey), lp);
}

}  // namespace window_state

bool SetForegroundWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return false;
  BringWindowToTop(hwnd);
  Backend().Activate(hwnd);
  return true;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND GetActiveWindow() {
  std::lock_guard lock(g_mutex);
  return g_active;
}

// An unknown window yields null and leaves the current capture alone. The new handle is stored
// before the old window is told, so its handler already sees the new owner in GetCapture.
HWND SetCapture(HWND hwnd) {
  HWND previous;
  {
    std::lock_guard lock(g_mutex);
    if (!Find(hwnd)) return nullptr;
    previous = g_capture;
    g_capture = hwnd;
  }
  // Capturing the same window again neither repeats the grab nor sends kWmCaptureChanged.
  if (previous == hwnd) return previous;
  if (previous) {
    Backend().GrabPointer(previous, false);
    SendMessageW(previous, kWmCaptureChanged, 0, reinterpret_cast<LPARAM>(hwnd));
  }
  Backend().GrabPointer(hwnd, true);
  return previous;
}

bool ReleaseCapture() {
  HWND previous;
  {
    std::lock_guard lock(g_mutex);
    previous = g_capture;
    g_capture = nullptr;
  }
  if (previous && IsWindow(previous)) {
    Backend().GrabPointer(previous, false);
    SendMessageW(previous, kWmCaptureChanged, 0, 0);
  }
  return true;
}

HWND GetCapture() {
  std::lock_guard lock(g_mutex);
  return g_capture;
}

// Null takes the focus away: the old window gets kWmKillFocus and no window gets kWmSetFocus.
HWND SetFocus(HWND hwnd) {
  HWND previous;
  bool needActivate;
  {
    std::lock_guard lock(g_mutex);
    previous = g_focus;
    if (hwnd && !Find(hwnd)) return nullptr;
    needActivate = hwnd && g_active != hwnd;
  }
  if (needActivate) {
    Backend().Activate(hwnd);
    std::lock_guard lock(g_mutex);
    // Activation may already have moved the focus here, in which case sending the messages again
    // would report it twice.
    if (g_focus == hwnd) return previous;
  }
  {
    std::lock_guard lock(g_mutex);
    if (g_focus == hwnd) return previous;
    // Read again because activation may have changed the focus, and kWmKillFocus must go to the
    // window that holds it now.
    previous = g_focus;
    g_focus = hwnd;
  }
  if (previous && IsWindow(previous)) SendMessageW(previous, kWmKillFocus, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd) SendMessageW(hwnd, kWmSetFocus, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

HWND GetFocus() {
  std::lock_guard lock(g_mutex);
  return g_focus;
}

int16_t GetKeyState(int virtualKey) {
  std::lock_guard lock(g_mutex);
  const uint8_t s = g_keyState[static_cast<uint8_t>(virtualKey)];
  // A key that is down gives a negative value and the low bit carries the toggle: 0x81 becomes
  // 0xFF81, or -127, and 0x01 stays 1.
  return static_cast<int16_t>(((s & 0x80) ? 0xFF80 : 0) | (s & 0x01));
}

bool GetCursorPos(POINT* point) {
  *point = Backend().CursorPos();
  return true;
}

bool TranslateMessage(const MSG& msg) {
  if (msg.message != kWmKeyDown && msg.message != kWmSysKeyDown) return false;
  std::u16string text;
  {
    std::lock_guard lock(g_mutex);
    // HandleKey stored the text under the scan code, which is recovered here from bits 16 to 23 of
    // lParam.
    text = g_keyText[(static_cast<uintptr_t>(msg.lParam) >> 16) & 0xFF];
  }
  const UINT charMsg = msg.message == kWmKeyDown ? kWmChar : kWmSysChar;
  // One message goes out per UTF-16 unit, so a character outside the basic plane arrives as two.
  for (char16_t unit : text) PostMessageW(msg.hwnd, charMsg, unit, msg.lParam);
  return !text.empty();
}

UINT GetDoubleClickTime() { return kDoubleClickTime; }

bool TrackMouseEvent(const TRACKMOUSEEVENT& track) {
  std::lock_guard lock(g_mutex);
  if (!Find(track.hwndTrack)) return false;
  if (track.dwFlags & kTmeCancel) {
    if (g_tracking.hwnd == track.hwndTrack) {
      if (track.dwFlags & kTmeLeave) g_tracking.leave = false;
      if (track.dwFlags & kTmeHover) g_tracking.hover = false;
    }
    return true;
  }
  // Only one window is tracked at a time; a request for another replaces the record, and the
  // earlier window gets no message.
  if (g_tracking.hwnd != track.hwndTrack) {
    g_tracking = MouseTracking{};
    g_tracking.hwnd = track.hwndTrack;
  }
  if (track.dwFlags & kTmeLeave) g_tracking.leave = true;
  if (track.dwFlags & kTmeHover) {
    g_tracking.hover = true;
    g_tracking.hoverTime = track.dwHoverTime == kHoverDefault ? kDefaultHoverTime : track.dwHoverTime;
    g_tracking.hoverSince = GetTickCount();
    g_tracking.hoverPoint = Backend().CursorPos();
  }
  return true;
}

// The identifier itself serves as the handle, which lets SetCursor hand it to the backend as a
// cursor id. Identifiers not listed give null.
HCURSOR LoadCursorW(uintptr_t id) {
  switch (id) {
    case kIdcArrow:
    case kIdcIBeam:
    case kIdcWait:
    case kIdcCross:
    case kIdcUpArrow:
    case kIdcSizeNwse:
    case kIdcSizeNesw:
    case kIdcSizeWe:
    case kIdcSizeNs:
    case kIdcSizeAll:
    case kIdcNo:
    case kIdcHand:
    case kIdcAppStarting:
      return reinterpret_cast<HCURSOR>(id);
    default:
      return nullptr;
  }
}

HCURSOR SetCursor(HCURSOR cursor) {
  std::lock_guard lock(g_mutex);
  const HCURSOR previous = g_cursor;
  g_cursor = cursor;
  // The capture window comes first because it receives the mouse input. With neither window known,
  // the cursor is only remembered.
  const HWND over = g_capture ? g_capture : g_pointerWindow;
  if (over && Find(over)) Backend().SetCursorShape(over, reinterpret_cast<uintptr_t>(cursor));
  return previous;
}

HCURSOR GetCursor() {
  std::lock_guard lock(g_mutex);
  return g_cursor;
}

}  // namespace platform
