#include "platform/top_level_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "platform/strings.h"

namespace platform {
namespace {

// Our own connection to the display named by DISPLAY, opened on first use and again when DISPLAY
// names another display. Without a display every walk finds nothing.
class Desktop {
 public:
  ~Desktop() { Close(); }

  bool Connect() {
    const char* name = std::getenv("DISPLAY");
    const std::string wanted = name ? name : "";
    if (display_ && wanted == name_) return true;
    Close();
    if (wanted.empty()) return false;
    display_ = XOpenDisplay(wanted.c_str());
    if (!display_) return false;
    name_ = wanted;
    wmState_ = XInternAtom(display_, "WM_STATE", False);
    wmProtocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    wmDeleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    netWmPid_ = XInternAtom(display_, "_NET_WM_PID", False);
    netWmState_ = XInternAtom(display_, "_NET_WM_STATE", False);
    netWmStateModal_ = XInternAtom(display_, "_NET_WM_STATE_MODAL", False);
    return true;
  }

  void Close() {
    if (display_) XCloseDisplay(display_);
    display_ = nullptr;
    name_.clear();
  }

  Display* display() const { return display_; }
  Atom wmState_ = None, wmProtocols_ = None, wmDeleteWindow_ = None;
  Atom netWmPid_ = None, netWmState_ = None, netWmStateModal_ = None;

 private:
  Display* display_ = nullptr;
  std::string name_;
};

std::mutex desktopMutex;
Desktop desktop;

// Errors of our requests (a window that went away between two calls) are expected; the default
// handler would end the process. Installed only around our own requests, since the handler is
// process-wide; errors of other connections go on to whoever handled them before.
Display* trappedDisplay = nullptr;
XErrorHandler previousHandler = nullptr;
bool errorSeen = false;

int TrapError(Display* display, XErrorEvent* event) {
  if (display == trappedDisplay) {
    errorSeen = true;
    return 0;
  }
  return previousHandler ? previousHandler(display, event) : 0;
}

class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) {
    trappedDisplay = display;
    errorSeen = false;
    previousHandler = XSetErrorHandler(TrapError);
  }
  ~ErrorTrap() {
    XSync(trappedDisplay, False);
    XSetErrorHandler(previousHandler);
    trappedDisplay = nullptr;
  }
  // True when a request since the trap was set failed; waits for the server's answers.
  bool Failed() {
    XSync(trappedDisplay, False);
    return errorSeen;
  }
};

// One 32-bit-format property of a window, or nothing.
std::vector<unsigned long> ReadProperty32(Display* display, Window window, Atom property, Atom type) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &actualFormat, &count,
                         &remaining, &data) == Success &&
      data && actualFormat == 32) {
    // Xlib hands 32-bit items out as longs.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  return values;
}

bool HasProperty(Display* display, Window window, Atom property) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &actualType,
                                        &actualFormat, &count, &remaining, &data) == Success &&
                     actualType != None;
  if (data) XFree(data);
  return found;
}

std::vector<Window> Children(Display* display, Window window) {
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> result;
  if (XQueryTree(display, window, &root, &parent, &children, &count) && children) {
    result.assign(children, children + count);
  }
  if (children) XFree(children);
  return result;
}

// Under a window manager the application's window sits inside a frame that is the root's child;
// the manager marks the application's window with WM_STATE. Without a manager the root's child is
// the application's window itself.
Window ClientWindow(Display* display, Window frame, Atom wmState) {
  if (HasProperty(display, frame, wmState)) return frame;
  std::vector<Window> level = Children(display, frame);
  for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
    std::vector<Window> next;
    for (const Window w : level) {
      if (HasProperty(display, w, wmState)) return w;
      const auto below = Children(display, w);
      next.insert(next.end(), below.begin(), below.end());
    }
    level = std::move(next);
  }
  return frame;
}

std::vector<Window> TopLevelWindows(Display* display, Atom wmState) {
  // The server lists the root's children bottom to top.
  std::vector<Window> frames = Children(display, DefaultRootWindow(display));
  std::reverse(frames.begin(), frames.end());
  std::vector<Window> windows;
  for (const Window frame : frames) windows.push_back(ClientWindow(display, frame, wmState));
  return windows;
}

bool Exists(Display* display, Window window) {
  ErrorTrap trap(display);
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) != 0 && !trap.Failed();
}

}  // namespace

std::vector<TopLevelWindow> EnumTopLevelWindows() {
  std::lock_guard lock(desktopMutex);
  if (!desktop.Connect()) return {};
  Display* display = desktop.display();
  ErrorTrap trap(display);
  const auto windows = TopLevelWindows(display, desktop.wmState_);
  return std::vector<TopLevelWindow>(windows.begin(), windows.end());
}

bool IsTopLevelWindow(TopLevelWindow window) {
  std::lock_guard lock(desktopMutex);
  if (window == 0 || !desktop.Connect()) return false;
  return Exists(desktop.display(), window);
}

std::u16string GetTopLevelWindowClass(TopLevelWindow window) {
  std::lock_guard lock(desktopMutex);
  if (window == 0 || !desktop.Connect()) return {};
  Display* display = desktop.display();
  ErrorTrap trap(display);
  XClassHint hint{};
  std::u16string name;
  if (XGetClassHint(display, window, &hint)) {
    if (hint.res_class) name = Utf8ToUtf16(hint.res_class);
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
  }
  return name;
}

bool IsTopLevelWindowEnabled(TopLevelWindow window) {
  std::lock_guard lock(desktopMutex);
  if (window == 0 || !desktop.Connect()) return false;
  Display* display = desktop.display();
  if (!Exists(display, window)) return false;
  ErrorTrap trap(display);
  // X has no disabled windows; a window that a shown modal dialog stands in front of takes no input.
  for (const Window other : TopLevelWindows(display, desktop.wmState_)) {
    Window owner = None;
    if (other == window || !XGetTransientForHint(display, other, &owner) || owner != window) continue;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, other, &attributes) || attributes.map_state != IsViewable) continue;
    const auto states = ReadProperty32(display, other, desktop.netWmState_, XA_ATOM);
    if (std::find(states.begin(), states.end(), desktop.netWmStateModal_) != states.end()) return false;
  }
  return true;
}

uint32_t GetTopLevelWindowProcessId(TopLevelWindow window) {
  std::lock_guard lock(desktopMutex);
  if (window == 0 || !desktop.Connect()) return 0;
  Display* display = desktop.display();
  ErrorTrap trap(display);
  const auto pid = ReadProperty32(display, window, desktop.netWmPid_, XA_CARDINAL);
  return pid.empty() ? 0 : static_cast<uint32_t>(pid[0]);
}

bool RequestTopLevelWindowClose(TopLevelWindow window) {
  std::lock_guard lock(desktopMutex);
  if (window == 0 || !desktop.Connect()) return false;
  Display* display = desktop.display();
  ErrorTrap trap(display);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = desktop.wmProtocols_;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(desktop.wmDeleteWindow_);
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
  return sent && !trap.Failed();
}

}  // namespace platform
