/*
 * Keeps the state of top-level windows behind a Win32-style API and turns native events into
 * window messages. The public functions and the event handlers share the g_ variables under
 * g_mutex: they change state with the lock held, release it before sending messages, and look the
 * window up again where a handler may have destroyed it. Input messages are mostly posted, while
 * state changes are sent at once. Painting goes into a back buffer per window, which EndPaint and
 * ReleaseDC hand to the backend; UpdateLayeredWindow bypasses it with a frame of its own.
 */
#include "platform/window.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "platform/device_context.h"
#include "platform/linux/window_system/window_backend.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "platform/tick.h"

namespace platform {
namespace {

// The record behind one handle. g_windows owns it, and a pointer to it can be relied on only while
// g_mutex is held, because DestroyWindow on another thread may erase it.
struct Window {
  HWND hwnd = nullptr;
  std::u16string className;
  std::u16string title;
  WNDPROC proc = nullptr;
  UINT classStyle = 0;
  HCURSOR classCursor = nullptr;
  HBRUSH classBrush = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND owner = nullptr;
  // In screen coordinates. The client area is taken to be the same rectangle, with no frame
  // subtracted.
  RECT rect;
  RECT restoreRect;
  bool visible = false;
  bool minimized = false;
  bool maximized = false;
  // Set once by DestroyWindow and never cleared; it stops a second destruction and turns away
  // mouse input, moves and activation while the last messages run.
  bool destroying = false;
  // The part still to be painted, in client coordinates. CreateWindowExW creates it empty, so it
  // can be combined without a null check.
  HRGN update = nullptr;
  bool erasePending = false;
  // True from the posting of kWmPaint until the update region is empty again, which keeps a burst
  // of invalidations to one message.
  bool paintPosted = false;
  intptr_t userData = 0;
  std::map<std::u16string, void*> props;
  HRGN shape = nullptr;
  HBITMAP backBuffer = nullptr;
  // Set once the window's content came from UpdateLayeredWindow: painting then no longer shows.
  bool layeredContent = false;
  // The last frame UpdateLayeredWindow showed, shown again where the window system lost it (a window
  // drawn while hidden and mapped later, an exposed one).
  std::vector<uint32_t> layeredFrame;
  SIZE layeredFrameSize;
  // Set by SetLayeredWindowAttributes: a layered window's painting shows, with the opacity.
  bool layeredAttributes = false;
  uint8_t opacity = 255;

