// Lazy layout and painting of a window's tree: the first paint's notifications, update rectangles,
// the layered path for a transparent background, opacity and the window region.
#include <gtest/gtest.h>

#include "platform/device_context.h"
#include "platform/dib_section.h"
#include "platform/linux/window_system/headless/offscreen.h"
#include "platform/message_queue.h"
#include "tests/ui_window/window_harness.h"
#include "ui/core/control.h"

namespace {

using namespace norui;
using platform::RECT;
using wintest::MarkupWindow;

namespace offscreen = platform::offscreen;
using platform::LRESULT;

// The left control takes columns 0 to 49 in red and the right one the remaining 150 columns, 50 to
// 199, in green. The pixel checks below rely on this split.
constexpr char16_t kColours[] =
    u"<Window size=\"200,100\">"
    u"<HorizontalLayout name=\"root\" bkcolor=\"#ff0000ff\">"
    u"<Control name=\"left\" width=\"50\" bkcolor=\"#ffff0000\" />"
    u"<Control name=\"right\" bkcolor=\"#ff00ff00\" />"
    u"</HorizontalLayout></Window>";

// Records the update rectangle each kWmPaint starts with.
struct PaintWatch : IUIMessageFilter {
  LRESULT MessageHandler(platform::UINT msg, platform::WPARAM, platform::LPARAM, bool&) override {
    if (msg == platform::kWmPaint) {
      RECT r;
      // Read in the filter, before the window handles the message, because painting validates the
      // region and would leave nothing to read. The bool argument stays untouched, so the window
      // still paints.
      platform::GetUpdateRect(hwnd, &r, false);
      updates.push_back(r);
    }
    return 0;
  }
  platform::HWND hwnd = nullptr;
  std::vector<RECT> updates;
};


TEST(WindowPaint, TheFirstPaintLaysOutThenInitialisesThenShows) {
  MarkupWindow window(kColours);
  window.CreateHidden();
  EXPECT_TRUE(window.seen.empty());  // nothing is laid out before the first paint
  window.ShowAndPaint();
  const std::vector<std::u16string> expected{u"windowinit", u"windowsized", u"windowshow"};
  EXPECT_EQ(window.Types(), expected);
  // All three notifications name the root control as their sender.
  for (const auto& n : window.seen) EXPECT_EQ(n.sender, window.GetPaintManager().GetRoot());
  EXPECT_EQ(offscreen::PresentedPixel(window.GetHWND(), 10, 10), 0xFFFF0000u);
  EXPECT_EQ(offscreen::PresentedPixel(window.GetHWND(), 100, 10), 0xFF00FF00u);

  // A later layout sends "windowsized" only.
  window.seen.clear();
  // Widening the left control from 50 to 100 moves column 90 from the green control to the red
  // one, so the pixel check proves both the new layout and its repaint.
  window.GetPaintManager().FindControl(u"left")->SetFixedWidth(100);
  wintest::Pump();
  const std::vector<std::u16string> later{u"windowsized"};
  EXPECT_EQ(window.Types(), later);
  EXPECT_EQ(offscreen::PresentedPixel(window.GetHWND(), 90, 10), 0xFFFF0000u);
}

TEST(WindowPaint, AChangeRepaintsOnlyItsControl) {
  MarkupWindow window(kColours);
  window.CreateHidden();
  PaintWatch watch;
  watch.hwnd = window.GetHWND();
  // Added before the window is shown, so that the first paint is recorded too.
  window.GetPaintManager().AddMessageFilter(&watch);
  window.ShowAndPaint();
  ASSERT_FALSE(watch.updates.empty());
  EXPECT_EQ(wintest::Text(watch.updates.front()), "0,0,200,100");

  // Drops the records of the first paint, so the count of one below belongs to the colour change
  // alone.
  watch.updates.clear();
  window.GetPaintManager().FindControl(u"right")->SetBkColor(0xFF123456);
  wintest::Pump();
  ASSERT_EQ(watch.updates.size(), 1u);
  // The right control's own rectangle: it starts at column 50 and reaches the window's right and
  // bottom edges.
  EXPECT_EQ(wintest::Text(watch.updates.front()), "50,0,200,100");
  EXPECT_EQ(offscreen::PresentedPixel(window.GetHWND(), 150, 50), 0xFF123456u);
  EXPECT_EQ(offscreen::PresentedPixel(window.GetHWND(), 10, 50), 0xFFFF0000u);
  // The watch is declared after the window and so is destroyed before it; without this call the
  // paint manager would keep a pointer to a dead filter while the window closes.
  window.GetPaintManager().RemoveMessageFilter(&watch);
}

TEST(WindowPaint, ABackgroundTransparentWindowShowsPerPixelAlpha) {
  MarkupWindow window(
      u"<Window size=\"100,100\" bktrans=\"true\">"
      u"<Container name=\"root\"><Control float=\"true\" pos=\"10,10,50,50\" bkcolor=\"#80ff0000\" /></Container>"
      u"</Window>");
  const platform::HWND hwnd = window.CreateHidden();
  window.ShowAndPaint();
  EXPECT_NE(platform::GetWindowLongPtrW(hwnd, platform::kGwlExStyle) & platform::kWsExLayered, 0);
  const offscreen::Frame frame = offscreen::PresentedFrame(hwnd);
  EXPECT_TRUE(frame.perPixelAlpha);
  EXPECT_EQ(offscreen::PresentedPixel(hwnd, 80, 80) >> 24, 0u);  // nothing painted: transparent
  // The control covers 10,10 to 50,50, so this point keeps the alpha 0x80 of its colour, while
  // 80,80 above lies outside it.
  EXPECT_EQ(offscreen::PresentedPixel(hwnd, 20, 20) >> 24, 0x80u);

  // The window's opacity scales every pixel.
  window.GetPaintManager().SetTransparent(128);
  // 0x80 is 128, and 128 * 128 / 255 is 64 in integer arithmetic; the tolerance of 1 allows for
  // another rounding. Nothing is pumped after SetTransparent, so the new opacity has to show
  // without waiting for a posted paint.
  EXPECT_NEAR(static_cast<int>(offscreen::PresentedPixel(hwnd, 20, 20) >> 24), 0x80 * 128 / 255, 1);
}

TEST(WindowPaint, OpacityIsClampedAndLayersAnOpaqueWindowOnlyBelow255) {
  MarkupWindow window(kColours);
  const platform::HWND hwnd = window.CreateHidden();
  window.ShowAndPaint();
  CUIPaintManager& pm = window.GetPaintManager();
  const auto layered = [&] { return (platform::GetWindowLongPtrW(hwnd, platform::kGwlExStyle) & platform::kWsExLayered) != 0; };
  // The order matters: 300 follows 128 and 255 follows 0, so both opaque cases also prove that the
  // layered style is taken off again. Out-of-range values are stored as the nearest limit, 300 as
  // 255 and -5 as 0.
  struct Case {
    int asked, stored;
    bool layered;
  } cases[] = {{128, 128, true}, {300, 255, false}, {-5, 0, true}, {255, 255, false}};
  for (const Case& c : cases) {
    pm.SetTransparent(c.asked);
    EXPECT_EQ(pm.GetTransparent(), c.stored) << c.asked;
    EXPECT_EQ(layered(), c.layered) << c.asked;
    EXPECT_EQ(offscreen::Opacity(hwnd), c.stored) << c.asked;
  }
}

TEST(WindowPaint, RoundCornersShapeTheWindowUnlessItIsMaximised) {
  MarkupWindow window(
      u"<Window size=\"100,60\" roundcorner=\"20,20\"><Container name=\"root\" bkcolor=\"#ff00ff00\" /></Window>");
  const platform::HWND hwnd = window.CreateHidden();
  window.ShowAndPaint();
  EXPECT_EQ(offscreen::PresentedPixel(hwnd, 0, 0), 0u);  // cut off by the rounded corner
  EXPECT_EQ(offscreen::PresentedPixel(hwnd, 50, 30), 0xFF00FF00u);
  // The same corner pixel is read before and after maximising, so its change from 0 to the root's
  // green shows that the rounded shape no longer applies.
  platform::ShowWindow(hwnd, platform::kSwMaximize);
  wintest::Pump();
  EXPECT_EQ(offscreen::PresentedPixel(hwnd, 0, 0), 0xFF00FF00u);
}

// Printing the client area into a DC larger than it, straight or (under glass or blur) through a
// buffer: the tree lands at the DC's origin and nothing beyond the client area changes.
TEST(WindowPaint, PrintClientPaintsTheTreeIntoTheGivenDC) {
  enum class Look { kPlain, kAero, kBlur };
  for (const Look look : {Look::kPlain, Look::kAero, Look::kBlur}) {
    SCOPED_TRACE(static_cast<int>(look));
    MarkupWindow window(kColours);
    window.CreateHidden();
    window.ShowAndPaint();
    // Both setters are called in each pass, with at most one of them true, so the three looks stay
    // separate.
    window.GetPaintManager().SetAero(look == Look::kAero);
    window.GetPaintManager().SetBlur(look == Look::kBlur);
    // The bitmap is 20 pixels wider and higher than the 200 by 100 client area, which leaves a
    // margin where stray drawing would show.
    constexpr int kWidth = 220;
    constexpr int kHeight = 120;
    // A colour that the markup does not use, so an untouched pixel can be told from a painted one.
    constexpr uint32_t kMarker = 0xFF0A0B0C;
    void* bits = nullptr;
    platform::HBITMAP bitmap = platform::CreateBitmap32(kWidth, kHeight, &bits);
    ASSERT_NE(bitmap, nullptr);
    platform::HDC dc = platform::CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    platform::HBITMAP old = platform::SelectObject(dc, bitmap);
    ASSERT_NE(old, nullptr);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = kMarker;
    platform::SendMessageW(window.GetHWND(), platform::kWmPrintClient, reinterpret_cast<platform::WPARAM>(dc),
                           platform::kPrfClient);
    // GDI may batch its drawing, so it is flushed before the bitmap's memory is read directly.
    platform::GdiFlush();
    // Rows follow each other from the top without padding: the pixel at 49,99 is element 99 * 220
    // + 49 = 21829. The checks sit on the edges, with 49 and 50 on either side of the split and
    // 199,99 the last client pixel.
    const auto at = [&](int x, int y) { return pixels[y * kWidth + x]; };
    EXPECT_EQ(at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(at(49, 99), 0xFFFF0000u);
    EXPECT_EQ(at(50, 0), 0xFF00FF00u);
    EXPECT_EQ(at(199, 99), 0xFF00FF00u);
    EXPECT_EQ(at(200, 50), kMarker);
    EXPECT_EQ(at(100, 100), kMarker);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    platform::SelectObject(dc, old);
    platform::DeleteDC(dc);
    platform::DeleteObject(bitmap);
  }
}

}  // namespace
