// The numbers of platform/window.h are Windows' own: the system's headers say so here, so that
// styles, commands, flags and shapes pass between our code and the system unchanged. Nothing runs.
#include "platform/window.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace platform {

// A number that differs stops the build here; otherwise the system would silently read a different
// style from the same bits.
static_assert(kWsOverlapped == WS_OVERLAPPED && kWsPopup == WS_POPUP && kWsChild == WS_CHILD);
static_assert(kWsMinimize == WS_MINIMIZE && kWsVisible == WS_VISIBLE && kWsDisabled == WS_DISABLED);
static_assert(kWsClipSiblings == WS_CLIPSIBLINGS && kWsClipChildren == WS_CLIPCHILDREN && kWsMaximize == WS_MAXIMIZE);
// The caption style contains the border's bit, so these values overlap and a test for one must
// compare the whole mask.
static_assert(kWsCaption == WS_CAPTION && kWsBorder == WS_BORDER && kWsSysMenu == WS_SYSMENU);
static_assert(kWsThickFrame == WS_THICKFRAME && kWsMinimizeBox == WS_MINIMIZEBOX && kWsMaximizeBox == WS_MAXIMIZEBOX);
// A combination of several styles above, checked as a whole because its parts being right does not
// prove the sum.
static_assert(kWsOverlappedWindow == WS_OVERLAPPEDWINDOW);
static_assert(kWsExTopmost == WS_EX_TOPMOST && kWsExTransparent == WS_EX_TRANSPARENT);
static_assert(kWsExToolWindow == WS_EX_TOOLWINDOW && kWsExAppWindow == WS_EX_APPWINDOW);
static_assert(kWsExLayered == WS_EX_LAYERED && kWsExNoActivate == WS_EX_NOACTIVATE);
static_assert(kCsVRedraw == CS_VREDRAW && kCsHRedraw == CS_HREDRAW && kCsDblClks == CS_DBLCLKS);
// A marker, not a coordinate: the lowest 32-bit integer.
static_assert(kCwUseDefault == CW_USEDEFAULT);

// The system's cursor names are macros that cast these numbers to pointers, which a constant
// expression cannot compare, so the numbers themselves stand here.
static_assert(kIdcArrow == 32512 && kIdcIBeam == 32513 && kIdcWait == 32514 && kIdcCross == 32515);
static_assert(kIdcUpArrow == 32516 && kIdcSizeNwse == 32642 && kIdcSizeNesw == 32643 && kIdcSizeWe == 32644);
static_assert(kIdcSizeNs == 32645 && kIdcSizeAll == 32646 && kIdcNo == 32648 && kIdcHand == 32649);
static_assert(kIdcAppStarting == 32650);

static_assert(kSwHide == SW_HIDE && kSwShowNormal == SW_SHOWNORMAL && kSwShowMinimized == SW_SHOWMINIMIZED);
// Two names for one command: both are 3.
static_assert(kSwShowMaximized == SW_SHOWMAXIMIZED && kSwMaximize == SW_MAXIMIZE);
static_assert(kSwShowNoActivate == SW_SHOWNOACTIVATE && kSwShow == SW_SHOW && kSwMinimize == SW_MINIMIZE);
static_assert(kSwShowMinNoActive == SW_SHOWMINNOACTIVE && kSwShowNa == SW_SHOWNA && kSwRestore == SW_RESTORE);

static_assert(kSwpNoSize == SWP_NOSIZE && kSwpNoMove == SWP_NOMOVE && kSwpNoZOrder == SWP_NOZORDER);
static_assert(kSwpNoRedraw == SWP_NOREDRAW && kSwpNoActivate == SWP_NOACTIVATE);
static_assert(kSwpFrameChanged == SWP_FRAMECHANGED && kSwpShowWindow == SWP_SHOWWINDOW);
static_assert(kSwpHideWindow == SWP_HIDEWINDOW);

// These are negative offsets, such as -4 for the window procedure and -16 for the style, so their
// sign must survive.
static_assert(kGwlpWndProc == GWLP_WNDPROC && kGwlStyle == GWL_STYLE && kGwlExStyle == GWL_EXSTYLE);
static_assert(kGwlpUserData == GWLP_USERDATA);

// UpdateLayeredWindow and SetLayeredWindowAttributes pass their flags on untranslated, which holds
// only while these agree.
static_assert(kUlwColorKey == ULW_COLORKEY && kUlwAlpha == ULW_ALPHA && kUlwOpaque == ULW_OPAQUE);
static_assert(kLwaColorKey == LWA_COLORKEY && kLwaAlpha == LWA_ALPHA);

static_assert(kTmeHover == TME_HOVER && kTmeLeave == TME_LEAVE && kTmeCancel == TME_CANCEL);
static_assert(kHoverDefault == HOVER_DEFAULT);

// Indexes of metrics to ask the system for, not sizes in pixels.
static_assert(kSmCxScreen == SM_CXSCREEN && kSmCyScreen == SM_CYSCREEN);
static_assert(kSmCxDoubleClk == SM_CXDOUBLECLK && kSmCyDoubleClk == SM_CYDOUBLECLK);

static_assert(kErrorClassAlreadyExists == ERROR_CLASS_ALREADY_EXISTS);

}  // namespace platform