  // Frees the three GDI objects the record owns. Code that deletes one earlier must replace or
  // clear the field, or it would be deleted twice.
  ~Window() {
    if (update) DeleteObject(update);
    if (shape) DeleteObject(shape);
    if (backBuffer) DeleteObject(backBuffer);
  }
};

// A move or size of a window that follows the pointer while the button is held.
struct PointerDrag {
  HWND hwnd = nullptr;
  int edge = 0;  // 0 moves; 1..8 are the sizing edges (left, right, top, top-left, top-right, bottom, ...)
  POINT start;
  RECT startRect;
};

// One request for the whole process, not one per window: TrackMouseEvent for another window
// replaces it. Leave and hover are each reported once, then have to be asked for again.
struct MouseTracking {
  HWND hwnd = nullptr;
  bool leave = false;
  bool hover = false;
  UINT hoverTime = 400;
  uint32_t hoverSince = 0;
  POINT hoverPoint;
};

struct ClickRecord {
  HWND hwnd = nullptr;
  int button = 0;
  uint32_t time = 0;
  POINT screen;
};

// Recursive, so a backend call made with the lock held may report an event on the same thread and
// enter a function that locks it again without a deadlock.
std::recursive_mutex g_mutex;
std::map<HWND, std::unique_ptr<Window>> g_windows;
std::vector<HWND> g_zOrder;  // bottom first
std::map<std::u16string, WNDCLASSEXW> g_classes;  // lower-case names
HWND g_capture = nullptr;
HWND g_focus = nullptr;
HWND g_active = nullptr;
HWND g_pointerWindow = nullptr;
HCURSOR g_cursor = nullptr;
std::array<uint8_t, 256> g_keyState{};
std::array<std::u16string, 256> g_keyText;  // what each scan code typed last
PointerDrag g_drag;
MouseTracking g_tracking;
ClickRecord g_lastClick;
thread_local uint32_t t_lastError = 0;

constexpr uint32_t ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr uint32_t ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr UINT kDoubleClickTime = 500;
constexpr int kDoubleClickSize = 4;
constexpr UINT kDefaultHoverTime = 400;
constexpr int kHoverSize = 4;

Window* Find(HWND hwnd) {
  const auto it = g_windows.find(hwnd);
  return it == g_windows.end() ? nullptr : it->second.get();
}

Window* FindOrFail(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) t_lastError = ERROR_INVALID_WINDOW_HANDLE;
  return w;
}

RECT ClientRectOf(const Window& w) { return RECT{0, 0, Width(w.rect), Height(w.rect)}; }

LPARAM SizeParam(const RECT& r) { return static_cast<LPARAM>(MakeLong(static_cast<uint16_t>(Width(r)), static_cast<uint16_t>(Height(r)))); }

// Minimized is tested first because a window can be both: it keeps the maximized flag while it is
// minimized, to return to that state.
WPARAM SizeType(const Window& w) {
  if (w.minimized) return kSizeMinimized;
  return w.maximized ? kSizeMaximized : kSizeRestored;
}

void SetStyleBit(Window& w, DWORD bit, bool on) { w.style = on ? (w.style | bit) : (w.style & ~bit); }

void RaiseInOrder(HWND hwnd) {
  g_zOrder.erase(std::remove(g_zOrder.begin(), g_zOrder.end(), hwnd), g_zOrder.end());
  g_zOrder.push_back(hwnd);
}

// The order runs from bottom to top, so inserting in front of the sibling puts the window directly
// below it: with A, B, C, placing C below B gives A, C, B. Erasing first keeps each handle in the
// list once. A sibling that is not listed would put the window on top, so SetWindowPos looks it up
// first.
void PlaceBelowInOrder(HWND hwnd, HWND sibling) {
  g_zOrder.erase(std::remove(g_zOrder.begin(), g_zOrder.end(), hwnd), g_zOrder.end());
  g_zOrder.insert(std::find(g_zOrder.begin(), g_zOrder.end(), sibling), hwnd);
}

// Windows lets the pointer through a layered window that is also transparent.
bool IsInputTransparent(DWORD exStyle) {
  return (exStyle & (kWsExLayered | kWsExTransparent)) == (kWsExLayered | kWsExTransparent);
}

WPARAM MouseKeyFlags() {
  WPARAM flags = 0;
  if (g_keyState[kVkLButton] & 0x80) flags |= kMkLButton;
  if (g_keyState[kVkRButton] & 0x80) flags |= kMkRButton;
  if (g_keyState[kVkMButton] & 0x80) flags |= kMkMButton;
  if (g_keyState[kVkShift] & 0x80) flags |= kMkShift;
  if (g_keyState[kVkControl] & 0x80) flags |= kMkControl;
  return flags;
}

void SetKeyDown(UINT vk, bool down) {
  uint8_t& s = g_keyState[vk & 0xFF];
  if (down) {
    // The toggle bit flips only on the change from up to down; auto-repeat arrives with 0x80
    // already set and leaves the toggle alone.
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

// Adds a client rectangle (null: all) to the update region and posts kWmPaint once.
void InvalidateLocked(Window& w, const RECT* rect, HRGN region, bool erase) {
  const RECT client = ClientRectOf(w);
  // A region is copied rather than used directly, so the clipping below doesn't change the
  // caller's region.
  HRGN add = region ? CreateRectRgn(0, 0, 0, 0) : CreateRectRgnIndirect(rect ? *rect : client);
  if (region) CombineRgn(add, region, nullptr, kRgnCopy);
  HRGN clip = CreateRectRgnIndirect(client);
  CombineRgn(add, add, clip, kRgnAnd);
  DeleteObject(clip);
  CombineRgn(w.update, w.update, add, kRgnOr);
  DeleteObject(add);
  if (erase) w.erasePending = true;
  RECT box;
  // A hidden window only gathers the region; ShowWindow invalidates again once it is visible, and
  // that call posts the message.
  if (w.visible && !w.paintPosted && GetRgnBox(w.update, &box) != kNullRegion) {
    w.paintPosted = true;
    PostMessageW(w.hwnd, kWmPaint, 0, 0);
  }
}

// Takes a rectangle, or with null everything, out of the update region. Only when nothing is left
// are the posted and erase marks cleared, so a part still invalid keeps its erase.
void ValidateLocked(Window& w, const RECT* rect) {
  if (!rect) {
    SetRectRgn(w.update, 0, 0, 0, 0);
  } else {
    HRGN sub = CreateRectRgnIndirect(*rect);
    CombineRgn(w.update, w.update, sub, kRgnDiff);
    DeleteObject(sub);
  }
  RECT box;
  if (GetRgnBox(w.update, &box) == kNullRegion) {
    w.paintPosted = false;
    w.erasePending = false;
  }
}

// Shows a client area of the back buffer, unless the window's content is layered or a layered
// window has not been given an opacity yet.
void PresentBackBuffer(HWND hwnd, const RECT& area) {
  HBITMAP bitmap = WindowBackBuffer(hwnd);
  std::lock_guard lock(g_mutex);
  Window* w = Find(hwnd);
  if (!w || !bitmap || w->layeredContent || ((w->exStyle & kWsExLayered) && !w->layeredAttributes)) return;
  GdiFlush();
  BITMAP info;
  GetObjectW(bitmap, &info);
  RECT shown;
  if (!IntersectRect(&shown, area, ClientRectOf(*w))) return;
  Backend().Present(hwnd, static_cast<const uint32_t*>(info.bmBits), info.bmWidth, info.bmHeight, shown, false);
}

// Takes activation, and the focus if the window has it, away. It does nothing for a window that is
// not active, so callers needn't check.
void Deactivate(HWND hwnd) {
  HWND lostFocus = nullptr;
  {
    std::lock_guard lock(g_mutex);
    if (g_active != hwnd) return;
    // Both globals are cleared before the messages go out, so a handler that asks for the active
    // or focused window no longer finds this one.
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

// Makes a window active after taking activation from the previous one. It sets no focus itself:
// when the window passes kWmActivate on, DefWindowProcW calls SetFocus unless the window is
// minimized.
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
    if (!Find(hwnd)) return;
    g_active = hwnd;
  }
  SendMessageW(hwnd, kWmNcActivate, 1, 0);
  SendMessageW(hwnd, kWmActivate, MakeLong(byClick ? kWaClickActive : kWaActive, minimized ? 1 : 0),
              reinterpret_cast<LPARAM>(previous));
}

// Reports the rectangle as it is now, not as the caller asked for it. The flags tell
// DefWindowProcW which of kWmMove and kWmSize to leave out.
void SendPosChanged(HWND hwnd, UINT flags) {
  WINDOWPOS pos;
  {
    std::lock_guard lock(g_mutex);
    Window* w = Find(hwnd);
    if (!w) return;
    pos = WINDOWPOS{hwnd, nullptr, w->rect.left, w->rect.top, Width(w->rect), Height(w->rect), flags};
  }
  SendMessageW(hwnd, kWmWindowPosChanged, 0, reinterpret_cast<LPARAM>(&pos));
}

// Applies a new window rectangle; returns the SWP_ flags that describe what did not change.
UINT ApplyRectLocked(Window& w, const RECT& rect, bool tellBackend, bool redraw) {
  UINT unchanged = 0;
  if (rect.left == w.rect.left && rect.top == w.rect.top) unchanged |= kSwpNoMove;
  if (Width(rect) == Width(w.rect) && Height(rect) == Height(w.rect)) unchanged |= kSwpNoSize;
  w.rect = rect;
  if (tellBackend && (unchanged & (kSwpNoMove | kSwpNoSize)) != (kSwpNoMove | kSwpNoSize)) {
    Backend().SetGeometry(w.hwnd, rect);
  }
  if (!(unchanged & kSwpNoSize) && redraw) InvalidateLocked(w, nullptr, nullptr, true);
  return unchanged;
}

// Fills in the work area and screen size as defaults and lets the window change them. It sends a
// message, so it is called without holding g_mutex.
MINMAXINFO AskMinMax(HWND hwnd) {
  const RECT work = GetWorkArea();
  const SIZE screen = Backend().ScreenSize();
  MINMAXINFO info;
  info.ptMaxSize = POINT{Width(work), Height(work)};
  info.ptMaxPosition = POINT{work.left, work.top};
  info.ptMinTrackSize = POINT{1, 1};
  info.ptMaxTrackSize = POINT{screen.cx, screen.cy};
  SendMessageW(hwnd, kWmGetMinMaxInfo, 0, reinterpret_cast<LPARAM>(&info));
  return info;
}

// Moves or sizes the dragged window to match the pointer. Offsets are taken from the start of the
// drag, so a size that hit a limit recovers as the pointer returns, with no drift.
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
    // The size limits apply after the edges moved. Dragging the left edge of a window that spans
    // 100 to 300 by 250 gives left 350 and width -50; with a minimum of 1 the width becomes 1.
    const int width = std::clamp(Width(rect), static_cast<int>(info.ptMinTrackSize.x), std::max(1, static_cast<int>(info.ptMaxTrackSize.x)));
    const int height = std::clamp(Height(rect), static_cast<int>(info.ptMinTrackSize.y), std::max(1, static_cast<int>(info.ptMaxTrackSize.y)));
    // The edge opposite the dragged one stays put: in that case left becomes right minus width,
    // 299, instead of the right edge being pushed along.
    if (edge == 1 || edge == 4 || edge == 7) rect.left = rect.right - width; else rect.right = rect.left + width;
    if (edge == 3 || edge == 4 || edge == 5) rect.top = rect.bottom - height; else rect.bottom = rect.top + height;
  }
  SetWindowPos(hwnd, nullptr, rect.left, rect.top, Width(rect), Height(rect), kSwpNoZOrder | kSwpNoActivate);
}

// Client messages carry the key flags and a point relative to the window; the others carry the hit
// code and screen coordinates. Posting lets the window handle them from its message loop.
void PostMouse(HWND hwnd, UINT clientMsg, UINT ncMsg, LRESULT hit, POINT screen, const RECT& windowRect) {
  if (hit == kHtClient) {
    PostMessageW(hwnd, clientMsg, MouseKeyFlags(), MakePointLParam(screen.x - windowRect.left, screen.y - windowRect.top));
  } else {
    PostMessageW(hwnd, ncMsg, static_cast<WPARAM>(hit), MakePointLParam(screen.x, screen.y));
  }
}

// Posts kWmMouseHover once the pointer has rested long enough. The pump calls it after each batch
// of events, and TimeoutMs ends the wait in time for it.
void CheckHover(uint32_t now) {
  HWND hwnd = nullptr;
  POINT client;
  {
    std::lock_guard lock(g_mutex);
    if (!g_tracking.hover || now - g_tracking.hoverSince < g_tracking.hoverTime) return;
    Window* w = Find(g_tracking.hwnd);
    // Cleared before posting, and even if the window is gone; otherwise TimeoutMs would return 0
    // from now on and the loop would spin.
    g_tracking.hover = false;
    if (!w) return;
    hwnd = w->hwnd;
    client = POINT{g_tracking.hoverPoint.x - w->rect.left, g_tracking.hoverPoint.y - w->rect.top};
  }
  PostMessageW(hwnd, kWmMouseHover, MouseKeyFlags(), MakePointLParam(client.x, client.y));
}

// Ends leave tracking of a window the pointer is no longer over.
void NoteLeave(HWND left) {
  bool post = false;
  {
    std::lock_guard lock(g_mutex);
    if (g_tracking.hwnd == left && g_tracking.leave) {
      // The whole record is reset, so a pending hover ends with the leave and the window must ask
      // again for both.
      g_tracking = MouseTracking{};
      post = true;
    }
  }
  if (post) PostMessageW(left, kWmMouseLeave, 0, 0);
}

// Turns one native mouse event into messages. In order, it serves a running drag, picks the target
// (the capture window before the reported one), tracks which window the pointer is over, asks for
// the hit code, and then acts by kind.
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
        g_drag = PointerDrag{};
      } else {
        // Other buttons, the wheel and leave events are dropped during a drag; otherwise the
        // window would react to them in the middle of the move.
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
    // A capture window that no longer exists is ignored, and the event goes to the window it
    // happened in.
    captured = g_capture && Find(g_capture);
    target = captured ? g_capture : hwnd;
    Window* w = Find(target);
    if (!w || w->destroying) return;
    windowRect = w->rect;
    doubleClicks = (w->classStyle & kCsDblClks) != 0;
    if (!captured && w->shape && in.kind != NativeInput::Kind::kLeave &&
        !PtInRegion(w->shape, in.screen.x - windowRect.left, in.screen.y - windowRect.top)) {
      return;  // outside the window's shape the pointer is not over the window
    }
  }

  if (in.kind == NativeInput::Kind::kLeave) {
    {
      std::lock_guard lock(g_mutex);
      if (g_pointerWindow == hwnd) g_pointerWindow = nullptr;
    }
    // While the pointer is captured, crossing a border is not a leave.
    if (!captured) NoteLeave(hwnd);
    return;
  }

  HWND previousPointer;
  {
    std::lock_guard lock(g_mutex);
    previousPointer = g_pointerWindow;
    // Set before the hit test and kWmSetCursor, because SetCursor applies a shape to this window
    // when nothing is captured.
    g_pointerWindow = target;
  }
  if (previousPointer && previousPointer != target) NoteLeave(previousPointer);

  // A capturing window gets button and motion events as client input, wherever the pointer is, so
  // it isn't asked. Otherwise the window's answer decides between client and non-client messages.
  const LRESULT hit = captured ? kHtClient : SendMessageW(target, kWmNcHitTest, 0, MakePointLParam(in.screen.x, in.screen.y));
  const int button = in.button;
  const UINT vk = button == 1 ? kVkLButton : button == 3 ? kVkRButton : kVkMButton;
  const UINT down = button == 1 ? kWmLButtonDown : button == 3 ? kWmRButtonDown : kWmMButtonDown;
  const UINT ncDown = button == 1 ? kWmNcLButtonDown : button == 3 ? kWmNcRButtonDown : kWmNcLButtonDown;

  switch (in.kind) {
    case NativeInput::Kind::kMotion: {
      if (!captured) SendMessageW(target, kWmSetCursor, reinterpret_cast<WPARAM>(target), MakeLong(static_cast<uint16_t>(hit), kWmMouseMove));
      {
        std::lock_guard lock(g_mutex);
        // Small tremors don't restart the hover: with kHoverSize 4, a shift of 2 pixels is within
        // tolerance and 3 is not.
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
      if (button < 1 || button > 3) return;
      if (!captured) SendMessageW(target, kWmSetCursor, reinterpret_cast<WPARAM>(target), MakeLong(static_cast<uint16_t>(hit), static_cast<uint16_t>(down)));
      bool activate;
      bool isDouble = false;
      {
        std::lock_guard lock(g_mutex);
        SetKeyDown(vk, true);
        Window* w = Find(target);
        // Decided under the lock, done after it. g_active itself changes in Activate, which
        // OnNativeFocus calls when the backend reports the focus.
        activate = w && g_active != target && !(w->exStyle & kWsExNoActivate);
        const uint32_t time = in.time ? in.time : GetTickCount();
        if (doubleClicks && g_lastClick.hwnd == target && g_lastClick.button == button &&
            time - g_lastClick.time <= kDoubleClickTime && std::abs(in.screen.x - g_lastClick.screen.x) <= kDoubleClickSize / 2 &&
            std::abs(in.screen.y - g_lastClick.screen.y) <= kDoubleClickSize / 2) {
          isDouble = true;
          // Resetting the record keeps a third press from pairing with the second: presses at
          // 1000, 1300 and 1500 ms in one spot give single, double, single.
          g_lastClick = ClickRecord{};
        } else {
          g_lastClick = ClickRecord{target, button, time, in.screen};
        }
      }
      if (activate) {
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
      PostMouse(target, down + 1, ncDown + 1, hit, in.screen, windowRect);
      break;
    }
    case NativeInput::Kind::kWheel: {
      // The signed delta goes through 16 bits so that its sign survives in the high word: -120
      // becomes 0xFF88. The wheel message takes screen coordinates, even over the client area.
      const WPARAM wp = MakeLong(static_cast<uint16_t>(MouseKeyFlags()), static_cast<uint16_t>(static_cast<int16_t>(in.wheelDelta)));
      PostMessageW(target, kWmMouseWheel, wp, MakePointLParam(in.screen.x, in.screen.y));
      break;
    }
    default:
      break;
  }
}

// Updates the key state, remembers the typed text and posts one key message. The text isn't sent
// from here: TranslateMessage picks it up by scan code when the loop handles the key-down.
void HandleKey(HWND hwnd, const NativeInput& in) {
  HWND target;
  UINT msg;
  LPARAM lp;
  {
    std::lock_guard lock(g_mutex);
    const bool down = in.kind == NativeInput::Kind::kKeyDown;
    const bool wasDown = (g_keyState[in.virtualKey & 0xFF] & 0x80) != 0;
    SetKeyDown(in.virtualKey, down);
    if (GenericKey(in.virtualKey) != in.virtualKey) SetKeyDown(GenericKey(in.virtualKey), down);
    if (down) g_keyText[in.scanCode] = in.text;
    const bool alt = (g_keyState[kVkMenu] & 0x80) != 0;
    const bool control = (g_keyState[kVkControl] & 0x80) != 0;
    const UINT vk = GenericKey(in.virtualKey);
    // Alt makes it a system key unless Control is down too, which is how AltGr usually appears, so
    // characters typed with AltGr stay ordinary. F10 and Alt itself are system keys on their own.
    const bool system = (alt && !control) || vk == kVkF10 || vk == kVkMenu;
    msg = down ? (system ? kWmSysKeyDown : kWmKeyDown) : (system ? kWmSysKeyUp : kWmKeyUp);
    // The Win32 lParam layout: repeat count 1, scan code from bit 16 up, then the flags. A first
    // press of scan code 0x1E gives 0x001E0001, its release 0xC01E0001.
    uint32_t bits = 1 | (uint32_t{in.scanCode} << 16);
    if (in.extended) bits |= 1u << 24;
    if (alt) bits |= 1u << 29;
    if (!down || wasDown || in.autoRepeat) bits |= 1u << 30;
    if (!down) bits |= 1u << 31;
    lp = static_cast<LPARAM>(bits);
    // Focus comes first, then the active window, then the one the event arrived at; a stale handle
    // is passed over.
    target = g_focus && Find(g_focus) ? g_focus : g_active && Find(g_active) ? g_active : hwnd;
    if (!Find(target)) return;
  }
  PostMessageW(target, msg, GenericKey(in.virtualKey), lp);
}

class WindowPump : public MessagePump {
 public:
  int Fd() override { return Backend().EventFd(); }
  int TimeoutMs() override {
    std::lock_guard lock(g_mutex);
    if (!g_tracking.hover) return -1;
    const uint32_t elapsed = GetTickCount() - g_tracking.hoverSince;
    return elapsed >= g_tracking.hoverTime ? 0 : static_cast<int>(g_tracking.hoverTime - elapsed);
  }
  void Dispatch() override {
    Backend().DispatchEvents();
    CheckHover(GetTickCount());
  }
};

}  // namespace

