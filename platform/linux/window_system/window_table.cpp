// The window table: classes, creation and destruction, showing, positions and stacking, styles,
// properties and texts of every window.
#include "platform/window.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/linux/window_system/window_state.h"
#include "platform/strings.h"

namespace platform {

using namespace window_state;

namespace window_state {

// Keeps the records of windows and window classes, and turns calls on a handle into record
// changes, backend commands and messages. CreateWindowExW enters a record and DestroyWindow
// removes it; in between, ShowWindow and SetWindowPos change its state, with ApplyRectLocked
// storing the rectangle and SendPosChanged reporting the result. Functions that send messages
// release their own lock first and look the handle up again before touching the record, since a
// handler may have destroyed the window. The table and the stacking list must hold the same
// handles, so both are updated together under g_mutex.
std::recursive_mutex g_mutex;
std::map<HWND, std::unique_ptr<Window>> g_windows;
std::vector<HWND> g_zOrder;  // bottom first
std::map<std::u16string, WNDCLASSEXW> g_classes;  // lower-case names
// Each thread has its own value, so a failure on one thread does not disturb another. Successful
// calls leave the previous error in place.
thread_local uint32_t t_lastError = 0;

}  // namespace window_state

namespace {

constexpr uint32_t ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr uint32_t ERROR_CANNOT_FIND_WND_CLASS = 1407;

// The handle is removed before it is appended, so it stays in the list once. The end of the list
// is the top of the stack.
void RaiseInOrder(HWND hwnd) {
  g_zOrder.erase(std::remove(g_zOrder.begin(), g_zOrder.end(), hwnd), g_zOrder.end());
  g_zOrder.push_back(hwnd);
}

// Inserting in front of the sibling puts the window directly beneath it, as the list runs bottom
// first: in [A, B, C], placing C below B gives [A, C, B]. A sibling that is not in the list would
// put the window on top, so SetWindowPos checks for it beforehand.
void PlaceBelowInOrder(HWND hwnd, HWND sibling) {
  g_zOrder.erase(std::remove(g_zOrder.begin(), g_zOrder.end(), hwnd), g_zOrder.end());
  g_zOrder.insert(std::find(g_zOrder.begin(), g_zOrder.end(), sibling), hwnd);
}

// Windows lets the pointer through a layered window that is also transparent.
bool IsInputTransparent(DWORD exStyle) {
  return (exStyle & (kWsExLayered | kWsExTransparent)) == (kWsExLayered | kWsExTransparent);
}

}  // namespace

namespace window_state {

// The table owns the record, so the pointer is good only while g_mutex is held; once it is
// released, DestroyWindow may free the record.
Window* Find(HWND hwnd) {
  const auto it = g_windows.find(hwnd);
  return it == g_windows.end() ? nullptr : it->second.get();
}

// Used where an unknown handle counts as an error; plain Find leaves the thread's last error
// alone.
Window* FindOrFail(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) t_lastError = ERROR_INVALID_WINDOW_HANDLE;
  return w;
}

// The client area is as large as the window, with no frame taken off. That is why ClientToScreen
// and ScreenToClient merely add or subtract the window's top left corner.
RECT ClientRectOf(const Window& w) { return RECT{0, 0, Width(w.rect), Height(w.rect)}; }

// Width goes in the low word and height in the high word, so 640 by 480 gives 0x01E00280. Each is
// cut to 16 bits.
LPARAM SizeParam(const RECT& r) { return static_cast<LPARAM>(MakeLong(static_cast<uint16_t>(Width(r)), static_cast<uint16_t>(Height(r)))); }

// Minimized is tested first because a window minimized while maximized carries both flags.
WPARAM SizeType(const Window& w) {
  if (w.minimized) return kSizeMinimized;
  return w.maximized ? kSizeMaximized : kSizeRestored;
}

void SetStyleBit(Window& w, DWORD bit, bool on) { w.style = on ? (w.style | bit) : (w.style & ~bit); }

void SendPosChanged(HWND hwnd, UINT flags) {
  WINDOWPOS pos;
  {
    std::lock_guard lock(g_mutex);
    Window* w = Find(hwnd);
    if (!w) return;
    // The values are copied under the lock and sent after it. The structure lives on this stack,
    // so a handler may use it only during the call.
    pos = WINDOWPOS{hwnd, nullptr, w->rect.left, w->rect.top, Width(w->rect), Height(w->rect), flags};
  }
  SendMessageW(hwnd, kWmWindowPosChanged, 0, reinterpret_cast<LPARAM>(&pos));
}

// The caller holds g_mutex. The old and new rectangles are compared before the new one is stored:
// going from {0,0,100,50} to {10,0,110,50} returns kSwpNoSize alone, because only the position
// changed.
UINT ApplyRectLocked(Window& w, const RECT& rect, bool tellBackend, bool redraw) {
  UINT unchanged = 0;
  if (rect.left == w.rect.left && rect.top == w.rect.top) unchanged |= kSwpNoMove;
  if (Width(rect) == Width(w.rect) && Height(rect) == Height(w.rect)) unchanged |= kSwpNoSize;
  w.rect = rect;
  if (tellBackend && (unchanged & (kSwpNoMove | kSwpNoSize)) != (kSwpNoMove | kSwpNoSize)) {
    Backend().SetGeometry(w.hwnd, rect);
  }
  // A mere move needs no repainting, as the back buffer still fits; a new size does.
  if (!(unchanged & kSwpNoSize) && redraw) InvalidateLocked(w, nullptr, nullptr, true);
  return unchanged;
}

// The fields hold defaults, with the maximized window filling the work area, and the window
// procedure may overwrite them while it handles the message. Call it without holding g_mutex,
// since it runs that procedure.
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

}  // namespace window_state

