#pragma once
// The desktop's top-level windows of every program: the walk in stacking order, each window's class
// and owning process, whether it takes input, and the polite request to close it. Used to close the
// browser and a running installer before an installation. A window may go at any moment; every call
// then answers as for no window. The calls may run on any thread.
//
// Windows: EnumWindows (the desktop's children from the top of the stacking order), IsWindow and
// GetAncestor (GA_PARENT), GetClassNameW, IsWindowEnabled, GetWindowThreadProcessId and
// PostMessageW with WM_CLOSE.
// Linux: X11 on the display named by DISPLAY (the root's children and their WM_STATE clients,
// WM_CLASS, _NET_WM_PID, _NET_WM_STATE_MODAL, WM_DELETE_WINDOW), in
// platform/linux/window_system/x11/top_level_windows.cpp.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A top-level window of any program; 0 is no window.
using TopLevelWindow = uint64_t;

// The top-level windows, the topmost first. Empty when there is no desktop to talk to.
std::vector<TopLevelWindow> EnumTopLevelWindows();

// True while the window exists.
bool IsTopLevelWindow(TopLevelWindow window);

// The window's class name; empty when the window is gone or declares none.
std::u16string GetTopLevelWindowClass(TopLevelWindow window);

// False when the window is gone or blocked by a modal dialog of its own program.
bool IsTopLevelWindowEnabled(TopLevelWindow window);

// The id of the process that owns the window; 0 when the window does not say.
uint32_t GetTopLevelWindowProcessId(TopLevelWindow window);

// Asks the window's program to close the window, as the close button of its frame would; the
// program may ignore it. True when the request was delivered.
bool RequestTopLevelWindowClose(TopLevelWindow window);

}  // namespace platform