// Chooses the backend on the first call and returns the same one from then on. A function-local
// static makes that initialisation happen once even if several threads arrive together.
WindowBackend& Backend() {
  static std::unique_ptr<WindowBackend> backend = [] {
    std::string wanted = GetSetting("VESK_WINDOW_BACKEND");
    for (char& c : wanted) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    std::unique_ptr<WindowBackend> chosen;
    if (wanted != "offscreen") chosen = CreateX11Backend();
    if (!chosen && wanted != "x11") chosen = CreateOffscreenBackend();
    if (!chosen) std::abort();  // X11 was asked for and no display can be opened
    return chosen;
  }();
  static WindowPump pump;
  static const bool pumpSet = (SetMessagePump(&pump), true);
  (void)pumpSet;
  return *backend;
}

std::string WindowBackendName() { return Backend().Name(); }

// Returns the bitmap the window is painted into, creating it on first use and replacing it after a
// resize. The old picture isn't carried over; ApplyRectLocked invalidates the whole client area
// after a size change, unless told not to redraw. The window owns the handle, so callers must not
// delete it.
HBITMAP WindowBackBuffer(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  const int width = std::max(1, Width(w->rect));
  const int height = std::max(1, Height(w->rect));
  if (w->backBuffer) {
    BITMAP info;
    GetObjectW(w->backBuffer, &info);
    if (info.bmWidth == width && info.bmHeight == height) return w->backBuffer;
    if (!DeleteObject(w->backBuffer)) return w->backBuffer;  // still selected somewhere: keep it
  }
  w->backBuffer = CreateBitmap32(width, height);
  return w->backBuffer;
}

