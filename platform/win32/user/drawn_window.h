#pragma once
// What the files of the drawn windows share: the procedure and class brush that each of this
// process's drawn windows has beside the system's window, and the error of the last window call.
// Windows' own state (position, styles, stacking, focus) stays with the system.
#include <cstdint>
#include <vector>

#include "platform/window.h"

namespace platform::drawn {

// Our procedure of a drawn window of this process; null for a message target or any other window.
WNDPROC ProcedureOf(HWND hwnd);
// The background brush of the window's class (null when it has none or is no drawn window).
HBRUSH ClassBrushOf(HWND hwnd);
// Every drawn window of this process, in no particular order.
std::vector<HWND> All();

// Runs proc for a message whose wParam may be a DC of the system's (kWmEraseBkgnd, kWmPrint,
// kWmPrintClient) with one of ours over it; one of ours passes as it is.
LRESULT WithOurDC(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The default handling of those messages with our DC: the class brush erases, the system prints.
LRESULT DefaultWithOurDC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

inline constexpr uint32_t kErrorInvalidWindowHandle = 1400;
// Keeps the outcome of a window call for GetLastError: 0 when ok, else the system's error, or
// `otherwise` when the system named none. Returns ok.
bool Note(bool ok, uint32_t otherwise = kErrorInvalidWindowHandle);
// Keeps an error of our own checks for GetLastError; returns false.
bool Fail(uint32_t error);

}  // namespace platform::drawn