uint32_t GetLastError() { return t_lastError; }

bool RegisterClassExW(const WNDCLASSEXW& cls) {
  std::lock_guard lock(g_mutex);
  if (cls.lpszClassName.empty() || !cls.lpfnWndProc) return false;
  // Class names are keyed in lower case, so names that differ only in ASCII case collide here and
  // are found by either spelling.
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
  // Existing windows are unaffected, because CreateWindowExW copied the class's procedure, style,
  // cursor and brush into their records.
  return g_classes.erase(ToLowerAscii(className)) != 0;
}

HWND CreateWindowExW(DWORD exStyle, std::u16string_view className, std::u16string_view title, DWORD style, int32_t x,
                    int32_t y, int32_t width, int32_t height, HWND parent, void* param) {
  WindowBackend& backend = Backend();
  WNDCLASSEXW cls;
  if (!GetClassInfoExW(className, &cls)) return nullptr;
  // A default x sets both coordinates to zero, whatever y holds; a default width likewise replaces
  // the height.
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
  // These three bits mirror the visible, minimized and maximized flags, which start out false.
  // ShowWindow sets them when the state really changes.
  w->style = style & ~(kWsVisible | kWsMinimize | kWsMaximize);
  w->exStyle = exStyle;
  w->owner = parent;
  w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
  w->restoreRect = w->rect;
  w->update = CreateRectRgn(0, 0, 0, 0);
  // This has to be filled before w is moved into the table, which leaves w null.
  const NativeWindowSpec spec{w->className, w->title, w->rect, parent, w->style, exStyle};
  {
    // The record is entered before the native window exists, so that a lookup by handle during
    // native creation succeeds. If creation fails, the table, the stacking list and the
    // registration are all undone.
    std::lock_guard lock(g_mutex);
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
  // A zero from kWmNcCreate or -1 from kWmCreate refuses the window. After a refused kWmNcCreate,
  // kWmCreate is not sent, but DestroyWindow still sends the destroy messages.
  if (!SendMessageW(hwnd, kWmNcCreate, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessageW(hwnd, kWmCreate, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // A handler may have destroyed the window without refusing it, so the handle is tested here and
  // again after showing.
  if (!IsWindow(hwnd)) return nullptr;
  SendMessageW(hwnd, kWmSize, kSizeRestored, MakeLong(static_cast<uint16_t>(width), static_cast<uint16_t>(height)));
  SendMessageW(hwnd, kWmMove, 0, MakePointLParam(x, y));
  if (style & kWsVisible) ShowWindow(hwnd, (style & kWsMaximize) ? kSwShowMaximized : kSwShow);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

bool DestroyWindow(HWND hwnd) {
  std::vector<HWND> owned;
  {
    std::lock_guard lock(g_mutex);
    Window* w = FindOrFail(hwnd);
    // The destroying flag makes a second call from inside a destroy handler return false instead
    // of running the teardown twice.
    if (!w || w->destroying) return false;
    w->destroying = true;
    // Owned windows are only collected here, because destroying them erases entries from the map
    // being walked. They go before their owner.
    for (const auto& [h, other] : g_windows) {
      if (other->owner == hwnd && !other->destroying) owned.push_back(h);
    }
  }
  for (HWND h : owned) DestroyWindow(h);
  bool wasCaptured;
  {
    // Input state that names this window is cleared so that no drag, hover or double click can
    // refer to a dead handle. The capture is only noted, since ReleaseCapture handles it outside
    // the lock.
    std::lock_guard lock(g_mutex);
    wasCaptured = g_capture == hwnd;
    if (g_drag.hwnd == hwnd) g_drag = PointerDrag{};
    if (g_tracking.hwnd == hwnd) g_tracking = MouseTracking{};
    if (g_pointerWindow == hwnd) g_pointerWindow = nullptr;
    if (g_lastClick.hwnd == hwnd) g_lastClick = ClickRecord{};
  }
  if (wasCaptured) ReleaseCapture();
  Deactivate(hwnd);
  Backend().Hide(hwnd);
  // Both messages go out while the record is still in the table, so the handlers can still read
  // the window's properties and user data.
  SendMessageW(hwnd, kWmDestroy, 0, 0);
  SendMessageW(hwnd, kWmNcDestroy, 0, 0);
  Backend().DestroyNative(hwnd);
  // The record is moved out here so that ~Window, which deletes the region and bitmap objects,
  // runs when the function returns, after the lock is released.
  std::unique_ptr<Window> gone;
  {
    std::lock_guard lock(g_mutex);
    const auto it = g_windows.find(hwnd);
    if (it != g_windows.end()) {
      gone = std::move(it->second);
      g_windows.erase(it);
    }
    g_zOrder.erase(std::remove(g_zOrder.begin(), g_zOrder.end(), hwnd), g_zOrder.end());
    if (g_focus == hwnd) g_focus = nullptr;
  }
  UnregisterWindow(hwnd);
  return true;
}

// Works in stages: flags and style bits first, then stacking and visibility, then the rectangle,
// then the backend and the notices. The result is whether the window was visible before, not
// whether the call succeeded.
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
        // A window that was maximized before it was minimized already has the right rectangle and
        // needs only a size notice. Otherwise the current rectangle is saved for a later restore.
        if (w->minimized) {
          w->minimized = false;
          sizeNotice = w->maximized;
        }
        if (!w->maximized) {
          w->restoreRect = w->rect;
          w->maximized = true;
          place = Place::kMaximize;
        }
        activate = mayActivate;
        break;
      case kSwRestore:
      case kSwShowNormal:
        // Restoring undoes one step at a time: a window minimized while maximized comes back
        // maximized, and a second restore returns it to restoreRect.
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
    // This must follow visible = true, because InvalidateLocked posts no paint message for a
    // hidden window.
    InvalidateLocked(*w, nullptr, nullptr, true);
  }

  // Starts as "nothing changed" and keeps that value unless a maximize or restore below applies a
  // new rectangle.
  UINT unchanged = kSwpNoMove | kSwpNoSize;
  if (place == Place::kMaximize) {
    // The window procedure is asked before the lock is taken; the window is then looked up again
    // because it may be gone.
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
  // Covers state changes that leave the rectangle alone, such as minimizing, which SendPosChanged
  // would report as neither moved nor sized. A minimized window gets a size of zero.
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

bool SetWindowPos(HWND hwnd, HWND insertAfter, int32_t x, int32_t y, int32_t width, int32_t height, UINT flags) {
  UINT unchanged;
  bool restacked = false;
  {
    std::lock_guard lock(g_mutex);
    Window* w = FindOrFail(hwnd);
    if (!w || w->destroying) return false;
    RECT rect = w->rect;
    // The move shifts the whole rectangle, and the size is then measured from the new corner:
    // {10,10,110,60} moved to 50,20 and sized 200 by 80 becomes {50,20,250,100}.
    if (!(flags & kSwpNoMove)) OffsetRect(&rect, x - rect.left, y - rect.top);
    if (!(flags & kSwpNoSize)) {
      rect.right = rect.left + std::max(0, width);
      rect.bottom = rect.top + std::max(0, height);
    }
    // Giving a size ends the maximized state, even if it equals the current one. The new rectangle
    // is used as given and restoreRect is not consulted.
    if (w->maximized && !(flags & kSwpNoSize)) {
      w->maximized = false;
      SetStyleBit(*w, kWsMaximize, false);
    }
    unchanged = ApplyRectLocked(*w, rect, true, !(flags & kSwpNoRedraw));
    if (!(flags & kSwpNoZOrder)) {
      // Only these two values change the topmost bit; a raise with kHwndTop passes the existing
      // one on to the backend.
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
  // These run after the lock is released, as ShowWindow sends messages, and before the position
  // notice, so that handlers see the final visibility.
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

// There is no separate parent link: the parent given to CreateWindowExW is stored as the owner.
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
  // The procedure is kept in the record and also in the registration made by RegisterWindow, so
  // both are updated. A null procedure is refused, and the old one is returned so that a
  // replacement can forward to it.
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
      // Only the stored bits change. The visible, minimized and maximized flags are separate, so
      // showing or maximizing goes through ShowWindow.
      w->style = static_cast<DWORD>(value);
      break;
    case kGwlExStyle:
      old = static_cast<intptr_t>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      // Input passes through only when both the layered and transparent bits are set, so the
      // backend is told only when that combination flips, not on other style changes.
      if (IsInputTransparent(w->exStyle) != IsInputTransparent(static_cast<DWORD>(old))) {
        Backend().SetInputTransparent(hwnd, IsInputTransparent(w->exStyle));
      }
      // Dropping the layered bit forgets the layered frame and opacity. With layeredContent false
      // again, PresentBackBuffer resumes showing ordinary painting.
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

bool SetPropW(HWND hwnd, std::u16string_view name, void* value) {
  std::lock_guard lock(g_mutex);
  Window* w = FindOrFail(hwnd);
  if (!w) return false;
  // Names ignore ASCII case, and setting one again replaces its value. The pointer is stored as
  // given and is not freed with the window, so its owner must release it.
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
    // Nothing changes when the window is already in the requested state, so no kWmEnable is sent.
    // The result is the earlier disabled state, so false means either enabled before or an unknown
    // handle.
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

HWND FindWindowW(std::u16string_view className, std::u16string_view title) {
  std::lock_guard lock(g_mutex);
  // Walks from the top of the stack down, so the topmost match wins. An empty argument matches
  // anything; class names ignore ASCII case, while titles must match exactly.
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
  // Returns a copy, topmost first, so the caller can create or destroy windows while walking it; a
  // handle in it may be dead by the time it is used.
  std::vector<HWND> result(g_zOrder.rbegin(), g_zOrder.rend());
  return result;
}

}  // namespace platform