uint32_t GetLastError() { return t_lastError; }

// Class names are compared without case, so the lower-case form is the key while the record keeps
// the name as given. A second registration fails instead of replacing the first.
bool RegisterClassExW(const WNDCLASSEXW& cls) {
  std::lock_guard lock(g_mutex);
  if (cls.lpszClassName.empty() || !cls.lpfnWndProc) return false;
  const std::u16string key = ToLowerAscii(cls.lpszClassName);
  if (g_classes.count(key)) {
    t_lastError = kErrorClassAlreadyExists;
    return false;
  }
  g_classes[key] = cls;
  return true;
}

bool GetClassInfoExW(std::u16string_view className, WNDCLASSEXW* out) {
  std::lock_guard lock(g_mutex);
  const auto it = g_classes.find(ToLowerAscii(className));
  if (it == g_classes.end()) {
    t_lastError = ERROR_CANNOT_FIND_WND_CLASS;
    return false;
  }
  if (out) *out = it->second;
  return true;
}

bool UnregisterClassW(std::u16string_view className) {
  std::lock_guard lock(g_mutex);
  return g_classes.erase(ToLowerAscii(className)) != 0;
}

// Builds the record, then the native window, then sends the creation messages in the Win32 order.
// A handler may refuse or destroy the window, so the result is null unless it still exists at the
// end.
HWND CreateWindowExW(DWORD exStyle, std::u16string_view className, std::u16string_view title, DWORD style, int32_t x,
                    int32_t y, int32_t width, int32_t height, HWND parent, void* param) {
  WindowBackend& backend = Backend();
  WNDCLASSEXW cls;
  if (!GetClassInfoExW(className, &cls)) return nullptr;
  if (x == kCwUseDefault) x = y = 0;
  if (width == kCwUseDefault) {
    width = 640;
    height = 480;
  }
  const HWND hwnd = RegisterWindow(cls.lpfnWndProc);
  auto w = std::make_unique<Window>();
  w->hwnd = hwnd;
  w->className = cls.lpszClassName;
  w->title = std::u16string(title);
  w->proc = cls.lpfnWndProc;
  w->classStyle = cls.style;
  w->classCursor = cls.hCursor;
  w->classBrush = cls.hbrBackground;
  // These three bits describe a state the window hasn't reached; ShowWindow sets them when they
  // become true.
  w->style = style & ~(kWsVisible | kWsMinimize | kWsMaximize);
  w->exStyle = exStyle;
  w->owner = parent;
  w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
  w->restoreRect = w->rect;
  w->update = CreateRectRgn(0, 0, 0, 0);
  const NativeWindowSpec spec{w->className, w->title, w->rect, parent, w->style, exStyle};
  {
    std::lock_guard lock(g_mutex);
    // Listed before CreateNative and the first messages, so that lookups by handle already succeed
    // while those run.
    g_windows[hwnd] = std::move(w);
    g_zOrder.push_back(hwnd);
  }
  if (!backend.CreateNative(hwnd, spec)) {
    std::lock_guard lock(g_mutex);
    g_windows.erase(hwnd);
    g_zOrder.erase(std::remove(g_zOrder.begin(), g_zOrder.end(), hwnd), g_zOrder.end());
    UnregisterWindow(hwnd);
    return nullptr;
  }
  if (IsInputTransparent(exStyle)) backend.SetInputTransparent(hwnd, true);
  const std::u16string titleText(title);
  CREATESTRUCTW cs{param, parent, style, exStyle, x, y, width, height, titleText.c_str(), cls.lpszClassName.c_str()};
  // kWmNcCreate refuses with 0, kWmCreate with -1. Either way DestroyWindow runs in full, so the
  // window also gets its destroy messages.
  if (!SendMessageW(hwnd, kWmNcCreate, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessageW(hwnd, kWmCreate, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;
  SendMessageW(hwnd, kWmSize, kSizeRestored, MakeLong(static_cast<uint16_t>(width), static_cast<uint16_t>(height)));
  SendMessageW(hwnd, kWmMove, 0, MakePointLParam(x, y));
  if (style & kWsVisible) ShowWindow(hwnd, (style & kWsMaximize) ? kSwShowMaximized : kSwShow);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

// Takes a window down in steps: owned windows, input state, activation, the native window, the
// record. It returns false for an unknown handle or one already being destroyed.
bool DestroyWindow(HWND hwnd) {
  std::vector<HWND> owned;
  {
    std::lock_guard lock(g_mutex);
    Window* w = FindOrFail(hwnd);
    if (!w || w->destroying) return false;
    w->destroying = true;
    // Handles are collected first because each nested call erases from g_windows, which would
    // break this loop.
    for (const auto& [h, other] : g_windows) {
      if (other->owner == hwnd && !other->destroying) owned.push_back(h);
    }
  }
  for (HWND h : owned) DestroyWindow(h);
  bool wasCaptured;
  {
    std::lock_guard lock(g_mutex);
    wasCaptured = g_capture == hwnd;
    if (g_drag.hwnd == hwnd) g_drag = PointerDrag{};
    if (g_tracking.hwnd == hwnd) g_tracking = MouseTracking{};
    if (g_pointerWindow == hwnd) g_pointerWindow = nullptr;
    if (g_lastClick.hwnd == hwnd) g_lastClick = ClickRecord{};
  }
  // ReleaseCapture must see the window still alive to drop the grab and send kWmCaptureChanged.
  if (wasCaptured) ReleaseCapture();
  Deactivate(hwnd);
  Backend().Hide(hwnd);
  // The record still exists here, so the handlers can read properties and user data and free what
  // they point to.
  SendMessageW(hwnd, kWmDestroy, 0, 0);
  SendMessageW(hwnd, kWmNcDestroy, 0, 0);
  Backend().DestroyNative(hwnd);
  // Declared outside the lock so that the destructor deletes its GDI objects after the lock is
  // released.
  std::unique_ptr<Window> gone;
  {
    std::lock_guard lock(g_mutex);
    const auto it = g_windows.find(hwnd);
    if (it != g_windows.end()) {
      gone = std::move(it->second);
      g_windows.erase(it);
    }
    g_zOrder.erase(std::remove(g_zOrder.begin(), g_zOrder.end(), hwnd), g_zOrder.end());
    // Deactivate only clears the focus of an active window; this covers one that had the focus
    // without being active, or took it during the last messages.
    if (g_focus == hwnd) g_focus = nullptr;
  }
  UnregisterWindow(hwnd);
  return true;
}

// The behaviour a window gets for messages it passes on. It links one message to the next: a press
// on the caption becomes kWmSysCommand, that starts a drag, and kWmWindowPosChanged becomes
// kWmMove and kWmSize. A window that swallows the first of a chain doesn't get the rest.
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kWmNcCreate:
      return 1;
    case kWmClose:
      DestroyWindow(hwnd);
      return 0;
    case kWmPaint: {
      PAINTSTRUCT ps;
      if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
      return 0;
    }
    case kWmEraseBkgnd: {
      HBRUSH brush;
      {
        std::lock_guard lock(g_mutex);
        Window* w = Find(hwnd);
        brush = w ? w->classBrush : nullptr;
      }
      // Without a class brush nothing is erased, and 0 makes BeginPaint set fErase so that the
      // window knows.
      if (!brush) return 0;
      RECT client;
      GetClientRect(hwnd, &client);
      FillRect(reinterpret_cast<HDC>(wParam), client, brush);
      return 1;
    }
    case kWmNcHitTest: {
      RECT rect;
      if (!GetWindowRect(hwnd, &rect)) return kHtNowhere;
      // The whole window counts as client area; caption and edges exist only where the window's
      // own procedure answers with their codes.
      return PtInRect(rect, POINT{GetXLParam(lParam), GetYLParam(lParam)}) ? kHtClient : kHtNowhere;
    }
    case kWmSetCursor: {
      const LRESULT hit = static_cast<int16_t>(LoWord(static_cast<uintptr_t>(lParam)));
      uintptr_t shape = 0;
      switch (hit) {
        case kHtLeft:
        case kHtRight:
          shape = kIdcSizeWe;
          break;
        case kHtTop:
        case kHtBottom:
          shape = kIdcSizeNs;
          break;
        case kHtTopLeft:
        case kHtBottomRight:
          shape = kIdcSizeNwse;
          break;
        case kHtTopRight:
        case kHtBottomLeft:
          shape = kIdcSizeNesw;
          break;
        default:
          break;
      }
      if (shape) {
        SetCursor(LoadCursorW(shape));
        return 1;
      }
      HCURSOR cursor;
      {
        std::lock_guard lock(g_mutex);
        Window* w = Find(hwnd);
        cursor = w ? w->classCursor : nullptr;
      }
      SetCursor(hit == kHtClient && cursor ? cursor : LoadCursorW(kIdcArrow));
      return 1;
    }
    case kWmRButtonUp: {
      // Releasing the right button asks the window for its context menu, at the cursor's screen position.
      POINT at{GetXLParam(lParam), GetYLParam(lParam)};
      if (ClientToScreen(hwnd, &at)) {
        SendMessageW(hwnd, kWmContextMenu, reinterpret_cast<WPARAM>(hwnd), MakePointLParam(at.x, at.y));
      }
      return 0;
    }
    case kWmNcLButtonDown:
      if (static_cast<LRESULT>(wParam) == kHtCaption) {
        SendMessageW(hwnd, kWmSysCommand, kScMove | kHtCaption, lParam);
      } else if (static_cast<LRESULT>(wParam) >= kHtLeft && static_cast<LRESULT>(wParam) <= kHtBottomRight) {
        // The eight edge codes are consecutive, so kHtLeft becomes 1 and kHtBottomRight 8, the
        // numbers FollowDrag uses.
        SendMessageW(hwnd, kWmSysCommand, kScSize | (wParam - kHtLeft + 1), lParam);
      }
      return 0;
    case kWmNcLButtonDblClk:
      if (static_cast<LRESULT>(wParam) == kHtCaption && (GetWindowLongPtrW(hwnd, kGwlStyle) & kWsMaximizeBox)) {
        SendMessageW(hwnd, kWmSysCommand, IsZoomed(hwnd) ? kScRestore : kScMaximize, lParam);
      }
      return 0;
    case kWmSysCommand:
      switch (wParam & 0xFFF0) {
        case kScClose:
          SendMessageW(hwnd, kWmClose, 0, 0);
          break;
        case kScMinimize:
          ShowWindow(hwnd, kSwMinimize);
          break;
        case kScMaximize:
          ShowWindow(hwnd, kSwMaximize);
          break;
        case kScRestore:
          ShowWindow(hwnd, kSwRestore);
          break;
        case kScMove:
        case kScSize: {
          // A move from the mouse carries kHtCaption in its low bits, see kWmNcLButtonDown; with
          // those bits zero it counts as a keyboard move and starts no drag.
          const bool keyboard = (wParam & 0x000F) == 0 && (wParam & 0xFFF0) == kScMove;
          POINT pointer;
          GetCursorPos(&pointer);
          {
            std::lock_guard lock(g_mutex);
            Window* w = Find(hwnd);
            // A drag ends with the release of the left button, so it mustn't start unless that
            // button is down; a maximized window stays where it is.
            if (!w || w->maximized || keyboard || !(g_keyState[kVkLButton] & 0x80)) break;
            g_drag = PointerDrag{hwnd, (wParam & 0xFFF0) == kScSize ? static_cast<int>(wParam & 0x000F) : 0, pointer, w->rect};
          }
          // There is no loop here and the call returns right away: HandleMouse passes each later
          // motion to FollowDrag.
          SendMessageW(hwnd, kWmEnterSizeMove, 0, 0);
          break;
        }
        default:
          break;
      }
      return 0;
    case kWmWindowPosChanged: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!pos) return 0;
      if (!(pos->flags & kSwpNoMove)) SendMessageW(hwnd, kWmMove, 0, MakePointLParam(pos->x, pos->y));
      if (!(pos->flags & kSwpNoSize)) {
        WPARAM type;
        {
          std::lock_guard lock(g_mutex);
          Window* w = Find(hwnd);
          type = w ? SizeType(*w) : kSizeRestored;
        }
        SendMessageW(hwnd, kWmSize, type, MakeLong(static_cast<uint16_t>(pos->cx), static_cast<uint16_t>(pos->cy)));
      }
      return 0;
    }
    case kWmNcActivate:
      return 1;
    case kWmActivate:
      // The high word is set for a minimized window, which is activated without taking the focus.
      if (LoWord(wParam) != kWaInactive && !HiWord(wParam)) SetFocus(hwnd);
      return 0;
    case kWmMouseActivate:
      return 1;  // MA_ACTIVATE
    default:
      return 0;
  }
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// Works in stages: the flags are changed under the lock, then the window is raised and marked
// visible, placed, shown by the backend and finally told about it. The result is whether it was
// visible before, not whether the call succeeded.
bool ShowWindow(HWND hwnd, int command) {
  enum class Place { kKeep, kMaximize, kRestore };
  Place place = Place::kKeep;
  bool wasVisible;
  bool activate = false;
  bool sizeNotice = false;
  {
    std::lock_guard lock(g_mutex);
    Window* w = FindOrFail(hwnd);
    if (!w || w->destroying) return false;
    wasVisible = w->visible;
    const bool mayActivate = !(w->exStyle & kWsExNoActivate);
    switch (command) {
      case kSwHide:
        break;
      case kSwShowMinimized:
      case kSwMinimize:
      case kSwShowMinNoActive:
        sizeNotice = !w->minimized;
        w->minimized = true;
        break;
      case kSwShowMaximized:
        if (w->minimized) {
          w->minimized = false;
          // The rectangle doesn't change when a maximized window comes back from being minimized,
          // so kWmSize has to be asked for separately.
          sizeNotice = w->maximized;
        }
        if (!w->maximized) {
          // Saved only on the way into the maximized state; a second maximize would otherwise
          // overwrite it with the maximized rectangle.
          w->restoreRect = w->rect;
          w->maximized = true;
          place = Place::kMaximize;
        }
        activate = mayActivate;
        break;
      case kSwRestore:
      case kSwShowNormal:
        // One step at a time: a window minimized while maximized returns to maximized, and takes a
        // second restore to reach its old rectangle.
        if (w->minimized) {
          w->minimized = false;
          sizeNotice = true;
        } else if (w->maximized) {
          w->maximized = false;
          place = Place::kRestore;
        }
        activate = mayActivate;
        break;
      case kSwShow:
        activate = mayActivate;
        break;
      case kSwShowNa:
      case kSwShowNoActivate:
        break;
      default:
        return wasVisible;
    }
    SetStyleBit(*w, kWsMinimize, w->minimized);
    SetStyleBit(*w, kWsMaximize, w->maximized);
  }

  if (command == kSwHide) {
    if (!wasVisible) return false;
    SendMessageW(hwnd, kWmShowWindow, 0, 0);
    {
      std::lock_guard lock(g_mutex);
      Window* w = Find(hwnd);
      if (!w) return true;
      w->visible = false;
      SetStyleBit(*w, kWsVisible, false);
    }
    Backend().Hide(hwnd);
    if (GetCapture() == hwnd) ReleaseCapture();
    Deactivate(hwnd);
    SendPosChanged(hwnd, kSwpNoMove | kSwpNoSize | kSwpNoZOrder | kSwpHideWindow);
    return true;
  }

  // Showing without activation leaves the window where it stands, so that a window kept below
  // another (a shadow below its owner) stays there. A raise is always reported: other programs'
  // windows may have been above.
  const bool raise = command == kSwShowNormal || command == kSwShowMaximized || command == kSwShow || command == kSwRestore;
  if (raise) {
    std::lock_guard lock(g_mutex);
    if (!Find(hwnd)) return false;
    RaiseInOrder(hwnd);
  }
  if (!wasVisible) {
    SendMessageW(hwnd, kWmShowWindow, 1, 0);
    std::lock_guard lock(g_mutex);
    Window* w = Find(hwnd);
    if (!w) return false;
    w->visible = true;
    SetStyleBit(*w, kWsVisible, true);
    InvalidateLocked(*w, nullptr, nullptr, true);
  }

  UINT unchanged = kSwpNoMove | kSwpNoSize;
  if (place == Place::kMaximize) {
    // Asked without the lock, as it runs the window's handler. By default the target is the work
    // area, so 1920 by 1040 at (0,0) gives the rectangle (0,0,1920,1040).
    const MINMAXINFO info = AskMinMax(hwnd);
    const RECT target{info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
                      info.ptMaxPosition.y + info.ptMaxSize.y};
    std::lock_guard lock(g_mutex);
    if (Window* w = Find(hwnd)) unchanged = ApplyRectLocked(*w, target, true, true);
  } else if (place == Place::kRestore) {
    std::lock_guard lock(g_mutex);
    if (Window* w = Find(hwnd)) unchanged = ApplyRectLocked(*w, w->restoreRect, true, true);
  }

  const bool minimized = IsIconic(hwnd);
  if (minimized) {
    Backend().Minimize(hwnd);
    Deactivate(hwnd);
  } else {
    Backend().Show(hwnd, activate, raise);
  }
  const bool placed = (unchanged & (kSwpNoMove | kSwpNoSize)) != (kSwpNoMove | kSwpNoSize);
  if (placed || raise || !wasVisible) {
    SendPosChanged(hwnd, unchanged | (raise ? 0 : kSwpNoZOrder) | (wasVisible ? 0 : kSwpShowWindow));
  }
  // After a placement, kWmWindowPosChanged already leads to kWmSize; sending it here too would
  // report the size twice.
  if (!placed && sizeNotice) {
    RECT rect;
    GetWindowRect(hwnd, &rect);
    const WPARAM type = minimized ? kSizeMinimized : IsZoomed(hwnd) ? kSizeMaximized : kSizeRestored;
    SendMessageW(hwnd, kWmSize, type, minimized ? 0 : SizeParam(rect));
  }
  return wasVisible;
}

bool IsWindowVisible(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  Window* w = Find(hwnd);
  return w && w->visible;
}

bool IsIconic(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  Window* w = Find(hwnd);
  return w && w->minimized;
}

bool IsZoomed(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  Window* w = Find(hwnd);
  return w && w->maximized;
}

// Changes position, size and stacking under one lock, so other threads that take it never see half
// of the change, then shows or hides the window and sends the report.
bool SetWindowPos(HWND hwnd, HWND insertAfter, int32_t x, int32_t y, int32_t width, int32_t height, UINT flags) {
  UINT unchanged;
  bool restacked = false;
  {
    std::lock_guard lock(g_mutex);
    Window* w = FindOrFail(hwnd);
    if (!w || w->destroying) return false;
    RECT rect = w->rect;
    // Moved first, so that right and bottom are then counted from the new corner: (10,10,110,60)
    // to x 50, y 50, 200 by 80 gives (50,50,250,130).
    if (!(flags & kSwpNoMove)) OffsetRect(&rect, x - rect.left, y - rect.top);
    if (!(flags & kSwpNoSize)) {
      rect.right = rect.left + std::max(0, width);
      rect.bottom = rect.top + std::max(0, height);
    }
    // An explicit size ends the maximized state without touching restoreRect; a move alone keeps
    // it.
    if (w->maximized && !(flags & kSwpNoSize)) {
      w->maximized = false;
      SetStyleBit(*w, kWsMaximize, false);
    }
    unchanged = ApplyRectLocked(*w, rect, true, !(flags & kSwpNoRedraw));
    if (!(flags & kSwpNoZOrder)) {
      if (insertAfter == kHwndTopmost) w->exStyle |= kWsExTopmost;
      if (insertAfter == kHwndNoTopmost) w->exStyle &= ~kWsExTopmost;
      // A restacking is always reported: other programs' windows may have been in between.
      if (insertAfter == kHwndTop || insertAfter == kHwndTopmost || insertAfter == kHwndNoTopmost) {
        RaiseInOrder(hwnd);
        Backend().Raise(hwnd, (w->exStyle & kWsExTopmost) != 0);
        restacked = true;
      } else if (insertAfter != kHwndBottom && insertAfter != hwnd && Find(insertAfter)) {
        PlaceBelowInOrder(hwnd, insertAfter);
        Backend().PlaceBelow(hwnd, insertAfter);
        restacked = true;
      }
    }
  }
  if (flags & kSwpShowWindow) ShowWindow(hwnd, (flags & kSwpNoActivate) ? kSwShowNa : kSwShow);
  if (flags & kSwpHideWindow) ShowWindow(hwnd, kSwHide);
  if (restacked || (unchanged & (kSwpNoMove | kSwpNoSize)) != (kSwpNoMove | kSwpNoSize)) {
    SendPosChanged(hwnd, unchanged | (restacked ? 0 : kSwpNoZOrder) | (flags & kSwpNoActivate));
  }
  return true;
}

bool MoveWindow(HWND hwnd, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, kSwpNoZOrder | kSwpNoActivate | (repaint ? 0 : kSwpNoRedraw));
}

