/*
 * Implements the window backend over one X11 connection: it turns calls on HWNDs into Xlib
 * requests and X events into OnNative callbacks. CreateX11Backend opens the connection and hands
 * it to X11Backend, which keeps a NativeWindow record per HWND and a reverse map from X window
 * ids. Requests look up the record under a mutex, while DispatchEvents takes events off the queue,
 * finds their HWND and passes them to Handle. Showing, moving and minimizing finish
 * asynchronously: a method leaves a flag in the record or a request with the window manager, and
 * the event that arrives later completes the work.
 */
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/window_system/window_backend.h"
#include "platform/linux/window_system/x11/x11_keys.h"
#include "platform/strings.h"

namespace platform {
namespace {

// Xlib's default error handler ends the process. Requests here can name a window that has already
// gone, so their errors are dropped and callers go by return values where there are any. The
// handler is process-wide, not tied to this connection.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// Two ids may share a shape: kIdcWait and kIdcAppStarting both give XC_watch, and since
// SetCursorShape caches by shape they also share one Cursor. Unknown ids fall back to the plain
// arrow.
unsigned CursorFontShape(uintptr_t cursorId) {
  switch (cursorId) {
    case kIdcIBeam:
      return XC_xterm;
    case kIdcWait:
      return XC_watch;
    case kIdcCross:
      return XC_crosshair;
    case kIdcUpArrow:
      return XC_sb_up_arrow;
    case kIdcSizeNwse:
      return XC_bottom_right_corner;
    case kIdcSizeNesw:
      return XC_bottom_left_corner;
    case kIdcSizeWe:
      return XC_sb_h_double_arrow;
    case kIdcSizeNs:
      return XC_sb_v_double_arrow;
    case kIdcSizeAll:
      return XC_fleur;
    case kIdcNo:
      return XC_X_cursor;
    case kIdcHand:
      return XC_hand2;
    case kIdcAppStarting:
      return XC_watch;
    default:
      return XC_left_ptr;
  }
}

// What the backend remembers about one X window between a request and the events that answer it.
// Records live in natives_ and are read and changed with mutex_ held.
struct NativeWindow {
  ::Window id = 0;
  // Created together with the window for Present to draw with, and freed in DestroyNative.
  GC gc = nullptr;
  // Asks the next MapNotify to give the window the input focus, because X refuses focus to a
  // window that is not viewable yet. MapNotify clears it, so one request gives focus once.
  bool focusOnMap = false;
  // Set by SetGeometry until a ConfigureNotify settles it; meanwhile real ConfigureNotify events
  // count as echoes of our own request and are not reported.
  bool geometryPending = false;
  RECT requested;
  // The window's shape (when shaped) also limits where it takes input, unless it takes none.
  bool shaped = false;
  // Kept after being sent to the server so that the input shape can be rebuilt when
  // SetInputTransparent is switched off again.
  std::vector<XRectangle> shape;
  bool inputTransparent = false;
};

// mutex_ is not recursive, which sets two rules: methods with the Locked suffix, like the private
// lookup helpers, expect the caller to hold it, and OnNative callbacks run without it, since a
// callback that calls back into the backend would otherwise deadlock.
class X11Backend : public WindowBackend {
 public:
  // Takes ownership of the connection, which the destructor closes.
  explicit X11Backend(Display* display) : display_(display) {
    screen_ = DefaultScreen(display_);
    root_ = RootWindow(display_, screen_);
    XVisualInfo info;
    // A 32-bit TrueColor visual gives windows an alpha channel for per-pixel transparency. Where
    // the screen has none, the default visual is used and windows are opaque.
    if (XMatchVisualInfo(display_, screen_, 32, TrueColor, &info)) {
      visual_ = info.visual;
      depth_ = 32;
    } else {
      visual_ = DefaultVisual(display_, screen_);
      depth_ = DefaultDepth(display_, screen_);
    }
    // A window whose visual differs from its parent's needs a colormap made for that visual; with
    // the inherited one XCreateWindow fails with BadMatch.
    colormap_ = XCreateColormap(display_, root_, visual_, AllocNone);
    wmDelete_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    wmProtocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    wmState_ = XInternAtom(display_, "WM_STATE", False);
    netWmPid_ = XInternAtom(display_, "_NET_WM_PID", False);
    netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
    utf8String_ = XInternAtom(display_, "UTF8_STRING", False);
    netWorkArea_ = XInternAtom(display_, "_NET_WORKAREA", False);
    netWmOpacity_ = XInternAtom(display_, "_NET_WM_WINDOW_OPACITY", False);
    netWmState_ = XInternAtom(display_, "_NET_WM_STATE", False);
    netWmStateAbove_ = XInternAtom(display_, "_NET_WM_STATE_ABOVE", False);
    // The selection name carries the screen number, for example _NET_WM_CM_S0 on screen 0.
    compositorSelection_ = XInternAtom(display_, ("_NET_WM_CM_S" + std::to_string(screen_)).c_str(), False);
    // With detectable auto-repeat a held key arrives as a run of KeyPress events and one final
    // KeyRelease, rather than a release and press pair for each repeat. Handle can then pass
    // releases on as real ones.
    XkbSetDetectableAutoRepeat(display_, True, nullptr);
    XSetErrorHandler(IgnoreErrors);
  }

