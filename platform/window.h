#pragma once
// Top-level windows in the shape of the user32 calls: classes, creation, showing, positions and
// stacking, window data, painting, shapes, layered windows, input state and the screen. A window
// handle is a message target of platform/message_queue.h, owned by the thread that created the
// window: posted messages wait in that thread's queue and the window system's input arrives there
// as Windows messages with their parameters. Windows are drawn through device contexts
// (platform/device_context.h). Each call answers as the user32 call of its name does; what the UI
// library relies on beyond that is said at the call.
//
// Windows: user32 (RegisterClassExW, CreateWindowExW, DefWindowProcW, ShowWindow, SetWindowPos,
// SetWindowLongPtrW, SetPropW, BeginPaint, GetDC, SetWindowRgn, UpdateLayeredWindow,
// SetLayeredWindowAttributes, SetCapture, TrackMouseEvent, LoadCursorW, GetSystemMetrics,
// SystemParametersInfoW with SPI_GETWORKAREA, FindWindowW) and DWM's DwmIsCompositionEnabled, looked
// up at run time; each window is a message target of platform/message_queue.h as well. In
// platform/win32/user/window.cpp, window_placement.cpp, window_input.cpp and window_painting.cpp.
// Linux: our emulation of the window system over a backend chosen at first use: X11 through Xlib
// when a display opens (composition when a manager owns _NET_WM_CM_S<screen>), the offscreen
// backend otherwise or when the setting VESK_WINDOW_BACKEND is "offscreen" ("x11" insists on X11);
// in platform/linux/window_system/window_table.cpp, window_input.cpp, window_painting.cpp,
// native_events.cpp and default_window_proc.cpp, over x11/x11_backend.cpp and
// headless/offscreen_backend.cpp.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi_handles.h"
#include "platform/geometry.h"
#include "platform/message_queue.h"

