/*
 * Gives the window code one message vocabulary on both platforms, built from fixed-width and
 * pointer-sized standard types instead of the Windows headers. A message travels as an MSG: its
 * number selects the meaning of wParam and lParam, and the later groups of constants are the
 * values those parameters or the procedure's result take. The number blocks follow patterns that
 * code can compute with, so a value must not be changed or renumbered.
 */
#pragma once
// Win32 message numbers and parameter types: the behaviour of the window layer and of the UI
// library depends on their values, which are Windows' own.
//
// Windows: header only.
// Linux: header only.
#include <cstdint>

namespace platform {

using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// Never defined here, so a handle can be compared and passed on but not dereferenced, and the
// compiler refuses to mix it with other pointer types.
struct WindowHandleTag;
using HWND = WindowHandleTag*;

// One queued message. The defaults make a fresh MSG a kWmNull for no window.
struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  // Pointer-sized, so it can carry the address of a record; the message number alone tells whether
  // it does.
  LPARAM lParam = 0;
  uint32_t time = 0;
};

// The header of a kWmNotify record: the window that sends it, its id and the notification code.
struct NMHDR {
  HWND hwndFrom = nullptr;
  uintptr_t idFrom = 0;
  // Tells the receiver which notification it holds, and so how to read whatever follows this
  // header.
  UINT code = 0;
};

inline constexpr UINT kWmNull = 0x0000;
inline constexpr UINT kWmCreate = 0x0001;
inline constexpr UINT kWmDestroy = 0x0002;
inline constexpr UINT kWmMove = 0x0003;
inline constexpr UINT kWmSize = 0x0005;
inline constexpr UINT kWmActivate = 0x0006;
inline constexpr UINT kWmSetFocus = 0x0007;
inline constexpr UINT kWmKillFocus = 0x0008;
inline constexpr UINT kWmEnable = 0x000A;
inline constexpr UINT kWmSetText = 0x000C;
inline constexpr UINT kWmGetText = 0x000D;
inline constexpr UINT kWmPaint = 0x000F;
inline constexpr UINT kWmClose = 0x0010;
// Ends a message loop: GetMessageW returns false for it, with the exit code in wParam.
inline constexpr UINT kWmQuit = 0x0012;
inline constexpr UINT kWmEraseBkgnd = 0x0014;
inline constexpr UINT kWmShowWindow = 0x0018;
inline constexpr UINT kWmActivateApp = 0x001C;
inline constexpr UINT kWmCancelMode = 0x001F;
inline constexpr UINT kWmSetCursor = 0x0020;
inline constexpr UINT kWmMouseActivate = 0x0021;
inline constexpr UINT kWmGetMinMaxInfo = 0x0024;
inline constexpr UINT kWmWindowPosChanging = 0x0046;
inline constexpr UINT kWmWindowPosChanged = 0x0047;
inline constexpr UINT kWmNotify = 0x004E;
inline constexpr UINT kWmContextMenu = 0x007B;
inline constexpr UINT kWmNcCreate = 0x0081;
// On Windows this comes after kWmDestroy and is the last message a window gets, so state the
// procedure still uses has to live until here.
inline constexpr UINT kWmNcDestroy = 0x0082;
inline constexpr UINT kWmNcCalcSize = 0x0083;
inline constexpr UINT kWmNcHitTest = 0x0084;
inline constexpr UINT kWmNcPaint = 0x0085;
inline constexpr UINT kWmNcActivate = 0x0086;
// The non-client mouse messages run in the same order as the client ones, 0x160 lower: 0x00A1 +
// 0x160 = 0x0201, kWmLButtonDown.
inline constexpr UINT kWmNcMouseMove = 0x00A0;
inline constexpr UINT kWmNcLButtonDown = 0x00A1;
inline constexpr UINT kWmNcLButtonUp = 0x00A2;
inline constexpr UINT kWmNcLButtonDblClk = 0x00A3;
inline constexpr UINT kWmNcRButtonDown = 0x00A4;
inline constexpr UINT kWmNcRButtonUp = 0x00A5;
inline constexpr UINT kWmKeyDown = 0x0100;
inline constexpr UINT kWmKeyUp = 0x0101;
inline constexpr UINT kWmChar = 0x0102;
// The system key messages are the plain ones plus 4: kWmKeyDown 0x0100 becomes 0x0104, and kWmChar
// 0x0102 becomes 0x0106. On Windows they stand for keys pressed with Alt held, and for F10.
inline constexpr UINT kWmSysKeyDown = 0x0104;
inline constexpr UINT kWmSysKeyUp = 0x0105;
inline constexpr UINT kWmSysChar = 0x0106;
inline constexpr UINT kWmCommand = 0x0111;
inline constexpr UINT kWmSysCommand = 0x0112;
inline constexpr UINT kWmTimer = 0x0113;
inline constexpr UINT WM_SYSTIMER = 0x0118;
inline constexpr UINT kWmCtlColorEdit = 0x0133;
inline constexpr UINT kWmCtlColorStatic = 0x0138;
inline constexpr UINT kWmMouseMove = 0x0200;
inline constexpr UINT kWmLButtonDown = 0x0201;
inline constexpr UINT kWmLButtonUp = 0x0202;
inline constexpr UINT kWmLButtonDblClk = 0x0203;
inline constexpr UINT kWmRButtonDown = 0x0204;
inline constexpr UINT kWmRButtonUp = 0x0205;
inline constexpr UINT kWmRButtonDblClk = 0x0206;
inline constexpr UINT kWmMButtonDown = 0x0207;
inline constexpr UINT kWmMButtonUp = 0x0208;
inline constexpr UINT kWmMButtonDblClk = 0x0209;
// On Windows the high word of wParam is a signed distance in units of kWheelDelta, so it must be
// read as a signed 16-bit value or turning back looks like a huge step.
inline constexpr UINT kWmMouseWheel = 0x020A;
inline constexpr UINT kWmMouseHWheel = 0x020E;
inline constexpr UINT kWmCaptureChanged = 0x0215;
inline constexpr UINT kWmEnterSizeMove = 0x0231;
inline constexpr UINT kWmExitSizeMove = 0x0232;
inline constexpr UINT kWmImeChar = 0x0286;
inline constexpr UINT kWmMouseHover = 0x02A1;
inline constexpr UINT kWmMouseLeave = 0x02A3;
inline constexpr UINT kWmPrint = 0x0317;
inline constexpr UINT kWmPrintClient = 0x0318;
inline constexpr UINT kWmDwmCompositionChanged = 0x031E;
// Start of the numbers a window class may define for itself; they run up to 0x7FFF, just below
// kWmApp.
inline constexpr UINT kWmUser = 0x0400;
// Start of the application's own messages, clear of the range that window classes use privately.
inline constexpr UINT kWmApp = 0x8000;

