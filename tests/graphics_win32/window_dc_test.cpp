// GDI+ drawing and glowing text on a DC of ours over a window's DC, which has no bitmap of ours:
// the drawing goes through the system DC, inside the clip and at the origin it has, and the theme
// engine's text goes on a copy of the window's pixels.
#include <gtest/gtest.h>

#include <memory>

#include "platform/font_handle.h"
#include "platform/glow_text.h"
#include "platform/graphics.h"
#include "platform/win32/uxtheme/glow_text_branches.h"

// Last: it brings <windows.h>, whose macros must not meet the names of our headers.
#include "platform/win32/gdi/gdi_objects.h"

// Inside our namespace, so that our names win over the system's where they meet.
namespace platform {
namespace {

constexpr int kWidth = 80;
constexpr int kHeight = 40;

class WindowGraphics : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VeskGraphicsTestWindow";
    ::RegisterClassW(&wc);  // already there from an earlier test: the same class serves
    hwnd_ = ::CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, kWidth, kHeight, nullptr,
                              nullptr, wc.hInstance, nullptr);
    ASSERT_NE(hwnd_, nullptr);
    ::ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    native_ = ::GetDC(hwnd_);
    ASSERT_NE(native_, nullptr);
    dc_ = WrapWindowDC(native_, SIZE{kWidth, kHeight});
    ASSERT_NE(dc_, nullptr);
    ASSERT_EQ(GetCurrentBitmap(dc_), nullptr);
    HBRUSH white = StockBrush(kWhiteBrush);
    ASSERT_EQ(FillRect(dc_, RECT{0, 0, kWidth, kHeight}, white), 1);
  }
  void TearDown() override {
    if (dc_) ReleaseWindowDC(dc_);
    if (native_) ::ReleaseDC(hwnd_, native_);
    if (hwnd_) ::DestroyWindow(hwnd_);
  }

  // The window's pixel at device coordinates as the system keeps it (GetPixel reads inside the clip,
  // at logical coordinates: both go first).
  COLORREF Shown(int x, int y) {
    SelectClipRgn(dc_, nullptr);
    SetWindowOrgEx(dc_, 0, 0, nullptr);
    return ::GetPixel(native_, x, y) & 0x00FFFFFF;
  }
  int CountNotWhite(const RECT& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) n += Shown(x, y) != RGB(255, 255, 255);
    }
    return n;
  }

  ::HWND hwnd_ = nullptr;
  ::HDC native_ = nullptr;
  HDC dc_ = nullptr;
};

TEST_F(WindowGraphics, PensAndImagesDrawThroughTheSystemDcInsideItsClipAndOrigin) {
  ASSERT_TRUE(SetWindowOrgEx(dc_, 10, 0, nullptr));          // logical x = device x + 10
  ASSERT_NE(IntersectClipRect(dc_, 10, 0, 60, kHeight), 0);  // device 0..50
  GraphicsPen pen;
  pen.color = 0xFFFF0000;
  ASSERT_TRUE(DrawLine(dc_, pen, 0, 5, 200, 5));
  EXPECT_EQ(Shown(0, 5), RGB(255, 0, 0));
  EXPECT_EQ(Shown(49, 5), RGB(255, 0, 0));
  EXPECT_EQ(Shown(50, 5), RGB(255, 255, 255));
  ASSERT_TRUE(SetWindowOrgEx(dc_, 10, 0, nullptr));
  auto image = Bitmap::Create(2, 2);
  std::fill(image->pixels(), image->pixels() + 4, 0xFF0000FFu);
  ASSERT_TRUE(DrawImage(dc_, *image, 20, 10, 20, 20, 0, 0, 2, 2, ImageAttributes{}));
  EXPECT_EQ(Shown(20, 20), RGB(0, 0, 255));  // logical 30
  EXPECT_EQ(Shown(5, 20), RGB(255, 255, 255));
}

TEST_F(WindowGraphics, StringsAndGlowingTextLandInTheirRectangles) {
  LOGFONTW description;
  SetFaceName(&description, u"WenQuanYi Micro Hei");
  description.lfHeight = -14;
  const UniqueFont font(CreateFontIndirectW(description));
  ASSERT_TRUE(font);
  ASSERT_TRUE(DrawString(dc_, u"WW", font.get(), RECT{0, 0, 40, 20}, StringFormat{}, 0xFF000000,
                         kTextRenderingHintAntiAlias));
  EXPECT_GT(CountNotWhite(RECT{0, 0, 40, 20}), 10);
  EXPECT_EQ(CountNotWhite(RECT{40, 0, kWidth, kHeight}), 0);
  EXPECT_EQ(CountNotWhite(RECT{0, 20, 40, kHeight}), 0);
  HFONT old = SelectObject(dc_, font.get());
  RECT box{40, 20, kWidth, kHeight};
  EXPECT_GT(DrawGlowText(dc_, u"Hi", &box, kDtCenter | kDtVCenter | kDtSingleLine, Rgb(0, 0, 128), 4), 0);
  SelectObject(dc_, old);
  EXPECT_GT(CountNotWhite(RECT{40, 20, kWidth, kHeight}), 10);
  EXPECT_EQ(CountNotWhite(RECT{40, 0, kWidth, 20}), 0);
}

TEST_F(WindowGraphics, TheThemeEngineDrawsOnACopyOfTheWindowsPixels) {
  LOGFONTW description;
  SetFaceName(&description, u"WenQuanYi Micro Hei");
  description.lfHeight = -14;
  const UniqueFont font(CreateFontIndirectW(description));
  ASSERT_TRUE(font);
  HFONT old = SelectObject(dc_, font.get());
  RECT box{0, 0, 40, kHeight};
  EXPECT_GT(DrawThemeGlowText(dc_, u"Hi", &box, kDtCenter | kDtVCenter | kDtSingleLine, Rgb(0, 0, 0), 4), 0);
  SelectObject(dc_, old);
  EXPECT_GT(CountNotWhite(RECT{0, 0, 40, kHeight}), 10);
  EXPECT_EQ(CountNotWhite(RECT{40, 0, kWidth, kHeight}), 0);
}

}  // namespace
}  // namespace platform
