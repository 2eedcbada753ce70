// Test program that owns top-level windows on the display named by DISPLAY.
//   window_owner [--name NAME] [--uid ID] [--class CLASS] [--windows N] [--ignore-close] [--modal]
//                [--no-pid]
// --name restarts the program under another process name; --uid then makes it run as that user
// (and group) id. It maps N windows of CLASS (each declaring its process id unless --no-pid), with
// --modal also a modal dialog in front of the first, prints "ready" and the window ids in hex, and
// then "closed <id>" for each window it destroys on a close request ("ignored <id>" with
// --ignore-close). It ends when its last window is gone or its input closes, after reporting the
// close requests the display had sent it until then.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <grp.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::string name, className = "OwnerWindow";
  int count = 1, uid = -1;
  bool ignoreClose = false, modal = false, declarePid = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--name" && i + 1 < argc) name = argv[++i];
    else if (arg == "--uid" && i + 1 < argc) uid = std::atoi(argv[++i]);
    else if (arg == "--class" && i + 1 < argc) className = argv[++i];
    else if (arg == "--windows" && i + 1 < argc) count = std::atoi(argv[++i]);
    else if (arg == "--ignore-close") ignoreClose = true;
    else if (arg == "--modal") modal = true;
    else if (arg == "--no-pid") declarePid = false;
  }
  if (!name.empty()) {
    std::vector<char*> args{name.data()};
    for (int i = 1; i < argc; ++i) {
      if (std::strcmp(argv[i], "--name") == 0) ++i;
      else args.push_back(argv[i]);
    }
    args.push_back(nullptr);
    execv("/proc/self/exe", args.data());
    return 127;
  }
  if (uid >= 0 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(uid)) != 0 ||
                   setuid(static_cast<uid_t>(uid)) != 0)) {
    return 3;
  }

  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  const Atom wmDelete = XInternAtom(display, "WM_DELETE_WINDOW", False);
  const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
  const Atom netWmState = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom modalState = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
  const long pid = getpid();

  auto create = [&](const std::string& cls) {
    const Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 120, 80, 0, 0, 0xffffff);
    XClassHint hint{const_cast<char*>("owner"), const_cast<char*>(cls.c_str())};
    XSetClassHint(display, w, &hint);
    Atom protocols[] = {wmDelete};
    XSetWMProtocols(display, w, protocols, 1);
    if (declarePid) {
      XChangeProperty(display, w, netWmPid, XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&pid), 1);
    }
    XMapWindow(display, w);
    return w;
  };

  std::set<Window> windows;
  std::string ready = "ready";
  for (int i = 0; i < count; ++i) {
    const Window w = create(className);
    windows.insert(w);
    char id[32];
    std::snprintf(id, sizeof id, " %lx", w);
    ready += id;
  }
  if (modal && !windows.empty()) {
    const Window dialog = create("OwnerDialog");
    XSetTransientForHint(display, dialog, *windows.begin());
    XChangeProperty(display, dialog, netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&modalState), 1);
  }
  XSync(display, False);
  std::printf("%s\n", ready.c_str());
  std::fflush(stdout);

  const auto handleRequests = [&] {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != ClientMessage || static_cast<Atom>(event.xclient.data.l[0]) != wmDelete) continue;
      const Window w = event.xclient.window;
      const bool close = !ignoreClose && windows.count(w);
      if (close) {
        XDestroyWindow(display, w);
        XSync(display, False);
        windows.erase(w);
      }
      std::printf("%s %lx\n", close ? "closed" : "ignored", w);
      std::fflush(stdout);
    }
  };
  while (!windows.empty()) {
    handleRequests();
    if (windows.empty()) break;
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {0, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) break;
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      char c;
      if (read(0, &c, 1) <= 0) {
        // A round trip brings in every request the display sent before the input closed.
        XSync(display, False);
        handleRequests();
        break;
      }
    }
  }
  XCloseDisplay(display);
  return 0;
}