// Key and button state flags in the wParam of mouse messages.
inline constexpr WPARAM kMkLButton = 0x0001;
inline constexpr WPARAM kMkRButton = 0x0002;
// Each flag is its own bit, so they combine and must be tested with a mask: a left drag with Shift
// held is 0x0001 | 0x0004 = 0x0005.
inline constexpr WPARAM kMkShift = 0x0004;
inline constexpr WPARAM kMkControl = 0x0008;
inline constexpr WPARAM kMkMButton = 0x0010;

// One notch of the wheel.
inline constexpr int kWheelDelta = 120;

// kWmSize types.
inline constexpr WPARAM kSizeRestored = 0;
inline constexpr WPARAM kSizeMinimized = 1;
inline constexpr WPARAM kSizeMaximized = 2;

// kWmActivate states.
inline constexpr WPARAM kWaInactive = 0;
inline constexpr WPARAM kWaActive = 1;
// Both active states are non-zero, so code that only asks whether the window became active
// compares with kWaInactive.
inline constexpr WPARAM kWaClickActive = 2;

// kWmSysCommand commands (the low four bits are used by the system).
inline constexpr WPARAM kScSize = 0xF000;
// Mask before comparing: 0xF012 & 0xFFF0 gives 0xF010, which is kScMove.
inline constexpr WPARAM kScMove = 0xF010;
inline constexpr WPARAM kScMinimize = 0xF020;
inline constexpr WPARAM kScMaximize = 0xF030;
inline constexpr WPARAM kScClose = 0xF060;
inline constexpr WPARAM kScRestore = 0xF120;

// kWmNcHitTest results.
inline constexpr LRESULT kHtError = -2;
// Negative results work because LRESULT is signed; a cast to an unsigned type would break the
// comparison.
inline constexpr LRESULT kHtTransparent = -1;
inline constexpr LRESULT kHtNowhere = 0;
inline constexpr LRESULT kHtClient = 1;
inline constexpr LRESULT kHtCaption = 2;
inline constexpr LRESULT kHtSysMenu = 3;
// The eight sizing borders are contiguous from 10 to 17, so a range test finds them. A corner is
// its top or bottom edge plus 1 for left or 2 for right: kHtBottomRight = 15 + 2.
inline constexpr LRESULT kHtLeft = 10;
inline constexpr LRESULT kHtRight = 11;
inline constexpr LRESULT kHtTop = 12;
inline constexpr LRESULT kHtTopLeft = 13;
inline constexpr LRESULT kHtTopRight = 14;
inline constexpr LRESULT kHtBottom = 15;
inline constexpr LRESULT kHtBottomLeft = 16;
inline constexpr LRESULT kHtBottomRight = 17;