  // Cursors and the colormap must be freed while the connection is open. Windows still in natives_
  // are not destroyed one by one: the server drops them when the connection closes.
  ~X11Backend() override {
    for (auto& [id, cursor] : cursors_) XFreeCursor(display_, cursor);
    XFreeColormap(display_, colormap_);
    XCloseDisplay(display_);
  }

  std::string Name() const override { return "x11"; }

  // Creates the window unmapped; Show puts it on the screen. Properties such as the title, the
  // owner and the topmost state are set here, so a window manager finds them in place when the
  // window is first mapped.
  bool CreateNative(HWND hwnd, const NativeWindowSpec& spec) override {
    std::lock_guard lock(mutex_);
    XSetWindowAttributes attrs{};
    attrs.colormap = colormap_;
    // An explicit border pixel is required when the depth differs from the root's, even though the
    // border is 0 wide. Without it creation fails with BadMatch.
    attrs.border_pixel = 0;
    // With no background the server leaves exposed areas alone instead of filling them, which
    // avoids a flash of colour before Present draws.
    attrs.background_pixmap = None;
    // StructureNotifyMask brings the ConfigureNotify and MapNotify events that settle pending
    // geometry and focus; PropertyChangeMask brings the WM_STATE changes that reveal minimizing.
    attrs.event_mask = ExposureMask | StructureNotifyMask | FocusChangeMask | KeyPressMask | KeyReleaseMask |
                       ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                       PropertyChangeMask;
    // An owned popup (a tooltip, a shadow) belongs to its owner's look: the window manager neither
    // frames nor places nor stacks it, so it can stay right below or above its owner.
    attrs.override_redirect = (spec.style & kWsPopup) != 0 && spec.owner != nullptr;
    // X rejects a zero width or height, so an empty rectangle still yields a 1-pixel side: left 10
    // and right 10 give width 1.
    const unsigned width = static_cast<unsigned>(std::max(1, Width(spec.rect)));
    const unsigned height = static_cast<unsigned>(std::max(1, Height(spec.rect)));
    const ::Window id =
        XCreateWindow(display_, root_, spec.rect.left, spec.rect.top, width, height, 0, depth_, InputOutput, visual_,
                      CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask | CWOverrideRedirect, &attrs);
    if (!id) return false;
    XSetWMProtocols(display_, id, &wmDelete_, 1);
    const std::string cls = Utf16ToUtf8(spec.className);
    XClassHint hint;
    hint.res_name = const_cast<char*>(cls.c_str());
    hint.res_class = const_cast<char*>(cls.c_str());
    XSetClassHint(display_, id, &hint);
    // Xlib takes 32-bit property items as longs, even where a long has 64 bits. Passing the
    // address of a pid_t here would make it read past the variable.
    const long pid = getpid();
    XChangeProperty(display_, id, netWmPid_, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XSizeHints* sizeHints = XAllocSizeHints();
    // The user and program flags together ask the window manager to keep this position and size
    // rather than choose its own.
    sizeHints->flags = USPosition | PPosition | USSize | PSize;
    sizeHints->x = spec.rect.left;
    sizeHints->y = spec.rect.top;
    sizeHints->width = static_cast<int>(width);
    sizeHints->height = static_cast<int>(height);
    XSetWMNormalHints(display_, id, sizeHints);
    XFree(sizeHints);
    // The owner must already have a native window; otherwise no hint is set. The transient hint is
    // also what IsTopLevelWindowEnabled follows to find the dialogs that belong to a window.
    if (spec.owner) {
      const auto owner = natives_.find(spec.owner);
      if (owner != natives_.end()) XSetTransientForHint(display_, id, owner->second.id);
    }
    NativeWindow native;
    native.id = id;
    native.gc = XCreateGC(display_, id, 0, nullptr);
    native.requested = spec.rect;
    // natives_ and byId_ must change together: the first serves requests by HWND, the second finds
    // the HWND for incoming events.
    natives_[hwnd] = native;
    byId_[id] = hwnd;
    SetTitleLocked(id, spec.title);
    if (spec.exStyle & kWsExTopmost) SetAboveLocked(id, true);
    // Requests wait in Xlib's output buffer until something flushes it. The caller may go on to
    // sleep on EventFd, so methods that change a window flush before returning.
    XFlush(display_);
    return true;
  }

  void DestroyNative(HWND hwnd) override {
    std::lock_guard lock(mutex_);
    const auto it = natives_.find(hwnd);
    if (it == natives_.end()) return;
    XFreeGC(display_, it->second.gc);
    XDestroyWindow(display_, it->second.id);
    // The X id is read from the record, so this entry has to go before the record itself. Events
    // still queued for the window then find no HWND and are dropped by DispatchEvents.
    byId_.erase(it->second.id);
    natives_.erase(it);
    XFlush(display_);
  }

  // Focus can take two routes. If the window is viewable right after the map request, it is
  // focused here; if a window manager holds the mapping back, focusOnMap leaves it to MapNotify.
  void Show(HWND hwnd, bool activate, bool raise) override {
    std::lock_guard lock(mutex_);
    NativeWindow* n = Find(hwnd);
    if (!n) return;
    n->focusOnMap = activate;
    if (raise) {
      XMapRaised(display_, n->id);
    } else {
      XMapWindow(display_, n->id);
    }
    if (activate && IsMapped(n->id)) XSetInputFocus(display_, n->id, RevertToParent, CurrentTime);
    XFlush(display_);
  }

  void Hide(HWND hwnd) override {
    std::lock_guard lock(mutex_);
    NativeWindow* n = Find(hwnd);
    if (!n) return;
    XUnmapWindow(display_, n->id);
    XFlush(display_);
  }

  void Minimize(HWND hwnd) override {
    std::lock_guard lock(mutex_);
    NativeWindow* n = Find(hwnd);
    if (!n) return;
    // Without a window manager nobody iconifies: the window is taken off the screen instead.
    if (HasWindowManager()) {
      // This only asks the window manager. The result comes back as a change of WM_STATE, which
      // Handle reports through OnNativeMinimized.
      XIconifyWindow(display_, n->id, screen_);
    } else {
      XUnmapWindow(display_, n->id);
    }
    XFlush(display_);
  }

  void SetGeometry(HWND hwnd, const RECT& rect) override {
    std::lock_guard lock(mutex_);
    NativeWindow* n = Find(hwnd);
    if (!n) return;
    // Both fields are set before the request goes out, so that Handle can tell its echo from a
    // move made by the user or the window manager. A second call replaces the rectangle, and only
    // the newest one counts.
    n->requested = rect;
    n->geometryPending = true;
    XMoveResizeWindow(display_, n->id, rect.left, rect.top, static_cast<unsigned>(std::max(1, Width(rect))),
                      static_cast<unsigned>(std::max(1, Height(rect))));
    XFlush(display_);
  }

  void Raise(HWND hwnd, bool topmost) override {
    std::lock_guard lock(mutex_);
    NativeWindow* n = Find(hwnd);
    if (!n) return;
    SetAboveLocked(n->id, topmost);
    XRaiseWindow(display_, n->id);
    XFlush(display_);
  }

  void PlaceBelow(HWND hwnd, HWND sibling) override {
    std::lock_guard lock(mutex_);
    NativeWindow* n = Find(hwnd);
    NativeWindow* above = Find(sibling);
    if (!n || !above) return;
    // Siblings in the root's stacking order: a window manager may have put the other one in a frame.
    XWindowChanges changes{};
    changes.sibling = TopLevelOf(above->id);
    changes.stack_mode = Below;
    // Once a window manager has put the window in a frame, it is no longer a sibling of the other
    // top-level window and a plain restack fails. XReconfigureWMWindow then passes the request to
    // the window manager through the root window.
    XReconfigureWMWindow(display_, n->id, screen_, CWSibling | CWStackMode, &changes);
    XFlush(display_);
  }

  void Activate(HWND hwnd) override {
    std::lock_guard lock(mutex_);
    NativeWindow* n = Find(hwnd);
    if (!n) return;
    XRaiseWindow(display_, n->id);
    // XSetInputFocus on a window that is not viewable is an error, so for a hidden window the wish
    // is stored until it is mapped.
    if (IsMapped(n->id)) {
      XSetInputFocus(display_, n->id, RevertToParent, CurrentTime);
    } else {
      n->focusOnMap = true;
    }
    XFlush(display_);
  }

  void SetTitle(HWND hwnd, const std::u16string& title) override {
    std::lock_guard lock(mutex_);
    NativeWindow* n = Find(hwnd);
    if (!n) return;
    SetTitleLocked(n->id, title);
    XFlush(display_);
  }

  void SetCursorShape(HWND hwnd, uintptr_t cursorId) override {
    std::lock_guard lock(mutex_);
    NativeWindow* n = Find(hwnd);
    if (!n) return;
    const unsigned shape = CursorFontShape(cursorId);
    // Font cursors are created once per shape and shared by all windows; the destructor frees
    // them.
    auto it = cursors_.find(shape);
    if (it == cursors_.end()) it = cursors_.emplace(shape, XCreateFontCursor(display_, shape)).first;
    XDefineCursor(display_, n->id, it->second);
    XFlush(display_);
  }

  // A null pointer removes the shape and makes the whole rectangle visible again, while an empty
  // list is a shape with no area, which leaves nothing visible. Rectangles are relative to the
  // window.
  void SetShape(HWND hwnd, const std::vector<RECT>* rects) override {
    std::lock_guard lock(mutex_);
    NativeWindow* n = Find(hwnd);
    if (!n) return;
    n->shaped = rects != nullptr;
    n->shape.clear();
    if (!rects) {
      XShapeCombineMask(display_, n->id, ShapeBounding, 0, 0, None, ShapeSet);
    } else {
      n->shape.reserve(rects->size());
      for (const RECT& r : *rects) {
        n->shape.push_back(XRectangle{static_cast<short>(r.left), static_cast<short>(r.top),
                                      static_cast<unsigned short>(Width(r)), static_cast<unsigned short>(Height(r))});
      }
      XShapeCombineRectangles(display_, n->id, ShapeBounding, 0, 0, n->shape.data(), static_cast<int>(n->shape.size()),
                              ShapeSet, Unsorted);
    }
    // The input shape is stored apart from the visible one on the server, so it has to be set
    // again after each change of shape.
    ApplyInputShapeLocked(*n);
    XFlush(display_);
  }

  void SetInputTransparent(HWND hwnd, bool transparent) override {
    std::lock_guard lock(mutex_);
    NativeWindow* n = Find(hwnd);
    if (!n) return;
    n->inputTransparent = transparent;
    ApplyInputShapeLocked(*n);
    XFlush(display_);
  }

  // `pixels` is the whole width by height image, and only `area` clipped to it is sent. For a 100
  // by 100 image and area {-5, 10, 40, 30}, left is 0, top 10, w 40 and h 20; reading starts at
  // pixel 10 * 100 + 0 = 1000 and 800 pixels are copied.
  void Present(HWND hwnd, const uint32_t* pixels, int32_t width, int32_t height, const RECT& area,
               bool perPixelAlpha) override {
    std::lock_guard lock(mutex_);
    NativeWindow* n = Find(hwnd);
    if (!n) return;
    const int32_t left = std::max(0, area.left);
    const int32_t top = std::max(0, area.top);
    const int32_t w = std::min(width, area.right) - left;
    const int32_t h = std::min(height, area.bottom) - top;
    if (w <= 0 || h <= 0) return;
    // One copy of the area: an opaque window's pixels get alpha 255, which an ARGB visual needs.
    std::vector<uint32_t> part(static_cast<size_t>(w) * static_cast<size_t>(h));
    const uint32_t opaque = perPixelAlpha ? 0 : 0xFF000000u;
    for (int32_t y = 0; y < h; ++y) {
      const uint32_t* from = pixels + static_cast<size_t>(top + y) * static_cast<size_t>(width) + static_cast<size_t>(left);
      uint32_t* to = part.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
      for (int32_t x = 0; x < w; ++x) to[x] = from[x] | opaque;
    }
    XImage* image = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                                 reinterpret_cast<char*>(part.data()), static_cast<unsigned>(w), static_cast<unsigned>(h), 32, w * 4);
    if (!image) return;
    XPutImage(display_, n->id, n->gc, image, 0, 0, left, top, static_cast<unsigned>(w), static_cast<unsigned>(h));
    // XDestroyImage would otherwise call free on memory that the vector owns.
    image->data = nullptr;  // the pixels belong to `part`
    XDestroyImage(image);
    XFlush(display_);
  }