bool BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, kHwndTop, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize); }

// Activation is requested from the backend, not set here, so GetForegroundWindow may name another
// window until the focus is reported.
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

bool GetWindowRect(HWND hwnd, RECT* rect) {
  std::lock_guard lock(g_mutex);
  Window* w = FindOrFail(hwnd);
  if (!w) return false;
  *rect = w->rect;
  return true;
}

bool GetClientRect(HWND hwnd, RECT* rect) {
  std::lock_guard lock(g_mutex);
  Window* w = FindOrFail(hwnd);
  if (!w) return false;
  *rect = ClientRectOf(*w);
  return true;
}

// The client origin is the window's top-left corner, so (5,5) in a window at (100,200) is
// (105,205) on screen.
bool ClientToScreen(HWND hwnd, POINT* point) {
  std::lock_guard lock(g_mutex);
  Window* w = FindOrFail(hwnd);
  if (!w) return false;
  point->x += w->rect.left;
  point->y += w->rect.top;
  return true;
}

bool ScreenToClient(HWND hwnd, POINT* point) {
  std::lock_guard lock(g_mutex);
  Window* w = FindOrFail(hwnd);
  if (!w) return false;
  point->x -= w->rect.left;
  point->y -= w->rect.top;
  return true;
}

HWND GetParent(HWND hwnd) { return GetOwner(hwnd); }