namespace platform {

using DWORD = uint32_t;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Window styles.
inline constexpr DWORD kWsOverlapped = 0x00000000;
inline constexpr DWORD kWsPopup = 0x80000000;
inline constexpr DWORD kWsChild = 0x40000000;
inline constexpr DWORD kWsMinimize = 0x20000000;
inline constexpr DWORD kWsVisible = 0x10000000;
inline constexpr DWORD kWsDisabled = 0x08000000;
inline constexpr DWORD kWsClipSiblings = 0x04000000;
inline constexpr DWORD kWsClipChildren = 0x02000000;
inline constexpr DWORD kWsMaximize = 0x01000000;
inline constexpr DWORD kWsCaption = 0x00C00000;
inline constexpr DWORD kWsBorder = 0x00800000;
inline constexpr DWORD kWsSysMenu = 0x00080000;
inline constexpr DWORD kWsThickFrame = 0x00040000;
inline constexpr DWORD kWsMinimizeBox = 0x00020000;
inline constexpr DWORD kWsMaximizeBox = 0x00010000;
inline constexpr DWORD kWsOverlappedWindow =
    kWsOverlapped | kWsCaption | kWsSysMenu | kWsThickFrame | kWsMinimizeBox | kWsMaximizeBox;
inline constexpr DWORD kWsExTopmost = 0x00000008;
inline constexpr DWORD kWsExTransparent = 0x00000020;
inline constexpr DWORD kWsExToolWindow = 0x00000080;
inline constexpr DWORD kWsExAppWindow = 0x00040000;
inline constexpr DWORD kWsExLayered = 0x00080000;
inline constexpr DWORD kWsExNoActivate = 0x08000000;

// Class styles.
inline constexpr UINT kCsVRedraw = 0x0001;
inline constexpr UINT kCsHRedraw = 0x0002;
inline constexpr UINT kCsDblClks = 0x0008;

// The system chooses the window's position (Linux: 0, 0).
inline constexpr int32_t kCwUseDefault = static_cast<int32_t>(0x80000000);

// Cursors: a handle stands for one of the system shapes.
struct CursorTag;
using HCURSOR = CursorTag*;
inline constexpr uintptr_t kIdcArrow = 32512;
inline constexpr uintptr_t kIdcIBeam = 32513;
inline constexpr uintptr_t kIdcWait = 32514;
inline constexpr uintptr_t kIdcCross = 32515;
inline constexpr uintptr_t kIdcUpArrow = 32516;
inline constexpr uintptr_t kIdcSizeNwse = 32642;
inline constexpr uintptr_t kIdcSizeNesw = 32643;
inline constexpr uintptr_t kIdcSizeWe = 32644;
inline constexpr uintptr_t kIdcSizeNs = 32645;
inline constexpr uintptr_t kIdcSizeAll = 32646;
inline constexpr uintptr_t kIdcNo = 32648;
inline constexpr uintptr_t kIdcHand = 32649;
inline constexpr uintptr_t kIdcAppStarting = 32650;
// Null for an unknown shape.
HCURSOR LoadCursorW(uintptr_t id);
// Sets the shape shown over the window under the pointer (or the captured window); returns the
// previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

struct WNDCLASSEXW {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  HCURSOR hCursor = nullptr;
  HBRUSH hbrBackground = nullptr;
  std::u16string lpszClassName;
};
// False when the class exists already (kErrorClassAlreadyExists) or has no name or procedure.
bool RegisterClassExW(const WNDCLASSEXW& cls);
bool GetClassInfoExW(std::u16string_view className, WNDCLASSEXW* out);
bool UnregisterClassW(std::u16string_view className);
inline constexpr uint32_t kErrorClassAlreadyExists = 1410;
// Why the last window call of this thread failed (0 when it did not).
uint32_t GetLastError();

struct CREATESTRUCTW {
  void* lpCreateParams = nullptr;
  HWND hwndParent = nullptr;
  DWORD style = 0;
  DWORD dwExStyle = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t cx = 0;
  int32_t cy = 0;
  const char16_t* lpszName = nullptr;
  const char16_t* lpszClass = nullptr;
};

// Creates a top-level window of a registered class (parent = owner). Sends kWmNcCreate (lParam =
// CREATESTRUCTW*; 0 fails the creation), kWmCreate (-1 fails it), kWmSize and kWmMove; kWsVisible
// shows it. Position and size are screen pixels of the whole window; the client area is what its
// frame styles leave, all of it without a frame (kWsPopup; Linux draws no frame for any style).
HWND CreateWindowExW(DWORD exStyle, std::u16string_view className, std::u16string_view title, DWORD style, int32_t x,
                    int32_t y, int32_t width, int32_t height, HWND parent, void* param);
// Destroys the owned windows first, then sends kWmDestroy and kWmNcDestroy; the handle is gone after.
bool DestroyWindow(HWND hwnd);
// The default handling of messages a window procedure does not handle itself: kWmClose destroys
// the window, kWmPaint validates, kWmNcHitTest answers kHtClient, kWmSetCursor sets the class cursor,
// kWmSysCommand closes, minimises, maximises, restores and starts moving or sizing, a caption or
// border button press starts the move or size (between kWmEnterSizeMove and kWmExitSizeMove, sent
// when the pointer drag starts and ends), kWmWindowPosChanged sends kWmMove and kWmSize.
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Runs a window procedure kept from before a subclassing (a null procedure answers 0).
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ShowWindow commands.
inline constexpr int kSwHide = 0;
inline constexpr int kSwShowNormal = 1;
inline constexpr int kSwShowMinimized = 2;
inline constexpr int kSwShowMaximized = 3;
inline constexpr int kSwMaximize = 3;
inline constexpr int kSwShowNoActivate = 4;
inline constexpr int kSwShow = 5;
inline constexpr int kSwMinimize = 6;
inline constexpr int kSwShowMinNoActive = 7;
inline constexpr int kSwShowNa = 8;
inline constexpr int kSwRestore = 9;
// True when the window was visible before. kWmShowWindow goes before a hidden window is shown or a
// visible one hidden, kWmWindowPosChanged with kSwpShowWindow or kSwpHideWindow after. kSwShowNa and
// kSwShowNoActivate show a window where it stands in the z-order; the other commands raise it.
bool ShowWindow(HWND hwnd, int command);
bool IsWindowVisible(HWND hwnd);
bool IsIconic(HWND hwnd);
bool IsZoomed(HWND hwnd);

// SetWindowPos flags and insert-after values.
inline constexpr UINT kSwpNoSize = 0x0001;
inline constexpr UINT kSwpNoMove = 0x0002;
inline constexpr UINT kSwpNoZOrder = 0x0004;
inline constexpr UINT kSwpNoRedraw = 0x0008;
inline constexpr UINT kSwpNoActivate = 0x0010;
inline constexpr UINT kSwpFrameChanged = 0x0020;
inline constexpr UINT kSwpShowWindow = 0x0040;
inline constexpr UINT kSwpHideWindow = 0x0080;
inline const HWND kHwndTop = nullptr;
inline const HWND kHwndBottom = reinterpret_cast<HWND>(1);
inline const HWND kHwndTopmost = reinterpret_cast<HWND>(-1);
inline const HWND kHwndNoTopmost = reinterpret_cast<HWND>(-2);
struct WINDOWPOS {
  HWND hwnd = nullptr;
  HWND hwndInsertAfter = nullptr;
  int32_t x = 0;
  int32_t y = 0;
  int32_t cx = 0;
  int32_t cy = 0;
  UINT flags = 0;
};
// Moves, resizes and restacks: without kSwpNoZOrder, kHwndTop and kHwndTopmost raise the window and
// another window's handle puts it directly below that window. Sends kWmWindowPosChanged (lParam =
// WINDOWPOS*, kSwpNoZOrder in its flags when the stacking stayed) when something changed.
bool SetWindowPos(HWND hwnd, HWND insertAfter, int32_t x, int32_t y, int32_t width, int32_t height, UINT flags);
bool MoveWindow(HWND hwnd, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint);
bool BringWindowToTop(HWND hwnd);
bool SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND GetActiveWindow();

bool GetWindowRect(HWND hwnd, RECT* rect);
bool GetClientRect(HWND hwnd, RECT* rect);
bool ClientToScreen(HWND hwnd, POINT* point);
bool ScreenToClient(HWND hwnd, POINT* point);
// The owner given at creation (top-level windows have no parent of their own).
HWND GetParent(HWND hwnd);
HWND GetOwner(HWND hwnd);

// Window data. GetWindowLongPtr/SetWindowLongPtr indexes; kGwlpWndProc swaps the window procedure
// (a WNDPROC), which subclasses the window.
inline constexpr int kGwlpWndProc = -4;
inline constexpr int kGwlStyle = -16;
inline constexpr int kGwlExStyle = -20;
inline constexpr int kGwlpUserData = -21;
intptr_t GetWindowLongPtrW(HWND hwnd, int index);
// Returns the previous value. Setting kWsExLayered off returns the window to ordinary painting; a
// layered window with kWsExTransparent lets the mouse through to what lies below it.
intptr_t SetWindowLongPtrW(HWND hwnd, int index, intptr_t value);
bool SetPropW(HWND hwnd, std::u16string_view name, void* value);
void* GetPropW(HWND hwnd, std::u16string_view name);
void* RemovePropW(HWND hwnd, std::u16string_view name);
bool SetWindowTextW(HWND hwnd, std::u16string_view text);
std::u16string GetWindowTextW(HWND hwnd);
std::u16string GetClassNameW(HWND hwnd);
bool EnableWindow(HWND hwnd, bool enable);
bool IsWindowEnabled(HWND hwnd);

// Painting. The update region collects invalidated client areas; the first invalidation posts one
// kWmPaint, which BeginPaint answers with a DC clipped to the update region before validating it.
// What was drawn shows by EndPaint.
struct PAINTSTRUCT {
  HDC hdc = nullptr;
  bool fErase = false;
  RECT rcPaint;
};
bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase);
bool InvalidateRgn(HWND hwnd, HRGN region, bool erase);
bool ValidateRect(HWND hwnd, const RECT* rect);
// False when nothing waits to be painted; rect (may be null) receives the bounding box.
bool GetUpdateRect(HWND hwnd, RECT* rect, bool erase);
// Copies the update region into an existing region and returns its kind.
int GetUpdateRgn(HWND hwnd, HRGN region, bool erase);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
bool EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// Sends kWmPaint at once when something waits to be painted.
bool UpdateWindow(HWND hwnd);
// A DC on the window's client area, valid until ReleaseDC (which shows what was drawn).
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);