  void SetOpacity(HWND hwnd, uint8_t alpha) override {
    std::lock_guard lock(mutex_);
    NativeWindow* n = Find(hwnd);
    if (!n) return;
    // A window without the property is opaque, so full opacity removes it instead of writing the
    // maximum.
    if (alpha == 255) {
      XDeleteProperty(display_, n->id, netWmOpacity_);
    } else {
      // Repeating the byte four times stretches 0..255 over the full 32-bit range: 0x80 becomes
      // 0x80808080.
      const unsigned long value = static_cast<unsigned long>(alpha) * 0x01010101ul;
      XChangeProperty(display_, n->id, netWmOpacity_, XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&value), 1);
    }
    XFlush(display_);
  }

  void GrabPointer(HWND hwnd, bool grab) override {
    std::lock_guard lock(mutex_);
    NativeWindow* n = Find(hwnd);
    if (!n) return;
    if (grab) {
      // Passing False for owner events reports the pointer relative to this window wherever it is,
      // even over another window of ours, so a drag keeps its target.
      XGrabPointer(display_, n->id, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                   GrabModeAsync, None, None, CurrentTime);
    } else {
      // The release applies to the connection's grab, whichever window took it; hwnd only has to
      // be known.
      XUngrabPointer(display_, CurrentTime);
    }
    XFlush(display_);
  }