HWND GetOwner(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  Window* w = Find(hwnd);
  return w ? w->owner : nullptr;
}

intptr_t GetWindowLongPtrW(HWND hwnd, int index) {
  std::lock_guard lock(g_mutex);
  Window* w = FindOrFail(hwnd);
  if (!w) return 0;
  switch (index) {
    case kGwlStyle:
      return static_cast<intptr_t>(w->style);
    case kGwlExStyle:
      return static_cast<intptr_t>(w->exStyle);
    case kGwlpUserData:
      return w->userData;
    case kGwlpWndProc:
      return reinterpret_cast<intptr_t>(w->proc);
    default:
      return 0;
  }
}

intptr_t SetWindowLongPtrW(HWND hwnd, int index, intptr_t value) {
  if (index == kGwlpWndProc) {
    WNDPROC proc = reinterpret_cast<WNDPROC>(value);
    WNDPROC old;
    {
      std::lock_guard lock(g_mutex);
      Window* w = FindOrFail(hwnd);
      if (!w || !proc) return 0;
      old = w->proc;
      w->proc = proc;
    }
    // The procedure is kept in two places: the record answers GetWindowLongPtrW, and SetWindowProc
    // passes it to the message side. Both must change together.
    SetWindowProc(hwnd, proc);
    return reinterpret_cast<intptr_t>(old);
  }
  std::lock_guard lock(g_mutex);
  Window* w = FindOrFail(hwnd);
  if (!w) return 0;
  intptr_t old = 0;
  switch (index) {
    case kGwlStyle:
      old = static_cast<intptr_t>(w->style);
      w->style = static_cast<DWORD>(value);
      break;
    case kGwlExStyle:
      old = static_cast<intptr_t>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      if (IsInputTransparent(w->exStyle) != IsInputTransparent(static_cast<DWORD>(old))) {
        Backend().SetInputTransparent(hwnd, IsInputTransparent(w->exStyle));
      }
      // Without the layered style the window shows its painting again, so the stored frame and the
      // opacity must go; set again later, the style starts afresh.
      if (!(w->exStyle & kWsExLayered)) {
        w->layeredContent = false;
        w->layeredFrame.clear();
        w->layeredAttributes = false;
        if (w->opacity != 255) {
          w->opacity = 255;
          Backend().SetOpacity(hwnd, 255);
        }
      }
      break;
    case kGwlpUserData:
      old = w->userData;
      w->userData = value;
      break;
    default:
      break;
  }
  return old;
}