// kWmPrint and kWmPrintClient options.
inline constexpr LPARAM kPrfCheckVisible = 0x0001;
inline constexpr LPARAM kPrfNonClient = 0x0002;
inline constexpr LPARAM kPrfClient = 0x0004;
// These options are bits as well: client area with background is 0x0004 | 0x0008 = 0x000C.
inline constexpr LPARAM kPrfEraseBkgnd = 0x0008;
inline constexpr LPARAM kPrfChildren = 0x0010;

// Virtual-key codes. Letters and digits are their upper-case ASCII codes ('A' = 0x41, '0' = 0x30).
inline constexpr UINT kVkLButton = 0x01;
inline constexpr UINT kVkRButton = 0x02;
inline constexpr UINT kVkCancel = 0x03;
inline constexpr UINT kVkMButton = 0x04;
// Back, Tab, Return, Escape and Space equal their ASCII codes, but the navigation keys that follow
// do not: 0x25 is kVkLeft here and '%' as a character.
inline constexpr UINT kVkBack = 0x08;
inline constexpr UINT kVkTab = 0x09;
inline constexpr UINT kVkClear = 0x0C;
inline constexpr UINT kVkReturn = 0x0D;
// The side-neutral modifiers. The sided codes come in pairs from 0xA0 in the same order, so 0x10 +
// (kVkRControl - 0xA0) / 2 = 0x11, kVkControl.
inline constexpr UINT kVkShift = 0x10;
inline constexpr UINT kVkControl = 0x11;
inline constexpr UINT kVkMenu = 0x12;
inline constexpr UINT kVkPause = 0x13;
inline constexpr UINT kVkCapital = 0x14;
inline constexpr UINT kVkEscape = 0x1B;
inline constexpr UINT kVkSpace = 0x20;
inline constexpr UINT kVkPrior = 0x21;
inline constexpr UINT kVkNext = 0x22;
inline constexpr UINT kVkEnd = 0x23;
inline constexpr UINT kVkHome = 0x24;
inline constexpr UINT kVkLeft = 0x25;
inline constexpr UINT kVkUp = 0x26;
inline constexpr UINT kVkRight = 0x27;
inline constexpr UINT kVkDown = 0x28;
inline constexpr UINT kVkSnapshot = 0x2C;
inline constexpr UINT kVkInsert = 0x2D;
inline constexpr UINT kVkDelete = 0x2E;
inline constexpr UINT kVkLWin = 0x5B;
inline constexpr UINT kVkRWin = 0x5C;
inline constexpr UINT kVkApps = 0x5D;
// Digits are added to this base; 9 gives 0x69, the last code before kVkMultiply.
inline constexpr UINT kVkNumpad0 = 0x60;
inline constexpr UINT kVkMultiply = 0x6A;
inline constexpr UINT kVkAdd = 0x6B;
inline constexpr UINT kVkSeparator = 0x6C;
inline constexpr UINT kVkSubtract = 0x6D;
inline constexpr UINT kVkDecimal = 0x6E;
inline constexpr UINT kVkDivide = 0x6F;
// VirtualKeyFromKeySym adds an offset to this base, so F10 is 0x70 + 9 = 0x79 and F24 is 0x70 + 23
// = 0x87.
inline constexpr UINT kVkF1 = 0x70;
inline constexpr UINT kVkF10 = 0x79;
inline constexpr UINT kVkF24 = 0x87;
inline constexpr UINT kVkNumLock = 0x90;
inline constexpr UINT kVkScroll = 0x91;
inline constexpr UINT kVkLShift = 0xA0;
inline constexpr UINT kVkRShift = 0xA1;
inline constexpr UINT kVkLControl = 0xA2;
inline constexpr UINT kVkRControl = 0xA3;
inline constexpr UINT kVkLMenu = 0xA4;
inline constexpr UINT kVkRMenu = 0xA5;
// The characters beside these codes are those of the US layout, unshifted then shifted.
inline constexpr UINT kVkOem1 = 0xBA;       // ;:
inline constexpr UINT kVkOemPlus = 0xBB;    // =+
inline constexpr UINT kVkOemComma = 0xBC;   // ,<
inline constexpr UINT kVkOemMinus = 0xBD;   // -_
inline constexpr UINT kVkOemPeriod = 0xBE;  // .>
inline constexpr UINT kVkOem2 = 0xBF;       // /?
inline constexpr UINT kVkOem3 = 0xC0;       // `~
// The numbering jumps here from 0xC0 to 0xDB, so the punctuation keys cannot be covered by one
// range.
inline constexpr UINT kVkOem4 = 0xDB;       // [{
inline constexpr UINT kVkOem5 = 0xDC;       // \|
inline constexpr UINT kVkOem6 = 0xDD;       // ]}
inline constexpr UINT kVkOem7 = 0xDE;       // '"

}  // namespace platform
