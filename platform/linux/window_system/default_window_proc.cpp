// What a window does with the messages its procedure leaves to DefWindowProcW.
#include "platform/window.h"

#include <cstdint>
#include <mutex>

#include "platform/device_context.h"
#include "platform/linux/window_system/window_state.h"

namespace platform {

using namespace window_state;

// Answers a message according to its number and returns 0 for those it does not list. Several
// cases send a follow-up message to the same window, so that its own procedure gets the first say:
// a press outside the client area becomes kWmSysCommand, which in turn becomes a ShowWindow call,
// kWmClose or a drag stored in g_drag, and kWmWindowPosChanged becomes kWmMove and kWmSize. The
// window record, g_keyState and g_drag are touched under g_mutex, which is released before a
// message is sent or another window function is called.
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
      // Without a class brush, 0 tells the sender that the background was not erased.
      if (!brush) return 0;
      RECT client;
      GetClientRect(hwnd, &client);
      FillRect(reinterpret_cast<HDC>(wParam), client, brush);
      return 1;
    }
    case kWmNcHitTest: {
      RECT rect;
      if (!GetWindowRect(hwnd, &rect)) return kHtNowhere;
      // lParam holds a screen point, and the whole window rectangle counts as client area. A
      // window that wants a caption or sizing edges must answer this message itself.
      return PtInRect(rect, POINT{GetXLParam(lParam), GetYLParam(lParam)}) ? kHtClient : kHtNowhere;
    }
    case kWmSetCursor: {
      // The hit code is a signed 16-bit value: 0xFFFF has to become -1, not 65535.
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
      // The class cursor applies only over the client area; elsewhere, or without one, the arrow
      // is set.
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
        // The caption code in the low four bits tells a move by pointer from one by keyboard,
        // which has zero there and starts no drag below.
        SendMessageW(hwnd, kWmSysCommand, kScMove | kHtCaption, lParam);
      } else if (static_cast<LRESULT>(wParam) >= kHtLeft && static_cast<LRESULT>(wParam) <= kHtBottomRight) {
        // Edges are numbered from 1, so kHtLeft gives 1 and the next code 2. That keeps 0 free,
        // which g_drag uses for a move.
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
          const bool keyboard = (wParam & 0x000F) == 0 && (wParam & 0xFFF0) == kScMove;
          POINT pointer;
          GetCursorPos(&pointer);
          {
            std::lock_guard lock(g_mutex);
            Window* w = Find(hwnd);
            // The drag needs the left button still down, bit 0x80 of its key state. This break
            // leaves the inner switch, so kWmEnterSizeMove is not sent either.
            if (!w || w->maximized || keyboard || !(g_keyState[kVkLButton] & 0x80)) break;
            g_drag = PointerDrag{hwnd, (wParam & 0xFFF0) == kScSize ? static_cast<int>(wParam & 0x000F) : 0, pointer, w->rect};
          }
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
      // A nonzero high word means the window is minimized, and it then takes no focus.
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

}  // namespace platform