// Names are folded to lower case here, in GetPropW and in RemovePropW. The pointers belong to the
// caller: neither removing a property nor destroying the window frees them.
bool SetPropW(HWND hwnd, std::u16string_view name, void* value) {
  std::lock_guard lock(g_mutex);
  Window* w = FindOrFail(hwnd);
  if (!w) return false;
  w->props[ToLowerAscii(name)] = value;
  return true;
}

void* GetPropW(HWND hwnd, std::u16string_view name) {
  std::lock_guard lock(g_mutex);
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  const auto it = w->props.find(ToLowerAscii(name));
  return it == w->props.end() ? nullptr : it->second;
}

void* RemovePropW(HWND hwnd, std::u16string_view name) {
  std::lock_guard lock(g_mutex);
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  const auto it = w->props.find(ToLowerAscii(name));
  if (it == w->props.end()) return nullptr;
  void* value = it->second;
  w->props.erase(it);
  return value;
}

bool SetWindowTextW(HWND hwnd, std::u16string_view text) {
  std::lock_guard lock(g_mutex);
  Window* w = FindOrFail(hwnd);
  if (!w) return false;
  w->title = std::u16string(text);
  Backend().SetTitle(hwnd, w->title);
  return true;
}

std::u16string GetWindowTextW(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  Window* w = Find(hwnd);
  return w ? w->title : std::u16string();
}

std::u16string GetClassNameW(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  Window* w = Find(hwnd);
  return w ? w->className : std::u16string();
}

bool EnableWindow(HWND hwnd, bool enable) {
  bool wasDisabled;
  {
    std::lock_guard lock(g_mutex);
    Window* w = FindOrFail(hwnd);
    if (!w) return false;
    wasDisabled = (w->style & kWsDisabled) != 0;
    if (wasDisabled == !enable) return wasDisabled;
    SetStyleBit(*w, kWsDisabled, !enable);
  }
  SendMessageW(hwnd, kWmEnable, enable ? 1 : 0, 0);
  return wasDisabled;
}

bool IsWindowEnabled(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  Window* w = Find(hwnd);
  return w && !(w->style & kWsDisabled);
}

bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase) {
  std::lock_guard lock(g_mutex);
  Window* w = FindOrFail(hwnd);
  if (!w) return false;
  InvalidateLocked(*w, rect, nullptr, erase);
  return true;
}

bool InvalidateRgn(HWND hwnd, HRGN region, bool erase) {
  std::lock_guard lock(g_mutex);
  Window* w = FindOrFail(hwnd);
  if (!w) return false;
  if (region) {
    InvalidateLocked(*w, nullptr, region, erase);
  } else {
    InvalidateLocked(*w, nullptr, nullptr, erase);
  }
  return true;
}

bool ValidateRect(HWND hwnd, const RECT* rect) {
  std::lock_guard lock(g_mutex);
  Window* w = FindOrFail(hwnd);
  if (!w) return false;
  ValidateLocked(*w, rect);
  return true;
}

bool GetUpdateRect(HWND hwnd, RECT* rect, bool) {
  std::lock_guard lock(g_mutex);
  Window* w = Find(hwnd);
  RECT box;
  const bool any = w && GetRgnBox(w->update, &box) != kNullRegion;
  if (!any) box = RECT{};
  if (rect) *rect = box;
  return any;
}

int GetUpdateRgn(HWND hwnd, HRGN region, bool) {
  std::lock_guard lock(g_mutex);
  Window* w = Find(hwnd);
  if (!w || !region) return kError;
  return CombineRgn(region, w->update, nullptr, kRgnCopy);
}

// Hands out the update region as the clip and marks it painted before any painting is done. What a
// handler invalidates while painting is thus new and posts another kWmPaint.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  bool erase;
  {
    std::lock_guard lock(g_mutex);
    Window* w = FindOrFail(hwnd);
    if (!w) {
      DeleteObject(clip);
      return nullptr;
    }
    CombineRgn(clip, w->update, nullptr, kRgnCopy);
    GetRgnBox(clip, &paint->rcPaint);
    erase = w->erasePending;
    ValidateLocked(*w, nullptr);
  }
  HDC hdc = GetDC(hwnd);
  if (!hdc) {
    DeleteObject(clip);
    return nullptr;
  }
  SelectClipRgn(hdc, clip);
  DeleteObject(clip);
  paint->hdc = hdc;
  // fErase tells the painter that the background is still to be erased, because the handler
  // returned 0.
  paint->fErase = erase ? SendMessageW(hwnd, kWmEraseBkgnd, reinterpret_cast<WPARAM>(hdc), 0) == 0 : false;
  return hdc;
}

bool EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (!paint || !paint->hdc) return false;
  // Deleted first: while the context holds the bitmap, WindowBackBuffer couldn't replace one of
  // the wrong size.
  DeleteDC(paint->hdc);
  PresentBackBuffer(hwnd, paint->rcPaint);
  return true;
}

bool UpdateWindow(HWND hwnd) {
  if (!GetUpdateRect(hwnd, nullptr, false)) return IsWindow(hwnd);
  SendMessageW(hwnd, kWmPaint, 0, 0);
  return true;
}

// A memory context over the back buffer: drawing stays invisible until ReleaseDC or EndPaint
// presents it.
HDC GetDC(HWND hwnd) {
  HBITMAP buffer = WindowBackBuffer(hwnd);
  if (!buffer) return nullptr;
  HDC hdc = CreateCompatibleDC(nullptr);
  SelectObject(hdc, buffer);
  return hdc;
}

int ReleaseDC(HWND hwnd, HDC hdc) {
  if (!hdc) return 0;
  DeleteDC(hdc);
  RECT client;
  if (GetClientRect(hwnd, &client)) PresentBackBuffer(hwnd, client);
  return 1;
}

// Takes ownership of the region, so the caller must not delete or reuse it after a successful
// call. Null removes the shape. With an unknown handle the region stays the caller's.
int SetWindowRgn(HWND hwnd, HRGN region, bool redraw) {
  std::vector<RECT> rects;
  {
    std::lock_guard lock(g_mutex);
    Window* w = FindOrFail(hwnd);
    if (!w) return 0;
    if (w->shape) DeleteObject(w->shape);
    w->shape = region;
    if (region) rects = GetRegionRects(region);
    Backend().SetShape(hwnd, region ? &rects : nullptr);
    if (redraw) InvalidateLocked(*w, nullptr, nullptr, true);
  }
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region) {
  std::lock_guard lock(g_mutex);
  Window* w = Find(hwnd);
  if (!w || !w->shape || !region) return kError;
  return CombineRgn(region, w->shape, nullptr, kRgnCopy);
}

// Shows a finished picture with its own alpha instead of painting: moves or sizes the window if
// asked, copies the source, adjusts the alpha, presents it and keeps a copy for OnNativeExpose.
bool UpdateLayeredWindow(HWND hwnd, HDC, const POINT* position, const SIZE* size, HDC src, const POINT* srcPoint,
                         COLORREF, const BLENDFUNCTION* blend, DWORD flags) {
  {
    std::lock_guard lock(g_mutex);
    Window* w = FindOrFail(hwnd);
    if (!w || !(w->exStyle & kWsExLayered)) return false;
  }
  if (position || size) {
    RECT rect;
    GetWindowRect(hwnd, &rect);
    const POINT pos = position ? *position : POINT{rect.left, rect.top};
    const SIZE sz = size ? *size : SIZE{Width(rect), Height(rect)};
    // No redraw, because the content comes from the source below and not from kWmPaint.
    SetWindowPos(hwnd, nullptr, pos.x, pos.y, sz.cx, sz.cy, kSwpNoZOrder | kSwpNoActivate | kSwpNoRedraw);
  }
  if (!src) return true;
  RECT rect;
  GetWindowRect(hwnd, &rect);
  const int width = Width(rect);
  const int height = Height(rect);
  if (width <= 0 || height <= 0) return false;
  // Copy the source part into a buffer of the window's size, scaled by the constant alpha.
  HBITMAP frame = CreateBitmap32(width, height);
  HDC frameDc = CreateCompatibleDC(nullptr);
  SelectObject(frameDc, frame);
  const POINT from = srcPoint ? *srcPoint : POINT{};
  const bool alpha = (flags & kUlwAlpha) && blend && (blend->AlphaFormat & kAcSrcAlpha);
  const uint8_t constant = (flags & kUlwAlpha) && blend ? blend->SourceConstantAlpha : 255;
  BitBlt(frameDc, 0, 0, width, height, src, from.x, from.y, kSrcCopy);
  GdiFlush();
  BITMAP info;
  GetObjectW(frame, &info);
  auto* pixels = static_cast<uint32_t*>(info.bmBits);
  for (int i = 0; i < width * height; ++i) {
    uint32_t p = pixels[i];
    if (!alpha) p |= 0xFF000000u;
    if (constant != 255) {
      uint32_t out = 0;
      // All four bytes are scaled, alpha included, so premultiplied colours stay in proportion: a
      // byte of 200 with a constant of 128 becomes 100.
      for (int shift = 0; shift < 32; shift += 8) out |= (((p >> shift) & 0xFF) * constant / 255) << shift;
      p = out;
    }
    pixels[i] = p;
  }
  {
    std::lock_guard lock(g_mutex);
    Window* w = Find(hwnd);
    if (w) {
      w->layeredContent = true;
      w->layeredFrame.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
      w->layeredFrameSize = SIZE{width, height};
      Backend().Present(hwnd, pixels, width, height, RECT{0, 0, width, height}, true);
    }
  }
  DeleteDC(frameDc);
  DeleteObject(frame);
  return true;
}