  bool CompositionEnabled() override {
    std::lock_guard lock(mutex_);
    // A compositing manager owns this selection while it runs. Asking each time notices one that
    // starts or stops later.
    return XGetSelectionOwner(display_, compositorSelection_) != None;
  }

  SIZE ScreenSize() override {
    std::lock_guard lock(mutex_);
    return SIZE{DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)};
  }

  RECT WorkArea() override {
    std::lock_guard lock(mutex_);
    // The full screen is the answer when no window manager publishes a work area.
    RECT area{0, 0, DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)};
    Atom type;
    int format;
    unsigned long count;
    unsigned long after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, root_, netWorkArea_, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count >= 4) {
      const auto* v = reinterpret_cast<const long*>(data);
      // The property holds x, y, width and height, while RECT wants edges: {0, 27, 1920, 1053}
      // becomes {0, 27, 1920, 1080}. Only the first four values, those of the first desktop, are
      // read.
      area = RECT{static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), static_cast<int32_t>(v[0] + v[2]),
                  static_cast<int32_t>(v[1] + v[3])};
    }
    if (data) XFree(data);
    return area;
  }

  POINT CursorPos() override {
    std::lock_guard lock(mutex_);
    ::Window rootReturn;
    ::Window child;
    int rootX = 0;
    int rootY = 0;
    int x;
    int y;
    unsigned mask;
    XQueryPointer(display_, root_, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask);
    return POINT{rootX, rootY};
  }

  int EventFd() override { return ConnectionNumber(display_); }

  // Runs until the queue is empty, because events that Xlib has already read no longer make
  // EventFd readable. The lock covers taking an event and finding its HWND, and is released before
  // Handle.
  void DispatchEvents() override {
    for (;;) {
      XEvent event;
      HWND hwnd = nullptr;
      {
        std::lock_guard lock(mutex_);
        // XNextEvent blocks on an empty queue, and would do so holding the lock, so it is called
        // only after XPending has found an event.
        if (!XPending(display_)) return;
        XNextEvent(display_, &event);
        hwnd = HwndOf(event.xany.window);
        if (!hwnd) continue;
        if (event.type == ConfigureNotify) {
          // Only the latest geometry matters.
          while (XCheckTypedWindowEvent(display_, event.xany.window, ConfigureNotify, &event)) {
          }
        }
      }
      Handle(hwnd, event);
    }
  }

 private:
  // The pointer stays good only while mutex_ is held, since DestroyNative may erase the record
  // afterwards.
  NativeWindow* Find(HWND hwnd) {
    const auto it = natives_.find(hwnd);
    return it == natives_.end() ? nullptr : &it->second;
  }

  HWND HwndOf(::Window id) {
    const auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
  }

  bool IsMapped(::Window id) {
    XWindowAttributes attrs;
    return XGetWindowAttributes(display_, id, &attrs) && attrs.map_state == IsViewable;
  }

  // An empty input shape lets the pointer through; otherwise input follows the window's shape.
  void ApplyInputShapeLocked(NativeWindow& n) {
    if (n.inputTransparent) {
      XShapeCombineRectangles(display_, n.id, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    } else if (n.shaped) {
      XShapeCombineRectangles(display_, n.id, ShapeInput, 0, 0, n.shape.data(), static_cast<int>(n.shape.size()), ShapeSet,
                              Unsorted);
    } else {
      XShapeCombineMask(display_, n.id, ShapeInput, 0, 0, None, ShapeSet);
    }
  }

  // The window's ancestor among the root's children (itself without a window manager's frame).
  ::Window TopLevelOf(::Window id) {
    // Climbs until the parent is the root. For a window inside a frame, the first round finds the
    // frame as parent and the second finds the root above the frame, so the frame is returned. If
    // a query fails, the window reached so far is the answer.
    for (;;) {
      ::Window rootReturn = 0;
      ::Window parent = 0;
      ::Window* children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(display_, id, &rootReturn, &parent, &children, &count)) return id;
      if (children) XFree(children);
      if (parent == 0 || parent == rootReturn) return id;
      id = parent;
    }
  }

  bool HasWindowManager() {
    // A window manager following ICCCM owns the WM_S selection of its screen, WM_S0 for screen 0.
    const Atom selection = XInternAtom(display_, ("WM_S" + std::to_string(screen_)).c_str(), False);
    return XGetSelectionOwner(display_, selection) != None;
  }

  void SetTitleLocked(::Window id, const std::u16string& title) {
    const std::string utf8 = Utf16ToUtf8(title);
    // The title is written twice: as UTF-8 in _NET_WM_NAME and through XStoreName in the older
    // WM_NAME, for readers that know only that one.
    XChangeProperty(display_, id, netWmName_, utf8String_, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    XStoreName(display_, id, utf8.c_str());
  }

  void SetAboveLocked(::Window id, bool above) {
    if (above) {
      XChangeProperty(display_, id, netWmState_, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&netWmStateAbove_), 1);
    } else {
      XDeleteProperty(display_, id, netWmState_);
    }
  }

  // The window's position on the screen (a window manager may have put it in a frame).
  POINT RootPosition(::Window id) {
    int x = 0;
    int y = 0;
    ::Window child;
    XTranslateCoordinates(display_, id, root_, 0, 0, &x, &y, &child);
    return POINT{x, y};
  }

  // Runs without the lock and takes it only for short stretches. Another thread may destroy the
  // window in between, so each stretch looks the record up again and gives up if it is gone.
  void Handle(HWND hwnd, XEvent& event) {
    switch (event.type) {
      case Expose: {
        const XExposeEvent& e = event.xexpose;
        OnNativeExpose(hwnd, RECT{e.x, e.y, e.x + e.width, e.y + e.height});
        break;
      }
      case ConfigureNotify: {
        const XConfigureEvent& e = event.xconfigure;
        RECT rect;
        {
          std::lock_guard lock(mutex_);
          NativeWindow* n = Find(hwnd);
          if (!n) return;
          // A synthetic event from the window manager already carries screen coordinates. A real
          // one is relative to the parent, which may be a frame, so the position is asked from the
          // server.
          const POINT pos = e.send_event ? POINT{e.x, e.y} : RootPosition(n->id);
          rect = RECT{pos.x, pos.y, pos.x + e.width, pos.y + e.height};
          // After SetGeometry to A and then B, the event for A differs from `requested` and is
          // skipped, and the event for B matches and ends the wait. Neither reaches
          // OnNativeGeometry.
          if (n->geometryPending && !e.send_event) {
            // An echo of our own request; a stale one is followed by the newer.
            if (!(rect == n->requested)) return;
            n->geometryPending = false;
            return;
          }
          n->geometryPending = false;
        }
        OnNativeGeometry(hwnd, rect);
        break;
      }
      case MapNotify: {
        bool focus;
        {
          std::lock_guard lock(mutex_);
          NativeWindow* n = Find(hwnd);
          if (!n) return;
          focus = n->focusOnMap;
          n->focusOnMap = false;
          if (focus) XSetInputFocus(display_, n->id, RevertToParent, CurrentTime);
          XFlush(display_);
        }
        break;
      }
      case PropertyNotify:
        if (event.xproperty.atom == wmState_) {
          // Zero is WithdrawnState, so a property that is missing or cannot be read reports
          // neither minimized nor restored.
          long state = 0;
          {
            std::lock_guard lock(mutex_);
            Atom type;
            int format;
            unsigned long count;
            unsigned long after;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display_, event.xproperty.window, wmState_, 0, 2, False, wmState_, &type, &format, &count,
                                   &after, &data) == Success &&
                data && count >= 1) {
              state = *reinterpret_cast<const long*>(data);
            }
            if (data) XFree(data);
          }
          if (state == IconicState) OnNativeMinimized(hwnd, true);
          if (state == NormalState) OnNativeMinimized(hwnd, false);
        }
        break;
      case FocusIn:
        // Grab modes come from a keyboard grab starting or ending, not from a change of active
        // window. NotifyPointer only says that the pointer is inside while the focus is elsewhere.
        if (event.xfocus.mode != NotifyGrab && event.xfocus.mode != NotifyUngrab && event.xfocus.detail != NotifyPointer) {
          OnNativeFocus(hwnd, true);
        }
        break;
      case FocusOut:
        // NotifyInferior means the focus went to a child of this window, so the window as a whole
        // has not lost it.
        if (event.xfocus.mode != NotifyGrab && event.xfocus.mode != NotifyUngrab && event.xfocus.detail != NotifyPointer &&
            event.xfocus.detail != NotifyInferior) {
          OnNativeFocus(hwnd, false);
        }
        break;
      case ClientMessage:
        // The window stays open here; the callback decides. RequestTopLevelWindowClose sends a
        // message of just this form.
        if (event.xclient.message_type == wmProtocols_ && static_cast<Atom>(event.xclient.data.l[0]) == wmDelete_) {
          OnNativeCloseRequest(hwnd);
        }
        break;
      case MotionNotify: {
        NativeInput in;
        in.kind = NativeInput::Kind::kMotion;
        in.screen = POINT{event.xmotion.x_root, event.xmotion.y_root};
        in.time = static_cast<uint32_t>(event.xmotion.time);
        OnNativeInput(hwnd, in);
        break;
      }
      case LeaveNotify:
        // Starting or ending a pointer grab also produces LeaveNotify, with a grab mode, although
        // the pointer has not moved out.
        if (event.xcrossing.mode == NotifyNormal) {
          NativeInput in;
          in.kind = NativeInput::Kind::kLeave;
          in.screen = POINT{event.xcrossing.x_root, event.xcrossing.y_root};
          OnNativeInput(hwnd, in);
        }
        break;
      case ButtonPress:
      case ButtonRelease: {
        const XButtonEvent& e = event.xbutton;
        NativeInput in;
        in.screen = POINT{e.x_root, e.y_root};
        // The X server's clock, like the tick count, counts milliseconds; double clicks compare
        // differences only.
        in.time = static_cast<uint32_t>(e.time);
        if (e.button >= 1 && e.button <= 3) {
          in.kind = event.type == ButtonPress ? NativeInput::Kind::kButtonDown : NativeInput::Kind::kButtonUp;
          in.button = static_cast<int>(e.button);
        } else if ((e.button == 4 || e.button == 5) && event.type == ButtonPress) {
          in.kind = NativeInput::Kind::kWheel;
          in.wheelDelta = e.button == 4 ? kWheelDelta : -kWheelDelta;
        } else {
          break;
        }
        OnNativeInput(hwnd, in);
        break;
      }
      case KeyPress:
      case KeyRelease: {
        XKeyEvent& e = event.xkey;
        char buffer[32] = {};
        KeySym typed = NoSymbol;
        const int length = XLookupString(&e, buffer, sizeof buffer - 1, &typed, nullptr);
        // Index 0 is the symbol without modifiers. On a US layout Shift+1 types an exclamation
        // mark, but the base stays 1, so press and release give the same virtual key even if Shift
        // changes in between.
        const KeySym base = XLookupKeysym(&e, 0);
        NativeInput in;
        in.kind = event.type == KeyPress ? NativeInput::Kind::kKeyDown : NativeInput::Kind::kKeyUp;
        in.virtualKey = VirtualKeyFromKeySym(base);
        if (!in.virtualKey) break;
        // X keycodes start at 8, so 38 becomes scan code 30.
        in.scanCode = static_cast<uint8_t>(e.keycode >= 8 ? e.keycode - 8 : e.keycode);
        in.extended = IsExtendedKey(base);
        in.time = static_cast<uint32_t>(e.time);
        // Text goes with the press only; a release would enter it a second time.
        if (event.type == KeyPress) in.text = TextFromKey(typed, buffer, length);
        OnNativeInput(hwnd, in);
        break;
      }
      default:
        break;
    }
  }

  // Guards the maps below and keeps sequences of Xlib calls together, such as XPending followed by
  // XNextEvent.
  std::mutex mutex_;
  Display* display_;
  int screen_ = 0;
  ::Window root_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 24;
  Colormap colormap_ = 0;
  Atom wmDelete_ = 0;
  Atom wmProtocols_ = 0;
  Atom wmState_ = 0;
  Atom netWmPid_ = 0;
  Atom netWmName_ = 0;
  Atom utf8String_ = 0;
  Atom netWorkArea_ = 0;
  Atom netWmOpacity_ = 0;
  Atom netWmState_ = 0;
  Atom netWmStateAbove_ = 0;
  Atom compositorSelection_ = 0;
  std::map<HWND, NativeWindow> natives_;
  std::map<::Window, HWND> byId_;
  std::map<unsigned, Cursor> cursors_;
};

}  // namespace

// Returns null when DISPLAY is unset or empty or the server cannot be reached. XInitThreads comes
// first because Xlib's own locking has to be set up before its other calls.
std::unique_ptr<WindowBackend> CreateX11Backend() {
  XInitThreads();
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return nullptr;
  // A busy X server turns some new connections away (EAGAIN, or a reset during the greeting) and
  // the next try gets through. The reason is not told reliably (errno may be left by the look-up of
  // the authority file), so every failure is tried again, for half a second at most.
  Display* display = XOpenDisplay(name);
  // Up to 20 tries with 19 pauses of 25 ms, so a dead display costs about 475 ms of waiting.
  for (int attempt = 1; attempt < 20 && display == nullptr; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    display = XOpenDisplay(name);
  }
  if (!display) return nullptr;
  return std::make_unique<X11Backend>(display);
}

}  // namespace platform
