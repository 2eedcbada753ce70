// The Windows implementation's own parts of the drawing surface: a DC of ours over a window's DC,
// the DIB section behind a bitmap, and the system's icon-title font.
#include <gtest/gtest.h>

#include "platform/device_context.h"
#include "platform/font_handle.h"
#include "platform/win32/gdi/gdi_objects.h"

namespace {

using platform::HDC;
using platform::RECT;
using platform::SIZE;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

// A shown popup window of the test's own, and the system DC of its client area.
class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VeskDrawingTestWindow";
    ::RegisterClassW(&wc);  // already there from an earlier test: the same class serves
    hwnd_ = ::CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, kWidth, kHeight, nullptr,
                              nullptr, wc.hInstance, nullptr);
    ASSERT_NE(hwnd_, nullptr);
    ::ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    native_ = ::GetDC(hwnd_);
    ASSERT_NE(native_, nullptr);
  }
  void TearDown() override {
    if (native_) ::ReleaseDC(hwnd_, native_);
    if (hwnd_) ::DestroyWindow(hwnd_);
  }

  // The window's pixel at x, y as the system keeps it.
  COLORREF Shown(int x, int y) { return ::GetPixel(native_, x, y) & 0x00FFFFFF; }

  ::HWND hwnd_ = nullptr;
  ::HDC native_ = nullptr;
};

TEST_F(Window, ADcOverAWindowDrawsStraightOntoIt) {
  const HDC dc = platform::WrapWindowDC(native_, SIZE{kWidth, kHeight});
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(platform::NativeDC(dc), native_);
  EXPECT_EQ(platform::GetCurrentBitmap(dc), nullptr);
  EXPECT_EQ(platform::GetSurfaceSize(dc), (SIZE{kWidth, kHeight}));
  // No bitmap of ours can be selected into it.
  platform::HBITMAP bitmap = platform::CreateBitmap32(2, 2);
  EXPECT_EQ(platform::SelectObject(dc, bitmap), nullptr);

  platform::HBRUSH red = platform::CreateSolidBrush(platform::Rgb(255, 0, 0));
  EXPECT_EQ(platform::FillRect(dc, RECT{0, 0, 20, 30}, red), 1);
  EXPECT_EQ(Shown(5, 5), RGB(255, 0, 0));

  // A back buffer copied onto it, as a paint handler does.
  platform::HDC memory = platform::CreateCompatibleDC(dc);
  platform::HBITMAP old = platform::SelectObject(memory, bitmap);
  platform::FillPixels(memory, RECT{0, 0, 2, 2}, 0xFF00FF00u);
  ASSERT_TRUE(platform::BitBlt(dc, 30, 10, 2, 2, memory, 0, 0, platform::kSrcCopy));
  EXPECT_EQ(Shown(30, 10), RGB(0, 255, 0));
  EXPECT_EQ(Shown(31, 11), RGB(0, 255, 0));

  // Text drawn on the red part shows in the text colour, and nothing outside its rectangle.
  platform::SetBkMode(dc, platform::kTransparent);
  platform::SetTextColor(dc, platform::Rgb(0, 0, 255));
  RECT box{0, 0, 20, 30};
  EXPECT_GT(platform::DrawTextW(dc, u"WW", &box, platform::kDtSingleLine | platform::kDtVCenter), 0);
  int blue = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < 20; ++x) blue += (Shown(x, y) & 0x00FF0000) != 0;
  }
  EXPECT_GT(blue, 5);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 20; x < 30; ++x) EXPECT_EQ(Shown(x, y) & 0x00FF0000, 0u) << x << "," << y;
  }

  platform::SelectObject(memory, old);
  platform::DeleteDC(memory);
  platform::DeleteObject(bitmap);
  // Our font leaves the system DC with ours, so it can be deleted while the window's DC lives on.
  platform::LOGFONTW lf;
  lf.lfHeight = -18;
  platform::HFONT font = platform::CreateFontIndirectW(lf);
  platform::SelectObject(dc, font);
  EXPECT_EQ(::GetCurrentObject(native_, OBJ_FONT), platform::NativeFont(font));
  platform::ReleaseWindowDC(dc);
  EXPECT_NE(::GetCurrentObject(native_, OBJ_FONT), platform::NativeFont(font));
  EXPECT_TRUE(platform::DeleteObject(font));
  platform::DeleteObject(red);
}

TEST(DibSection, ABitmapsPixelsAreItsDibSection) {
  const std::unique_ptr<platform::Bitmap> bitmap = platform::Bitmap::Create(3, 2);
  ASSERT_NE(bitmap, nullptr);
  DIBSECTION section{};
  ASSERT_EQ(::GetObjectW(platform::NativeBitmap(*bitmap), sizeof(section), &section), sizeof(section));
  EXPECT_EQ(section.dsBm.bmBits, bitmap->pixels());
  EXPECT_EQ(section.dsBm.bmWidth, 3);
  EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
  // A pixel GDI writes is the one our pixels hold, rows top-down, and the other way round.
  ::HDC memory = ::CreateCompatibleDC(nullptr);
  ::HGDIOBJ old = ::SelectObject(memory, platform::NativeBitmap(*bitmap));
  ::SetPixel(memory, 2, 1, RGB(1, 2, 3));
  ::GdiFlush();
  EXPECT_EQ(bitmap->pixel(2, 1) & 0x00FFFFFF, 0x010203u);
  bitmap->pixels()[0] = 0xFF405060u;
  EXPECT_EQ(::GetPixel(memory, 0, 0), RGB(0x40, 0x50, 0x60));
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
}

TEST(IconTitleFont, IsTheSystemsOwn) {
  LOGFONTW system{};
  ASSERT_TRUE(::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(system), &system, 0));
  const platform::LOGFONTW font = platform::GetIconTitleLogFont();
  EXPECT_EQ(std::u16string(font.lfFaceName), std::u16string(reinterpret_cast<const char16_t*>(system.lfFaceName)));
  EXPECT_EQ(font.lfHeight, system.lfHeight < 0 ? system.lfHeight : -system.lfHeight);
}

}  // namespace
