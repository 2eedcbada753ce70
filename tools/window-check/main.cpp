// window-check: opens a 500 × 408 window on the X11 display, fills it from a bitmap and reports the
// messages it receives, one line each on standard output, until the window is closed. A check of
// the window layer on a real X server, not part of the product.
#include <cstdio>
#include <cstdlib>

#include "platform/device_context.h"
#include "platform/strings.h"
#include "platform/window.h"

namespace {

using namespace platform;

constexpr int kWidth = 500;
constexpr int kHeight = 408;
// Made in main before the window exists, read by the paint handler and deleted only once the
// message loop has ended, so a paint finds it whenever the window lives.
HBITMAP g_picture = nullptr;

// Two bands and a caption, so that a screenshot shows whether the pixels arrived.
HBITMAP MakePicture() {
  void* bits = nullptr;
  HBITMAP bitmap = CreateBitmap32(kWidth, kHeight, &bits);
  if (!bitmap) return nullptr;
  auto* px = static_cast<uint32_t*>(bits);
  // Rows follow each other without padding, so the pixel at x = 3, y = 2 has index 2 * 500 + 3 =
  // 1003. The colour changes at kHeight / 2 = 204: rows 0 to 203 take the first, rows 204 to 407
  // the second.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) px[y * kWidth + x] = y < kHeight / 2 ? 0xFF2060C0u : 0xFFF08020u;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP old = SelectObject(dc, bitmap);
  LOGFONTW lf = GetIconTitleLogFont();
  // By the GDI convention a negative height asks for the character height, here 28, and not the
  // height of the line cell.
  lf.lfHeight = -28;
  HFONT font = CreateFontIndirectW(lf);
  HFONT oldFont = SelectObject(dc, font);
  SetBkMode(dc, kTransparent);
  SetTextColor(dc, Rgb(255, 255, 255));
  RECT caption{0, 0, kWidth, kHeight / 2};
  DrawTextW(dc, u"window-check 升级", &caption, kDtSingleLine | kDtCenter | kDtVCenter);
  // The earlier font and bitmap go back into the context first, because GDI objects must not be
  // deleted, or their context dropped, while still selected.
  SelectObject(dc, oldFont);
  DeleteObject(font);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

void Report(const char* name, WPARAM wParam, LPARAM lParam) {
  std::printf("%s wParam=0x%lx lParam=0x%lx\n", name, static_cast<unsigned long>(wParam),
              static_cast<unsigned long>(lParam));
  // Flushed after each line, so that a program reading through a pipe sees a message when it
  // happens and not when the buffer fills.
  std::fflush(stdout);
}

LRESULT Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kWmPaint: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      HDC picture = CreateCompatibleDC(hdc);
      HBITMAP old = SelectObject(picture, g_picture);
      BitBlt(hdc, 0, 0, kWidth, kHeight, picture, 0, 0, kSrcCopy);
      SelectObject(picture, old);
      DeleteDC(picture);
      EndPaint(hwnd, &ps);
      // Printed once, after the first paint has ended, so that a script can wait for this line
      // before it takes a screenshot or sends input.
      static bool first = true;
      if (first) {
        first = false;
        std::printf("ready\n");
        std::fflush(stdout);
      }
      return 0;
    }
    case kWmLButtonDown: Report("WM_LBUTTONDOWN", wParam, lParam); break;
    case kWmLButtonUp: Report("WM_LBUTTONUP", wParam, lParam); break;
    case kWmLButtonDblClk: Report("WM_LBUTTONDBLCLK", wParam, lParam); break;
    case kWmRButtonDown: Report("WM_RBUTTONDOWN", wParam, lParam); break;
    case kWmRButtonUp: Report("WM_RBUTTONUP", wParam, lParam); break;
    case kWmMouseWheel: Report("WM_MOUSEWHEEL", wParam, lParam); break;
    case kWmKeyDown: Report("WM_KEYDOWN", wParam, lParam); break;
    case kWmKeyUp: Report("WM_KEYUP", wParam, lParam); break;
    case kWmChar: Report("WM_CHAR", wParam, lParam); break;
    case kWmSetFocus: Report("WM_SETFOCUS", wParam, lParam); break;
    case kWmKillFocus: Report("WM_KILLFOCUS", wParam, lParam); break;
    case kWmClose: Report("WM_CLOSE", wParam, lParam); break;
    case kWmDestroy:
      Report("WM_DESTROY", wParam, lParam);
      PostQuitMessage(0);
      break;
    default:
      break;
  }
  // Apart from painting, each message comes here after its report. By the Win32 convention the
  // default handling of kWmClose destroys the window, which brings kWmDestroy and with it the end
  // of the loop.
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int main() {
  setenv("VESK_WINDOW_BACKEND", "x11", 1);
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "window-check: no DISPLAY\n");
    return 2;
  }
  g_picture = MakePicture();
  WNDCLASSEXW cls;
  cls.style = kCsDblClks;
  cls.lpfnWndProc = Procedure;
  cls.hCursor = LoadCursorW(kIdcArrow);
  cls.lpszClassName = u"VeskWindowCheck";
  if (!g_picture || !RegisterClassExW(cls)) return 1;
  HWND hwnd = CreateWindowExW(0, cls.lpszClassName, u"window-check", kWsPopup | kWsVisible, 100, 100, kWidth, kHeight,
                             nullptr, nullptr);
  if (!hwnd) return 1;
  MSG msg;
  // Ends at the quit message, which stays in msg: its wParam is the 0 given to PostQuitMessage and
  // becomes the exit code.
  while (GetMessageW(&msg)) {
    TranslateMessage(msg);
    DispatchMessageW(msg);
  }
  DeleteObject(g_picture);
  std::printf("quit %lu\n", static_cast<unsigned long>(msg.wParam));
  return static_cast<int>(msg.wParam);
}