// Window shape: the window takes over the region (null removes the shape). Pixels outside it are
// not shown and receive no input.
int SetWindowRgn(HWND hwnd, HRGN region, bool redraw);
// Copies the shape into an existing region; kError when the window has none.
int GetWindowRgn(HWND hwnd, HRGN region);

// Layered windows (kWsExLayered). A layered window shows nothing of its own painting until
// SetLayeredWindowAttributes gives it an opacity or UpdateLayeredWindow its pixels.
inline constexpr DWORD kUlwColorKey = 0x1;
inline constexpr DWORD kUlwAlpha = 0x2;
inline constexpr DWORD kUlwOpaque = 0x4;
inline constexpr DWORD kLwaColorKey = 0x1;
inline constexpr DWORD kLwaAlpha = 0x2;
struct BLENDFUNCTION;
// Shows the source DC's pixels (premultiplied alpha kept with kUlwAlpha and kAcSrcAlpha, scaled by
// the constant alpha) as the whole window, moving and resizing it to position and size when given.
bool UpdateLayeredWindow(HWND hwnd, HDC screen, const POINT* position, const SIZE* size, HDC src,
                         const POINT* srcPoint, COLORREF colorKey, const BLENDFUNCTION* blend, DWORD flags);
// Whole-window opacity of an ordinary layered window.
bool SetLayeredWindowAttributes(HWND hwnd, COLORREF colorKey, uint8_t alpha, DWORD flags);

