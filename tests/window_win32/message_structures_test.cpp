// Our procedures behind the system's window procedure: the structures that a message's parameters
// point to reach them as ours, what they write goes back to the system, and a DC of the system's
// arrives as one of ours.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/device_context.h"
#include "platform/dib_section.h"
#include "platform/window.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace {

namespace p = platform;

// What the procedure does with kWmWindowPosChanging: moves the window 5 pixels right of where it
// was asked to go and keeps it at least 50 wide.
bool g_adjust = false;
std::vector<p::WINDOWPOS> g_changed;
p::COLORREF g_printColor = p::Rgb(0, 0, 0);

p::LRESULT Adjusting(p::HWND hwnd, p::UINT msg, p::WPARAM wParam, p::LPARAM lParam) {
  switch (msg) {
    case p::kWmWindowPosChanging:
      if (g_adjust && !(reinterpret_cast<p::WINDOWPOS*>(lParam)->flags & p::kSwpNoMove)) {
        auto* pos = reinterpret_cast<p::WINDOWPOS*>(lParam);
        pos->x += 5;
        pos->cx = std::max(pos->cx, 50);
      }
      return 0;
    case p::kWmWindowPosChanged:
      g_changed.push_back(*reinterpret_cast<const p::WINDOWPOS*>(lParam));
      break;
    case p::kWmPrintClient: {
      // Drawn through our calls on the DC we are handed.
      const auto hdc = reinterpret_cast<p::HDC>(wParam);
      p::HBRUSH brush = p::CreateSolidBrush(g_printColor);
      p::FillRect(hdc, p::RECT{0, 0, 4, 4}, brush);
      p::DeleteObject(brush);
      return 0;
    }
    default:
      break;
  }
  return p::DefWindowProcW(hwnd, msg, wParam, lParam);
}

class MessageStructures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    p::WNDCLASSEXW cls;
    cls.lpfnWndProc = Adjusting;
    cls.lpszClassName = u"StructuresTest";
    ASSERT_TRUE(p::RegisterClassExW(cls));
  }

  void SetUp() override {
    g_adjust = false;
    g_changed.clear();
    hwnd_ = p::CreateWindowExW(0, u"StructuresTest", u"", p::kWsPopup, 10, 20, 100, 80, nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
  }

  void TearDown() override { p::DestroyWindow(hwnd_); }

  p::HWND hwnd_ = nullptr;
};

TEST_F(MessageStructures, WhatTheProcedureWritesIntoWindowPosChangingIsWhereTheWindowGoes) {
  g_adjust = true;
  ASSERT_TRUE(p::SetWindowPos(hwnd_, nullptr, 30, 40, 20, 60, p::kSwpNoZOrder | p::kSwpNoActivate));
  ::RECT rect;
  ASSERT_TRUE(::GetWindowRect(reinterpret_cast<::HWND>(hwnd_), &rect));
  EXPECT_EQ(rect.left, 35);
  EXPECT_EQ(rect.top, 40);
  EXPECT_EQ(rect.right - rect.left, 50);
  EXPECT_EQ(rect.bottom - rect.top, 60);
  ASSERT_EQ(g_changed.size(), 1u);
  EXPECT_EQ(g_changed[0].hwnd, hwnd_);
  EXPECT_EQ(g_changed[0].x, 35);
  EXPECT_EQ(g_changed[0].cx, 50);
  EXPECT_NE(g_changed[0].flags & p::kSwpNoZOrder, 0u);
}

TEST_F(MessageStructures, AStructureOurCodeSendsArrivesAsSent) {
  // The shadow forwards its owner's kWmWindowPosChanged to other windows of ours.
  p::WINDOWPOS pos{hwnd_, p::kHwndTop, 1, 2, 3, 4, p::kSwpNoActivate};
  p::SendMessageW(hwnd_, p::kWmWindowPosChanged, 0, reinterpret_cast<p::LPARAM>(&pos));
  ASSERT_EQ(g_changed.size(), 1u);
  EXPECT_EQ(g_changed[0].hwnd, hwnd_);
  EXPECT_EQ(g_changed[0].hwndInsertAfter, p::kHwndTop);
  EXPECT_EQ(g_changed[0].x, 1);
  EXPECT_EQ(g_changed[0].y, 2);
  EXPECT_EQ(g_changed[0].cx, 3);
  EXPECT_EQ(g_changed[0].cy, 4);
  EXPECT_EQ(g_changed[0].flags, p::kSwpNoActivate);
}

TEST_F(MessageStructures, ADcOfTheSystemsReachesTheProcedureAsOneOfOurs) {
  // A 32-bit DIB section of the system's own, as PrintWindow or AnimateWindow would hand over.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 8;
  info.bmiHeader.biHeight = -8;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const ::HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  const ::HDC dc = ::CreateCompatibleDC(nullptr);
  const ::HGDIOBJ old = ::SelectObject(dc, bitmap);
  for (const p::COLORREF color : {p::Rgb(255, 0, 0), p::Rgb(0, 128, 255)}) {
    g_printColor = color;
    ::SendMessageW(reinterpret_cast<::HWND>(hwnd_), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    ::GdiFlush();
    const auto* pixels = static_cast<const uint32_t*>(bits);
    const uint32_t rgb =
        (uint32_t{p::RedValue(color)} << 16) | (uint32_t{p::GreenValue(color)} << 8) | p::BlueValue(color);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, rgb);
    EXPECT_EQ(pixels[3 * 8 + 3] & 0xFFFFFF, rgb);
    EXPECT_EQ(pixels[4 * 8 + 4], 0u);  // outside what was filled
  }
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(bitmap);
}

TEST_F(MessageStructures, ADcOfOursThatOurCodeSendsArrivesAsSent) {
  void* bits = nullptr;
  p::HBITMAP bitmap = p::CreateBitmap32(8, 8, &bits);
  ASSERT_NE(bitmap, nullptr);
  p::HDC dc = p::CreateCompatibleDC(nullptr);
  p::SelectObject(dc, bitmap);
  g_printColor = p::Rgb(0, 255, 0);
  p::SendMessageW(hwnd_, p::kWmPrintClient, reinterpret_cast<p::WPARAM>(dc), p::kPrfClient);
  p::GdiFlush();
  const auto* pixels = static_cast<const uint32_t*>(bits);
  EXPECT_EQ(pixels[0], 0xFF00FF00u);  // premultiplied, opaque
  EXPECT_EQ(pixels[4 * 8 + 4], 0u);
  p::DeleteDC(dc);
  p::DeleteObject(bitmap);
}

}  // namespace