bool SetLayeredWindowAttributes(HWND hwnd, COLORREF, uint8_t alpha, DWORD flags) {
  std::lock_guard lock(g_mutex);
  Window* w = FindOrFail(hwnd);
  if (!w || !(w->exStyle & kWsExLayered)) return false;
  w->layeredAttributes = true;
  if (flags & kLwaAlpha) {
    w->opacity = alpha;
    Backend().SetOpacity(hwnd, alpha);
  }
  return true;
}

// Directs pointer input to one window. The old holder loses its grab before the new one gets it,
// and learns who took over. Capturing again for the same window changes and reports nothing.
HWND SetCapture(HWND hwnd) {
  HWND previous;
  {
    std::lock_guard lock(g_mutex);
    if (!Find(hwnd)) return nullptr;
    previous = g_capture;
    g_capture = hwnd;
  }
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

// Activates the window first if needed, then moves the focus. A null handle just takes the focus
// away. Returns the window that had it before.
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
    // If the focus was reported during that call, the nested Activate may have led DefWindowProcW
    // to set it already; sending the messages again would repeat them.
    if (g_focus == hwnd) return previous;
  }
  {
    std::lock_guard lock(g_mutex);
    if (g_focus == hwnd) return previous;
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
  // The Win32 shape: negative while down, lowest bit for the toggle. A key that is down and
  // toggled gives 0xFF81, which is -127.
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
    // The scan code sits in bits 16 to 23, where HandleKey put it. The text is the one last typed
    // with that key.
    text = g_keyText[(static_cast<uintptr_t>(msg.lParam) >> 16) & 0xFF];
  }
  const UINT charMsg = msg.message == kWmKeyDown ? kWmChar : kWmSysChar;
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
  if (g_tracking.hwnd != track.hwndTrack) {
    g_tracking = MouseTracking{};
    g_tracking.hwnd = track.hwndTrack;
  }
  if (track.dwFlags & kTmeLeave) g_tracking.leave = true;
  if (track.dwFlags & kTmeHover) {
    g_tracking.hover = true;
    g_tracking.hoverTime = track.dwHoverTime == kHoverDefault ? kDefaultHoverTime : track.dwHoverTime;
    // The full hover time has to pass from this call, measured at the place where the pointer is
    // now.
    g_tracking.hoverSince = GetTickCount();
    g_tracking.hoverPoint = Backend().CursorPos();
  }
  return true;
}

int GetSystemMetrics(int index) {
  switch (index) {
    case kSmCxScreen:
      return Backend().ScreenSize().cx;
    case kSmCyScreen:
      return Backend().ScreenSize().cy;
    case kSmCxDoubleClk:
    case kSmCyDoubleClk:
      return kDoubleClickSize;
    default:
      return 0;
  }
}

RECT GetWorkArea() { return Backend().WorkArea(); }

bool IsCompositionEnabled() { return Backend().CompositionEnabled(); }

// Walks the order from the top, so the highest match wins. An empty class or title matches
// anything; the class is compared without case, the title exactly.
HWND FindWindowW(std::u16string_view className, std::u16string_view title) {
  std::lock_guard lock(g_mutex);
  for (auto it = g_zOrder.rbegin(); it != g_zOrder.rend(); ++it) {
    Window* w = Find(*it);
    if (!w || w->destroying) continue;
    if (!className.empty() && !EqualsIgnoreCaseAscii(w->className, className)) continue;
    if (!title.empty() && w->title != title) continue;
    return w->hwnd;
  }
  return nullptr;
}

std::vector<HWND> EnumWindows() {
  std::lock_guard lock(g_mutex);
  std::vector<HWND> result(g_zOrder.rbegin(), g_zOrder.rend());
  return result;
}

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
      // The handle is the identifier itself, so there is nothing to free, and SetCursor hands the
      // number back to the backend.
      return reinterpret_cast<HCURSOR>(id);
    default:
      return nullptr;
  }
}

HCURSOR SetCursor(HCURSOR cursor) {
  std::lock_guard lock(g_mutex);
  const HCURSOR previous = g_cursor;
  g_cursor = cursor;
  const HWND over = g_capture ? g_capture : g_pointerWindow;
  if (over && Find(over)) Backend().SetCursorShape(over, reinterpret_cast<uintptr_t>(cursor));
  return previous;
}

HCURSOR GetCursor() {
  std::lock_guard lock(g_mutex);
  return g_cursor;
}

void OnNativeInput(HWND hwnd, const NativeInput& input) {
  if (input.kind == NativeInput::Kind::kKeyDown || input.kind == NativeInput::Kind::kKeyUp) {
    HandleKey(hwnd, input);
  } else {
    HandleMouse(hwnd, input);
  }
}

void OnNativeGeometry(HWND hwnd, const RECT& rect) {
  UINT unchanged;
  {
    std::lock_guard lock(g_mutex);
    Window* w = Find(hwnd);
    if (!w || w->destroying || w->minimized) return;
    unchanged = ApplyRectLocked(*w, rect, false, true);
  }
  // An unchanged rectangle comes back with both flags set and ends here, which stops the echo of a
  // SetGeometry made by this code.
  if ((unchanged & (kSwpNoMove | kSwpNoSize)) != (kSwpNoMove | kSwpNoSize)) SendPosChanged(hwnd, unchanged | kSwpNoZOrder);
}

void OnNativeExpose(HWND hwnd, const RECT& clientRect) {
  // The back buffer or the layered frame still holds the last frame: show it again without asking
  // the window to paint.
  {
    std::lock_guard lock(g_mutex);
    Window* w = Find(hwnd);
    if (!w) return;
    if (w->layeredContent) {
      if (!w->layeredFrame.empty()) {
        Backend().Present(hwnd, w->layeredFrame.data(), w->layeredFrameSize.cx, w->layeredFrameSize.cy, clientRect, true);
      }
      return;
    }
  }
  PresentBackBuffer(hwnd, clientRect);
}

void OnNativeCloseRequest(HWND hwnd) {
  // Posted as a system command, so the window can intercept it before DefWindowProcW turns it into
  // kWmClose.
  if (IsWindow(hwnd)) PostMessageW(hwnd, kWmSysCommand, kScClose, 0);
}

void OnNativeFocus(HWND hwnd, bool focused) {
  if (focused) {
    Activate(hwnd, false);
  } else {
    Deactivate(hwnd);
  }
}

void OnNativeMinimized(HWND hwnd, bool minimized) {
  {
    std::lock_guard lock(g_mutex);
    Window* w = Find(hwnd);
    if (!w || w->minimized == minimized) return;
    w->minimized = minimized;
    SetStyleBit(*w, kWsMinimize, minimized);
  }
  RECT rect;
  GetWindowRect(hwnd, &rect);
  const bool maximized = IsZoomed(hwnd);
  SendMessageW(hwnd, kWmSize, minimized ? kSizeMinimized : maximized ? kSizeMaximized : kSizeRestored,
              minimized ? 0 : SizeParam(rect));
  if (!minimized) InvalidateRect(hwnd, nullptr, true);
}

}  // namespace platform
