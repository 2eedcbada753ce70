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
HBITMAP g_picture = nullptr;

// Two bands and a caption, so that a screenshot shows whether the pixels arrived.
HBITMAP MakePicture() {
  void* bits = nullptr;
  HBITMAP bitmap = CreateBitmap32(kWidth, kHeight, &bits);
  if (!bitmap) return nullptr;
  auto* px = static_cast<uint32_t*>(bits);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) px[y * kWidth + x] = y < kHeight / 2 ? 0xFF2060C0u : 0xFFF08020u;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP old = SelectObject(dc, bitmap);
  LOGFONTW lf = GetIconTitleLogFont();
  lf.lfHeight = -28;
  HFONT font = CreateFontIndirect(lf);
  HFONT oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  RECT caption{0, 0, kWidth, kHeight / 2};
  DrawText(dc, u"window-check 升级", &caption, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

void Report(const char* name, WPARAM wParam, LPARAM lParam) {
  std::printf("%s wParam=0x%lx lParam=0x%lx\n", name, static_cast<unsigned long>(wParam),
              static_cast<unsigned long>(lParam));
  std::fflush(stdout);
}

LRESULT Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      HDC picture = CreateCompatibleDC(hdc);
      HBITMAP old = SelectObject(picture, g_picture);
      BitBlt(hdc, 0, 0, kWidth, kHeight, picture, 0, 0, SRCCOPY);
      SelectObject(picture, old);
      DeleteDC(picture);
      EndPaint(hwnd, &ps);
      static bool first = true;
      if (first) {
        first = false;
        std::printf("ready\n");
        std::fflush(stdout);
      }
      return 0;
    }
    case WM_LBUTTONDOWN: Report("WM_LBUTTONDOWN", wParam, lParam); break;
    case WM_LBUTTONUP: Report("WM_LBUTTONUP", wParam, lParam); break;
    case WM_LBUTTONDBLCLK: Report("WM_LBUTTONDBLCLK", wParam, lParam); break;
    case WM_RBUTTONDOWN: Report("WM_RBUTTONDOWN", wParam, lParam); break;
    case WM_RBUTTONUP: Report("WM_RBUTTONUP", wParam, lParam); break;
    case WM_MOUSEWHEEL: Report("WM_MOUSEWHEEL", wParam, lParam); break;
    case WM_KEYDOWN: Report("WM_KEYDOWN", wParam, lParam); break;
    case WM_KEYUP: Report("WM_KEYUP", wParam, lParam); break;
    case WM_CHAR: Report("WM_CHAR", wParam, lParam); break;
    case WM_SETFOCUS: Report("WM_SETFOCUS", wParam, lParam); break;
    case WM_KILLFOCUS: Report("WM_KILLFOCUS", wParam, lParam); break;
    case WM_CLOSE: Report("WM_CLOSE", wParam, lParam); break;
    case WM_DESTROY:
      Report("WM_DESTROY", wParam, lParam);
      PostQuitMessage(0);
      break;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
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
  cls.style = CS_DBLCLKS;
  cls.lpfnWndProc = Procedure;
  cls.hCursor = LoadCursor(IDC_ARROW);
  cls.lpszClassName = u"VeskWindowCheck";
  if (!g_picture || !RegisterClassEx(cls)) return 1;
  HWND hwnd = CreateWindowEx(0, cls.lpszClassName, u"window-check", WS_POPUP | WS_VISIBLE, 100, 100, kWidth, kHeight,
                             nullptr, nullptr);
  if (!hwnd) return 1;
  MSG msg;
  while (GetMessage(&msg)) {
    TranslateMessage(msg);
    DispatchMessage(msg);
  }
  DeleteObject(g_picture);
  std::printf("quit %lu\n", static_cast<unsigned long>(msg.wParam));
  return static_cast<int>(msg.wParam);
}