// Input state.
HWND SetCapture(HWND hwnd);
bool ReleaseCapture();
HWND GetCapture();
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// High bit set while the key is down, low bit toggled by each press, as Windows answers.
int16_t GetKeyState(int virtualKey);
bool GetCursorPos(POINT* point);
// Turns a kWmKeyDown or kWmSysKeyDown into kWmChar or kWmSysChar messages (one per UTF-16 unit of
// the text the key typed); true when it posted any.
bool TranslateMessage(const MSG& msg);
UINT GetDoubleClickTime();

// Mouse leave and hover notices: kWmMouseLeave once the pointer leaves the window, kWmMouseHover
// (wParam MK_ flags, lParam client point) once it rests within 4 pixels for the hover time. Each
// notice ends its tracking; kTmeCancel ends it early.
inline constexpr DWORD kTmeHover = 0x00000001;
inline constexpr DWORD kTmeLeave = 0x00000002;
inline constexpr DWORD kTmeCancel = 0x80000000;
inline constexpr DWORD kHoverDefault = 0xFFFFFFFF;
struct TRACKMOUSEEVENT {
  DWORD dwFlags = 0;
  HWND hwndTrack = nullptr;
  DWORD dwHoverTime = kHoverDefault;
};
bool TrackMouseEvent(const TRACKMOUSEEVENT& track);

// Asked with kWmGetMinMaxInfo before maximising and while the user sizes the window.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

// Whether the desktop composes windows with what lies below them (Windows' desktop composition);
// without it the see-through pixels of a layered window show black. Linux: see the top of this
// header; the offscreen desktop composes unless a test says otherwise
// (platform/linux/window_system/headless/offscreen.h).
bool IsCompositionEnabled();

// Screen and desktop.
inline constexpr int kSmCxScreen = 0;
inline constexpr int kSmCyScreen = 1;
inline constexpr int kSmCxDoubleClk = 36;
inline constexpr int kSmCyDoubleClk = 37;
int GetSystemMetrics(int index);
// The screen without the desktop's panels.
RECT GetWorkArea();

// This process's top-level windows, topmost first (every program's windows are walked with
// platform/top_level_windows.h). The class name is compared without case; an empty title matches any.
HWND FindWindowW(std::u16string_view className, std::u16string_view title);
std::vector<HWND> EnumWindows();

}  // namespace platform
