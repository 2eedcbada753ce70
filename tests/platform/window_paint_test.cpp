// Painting of windows as every platform answers: update regions and the one kWmPaint they ask for,
// BeginPaint's record and erasing, window shapes and layered windows' content.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/device_context.h"
#include "platform/dib_section.h"
#include "platform/region.h"
#include "platform/window.h"
#include "tests/platform/window_test_support.h"

namespace {

using namespace platform;

using windowtests::kOffscreen;
using windowtests::Pump;

// What BeginPaint reported for one kWmPaint, copied out because the PAINTSTRUCT is gone when the
// procedure returns.
struct Painted {
  HWND hwnd;
  RECT rcPaint;
  bool fErase;
};

std::vector<UINT> g_messages;
std::vector<Painted> g_paints;

// Logs all messages and answers kWmPaint itself. BeginPaint takes the update region away while
// reporting it, so a handled paint isn't asked for again. The expectations in here count for the
// test that is running at the time.
LRESULT Paint(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  g_messages.push_back(msg);
  if (msg != kWmPaint) return DefWindowProcW(hwnd, msg, wParam, lParam);
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  EXPECT_NE(hdc, nullptr);
  EXPECT_EQ(hdc, ps.hdc);
  g_paints.push_back(Painted{hwnd, ps.rcPaint, ps.fErase});
  // The brush belongs to this procedure, which has to delete it after the fill or one would be
  // left over per paint.
  HBRUSH brush = CreateSolidBrush(Rgb(0, 0, 255));
  FillRect(hdc, ps.rcPaint, brush);
  DeleteObject(brush);
  EXPECT_TRUE(EndPaint(hwnd, &ps));
  return 0;
}

size_t Count(UINT kind) { return static_cast<size_t>(std::count(g_messages.begin(), g_messages.end(), kind)); }

// Right and bottom lie outside the rectangle, so equal edges such as {0, 0, 0, 0} already mean
// empty.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The paints that had something to paint: a kWmPaint that the first invalidation posted may still
// come after everything was validated, and then has nothing.
std::vector<Painted> WithContent() {
  std::vector<Painted> out;
  for (const Painted& p : g_paints) {
    if (!IsEmpty(p.rcPaint)) out.push_back(p);
  }
  return out;
}

class WindowPaint : public ::testing::Test {
 protected:
  // Registers two classes from one record. The brush is set between the two calls, so
  // ContractPaint has none and ContractPaintBrushed has the white one; the erasing test depends on
  // that difference and on this order.
  static void SetUpTestSuite() {
    ASSERT_TRUE(kOffscreen);
    WNDCLASSEXW cls;
    cls.lpfnWndProc = Paint;
    cls.lpszClassName = u"ContractPaint";
    RegisterClassExW(cls);
    cls.hbrBackground = StockBrush(kWhiteBrush);
    cls.lpszClassName = u"ContractPaintBrushed";
    RegisterClassExW(cls);
  }

  // The window must be shown, as a hidden one gets no paint. Its first paint is pumped and
  // forgotten, so the tests count from zero.
  void SetUp() override {
    hwnd_ = CreateWindowExW(0, u"ContractPaint", u"", kWsPopup, 100, 50, 200, 120, nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
    ShowWindow(hwnd_, kSwShow);
    Pump();  // the first full paint
    g_messages.clear();
    g_paints.clear();
  }

  void TearDown() override {
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    Pump();
  }

  HWND hwnd_ = nullptr;
};

TEST_F(WindowPaint, InvalidationGivesOnePaintWithTheUnionAsUpdateRectangle) {
  // With no rectangle to fill, the call just answers whether something waits to be painted. After
  // the paint in SetUp nothing does.
  EXPECT_FALSE(GetUpdateRect(hwnd_, nullptr, false));
  RECT a{10, 10, 20, 20};
  RECT b{30, 5, 40, 15};
  ASSERT_TRUE(InvalidateRect(hwnd_, &a, false));
  ASSERT_TRUE(InvalidateRect(hwnd_, &b, false));
  RECT update;
  ASSERT_TRUE(GetUpdateRect(hwnd_, &update, false));
  // The smallest rectangle around both: left 10 from a, top 5 from b, right 40 from b, bottom 20
  // from a.
  EXPECT_EQ(update, (RECT{10, 5, 40, 20}));
  // Outside the client area nothing is added.
  RECT outside{500, 500, 600, 600};
  // The client area is 200 by 120, so a rectangle starting at 500 is cut away completely and the
  // update rectangle stays as it was.
  InvalidateRect(hwnd_, &outside, false);
  Pump();
  ASSERT_EQ(g_paints.size(), 1u);
  EXPECT_EQ(g_paints[0].rcPaint, (RECT{10, 5, 40, 20}));
  EXPECT_FALSE(GetUpdateRect(hwnd_, &update, false));
  // The rectangle is emptied as well when nothing waits, so the old values don't remain in it.
  EXPECT_EQ(update, RECT{});
  // Everything, when no rectangle is given.
  InvalidateRect(hwnd_, nullptr, false);
  Pump();
  ASSERT_EQ(g_paints.size(), 2u);
  // Client coordinates: the area starts at 0,0 although the window stands at 100,50 on the screen.
  EXPECT_EQ(g_paints[1].rcPaint, (RECT{0, 0, 200, 120}));
}

TEST_F(WindowPaint, TheUpdateRegionHasItsKindAndValidatingTakesFromIt) {
  // GetUpdateRgn fills a region that exists already, so an empty one is made to receive the
  // copies.
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(hwnd_, copy, false), kNullRegion);
  RECT a{10, 10, 20, 20};
  InvalidateRect(hwnd_, &a, false);
  EXPECT_EQ(GetUpdateRgn(hwnd_, copy, false), kSimpleRegion);
  RECT b{50, 50, 60, 60};
  InvalidateRect(hwnd_, &b, false);
  // Two squares that don't touch can't be one rectangle, which makes the region complex.
  EXPECT_EQ(GetUpdateRgn(hwnd_, copy, false), kComplexRegion);
  RECT box;
  EXPECT_EQ(GetRgnBox(copy, &box), kComplexRegion);
  // The box encloses both squares, including the space between them that isn't part of the region.
  EXPECT_EQ(box, (RECT{10, 10, 60, 60}));
  // Taking a away leaves b alone, and a single rectangle is a simple region again.
  ASSERT_TRUE(ValidateRect(hwnd_, &a));
  EXPECT_EQ(GetUpdateRgn(hwnd_, copy, false), kSimpleRegion);
  GetUpdateRect(hwnd_, &box, false);
  EXPECT_EQ(box, b);
  // A region invalidates what it covers.
  HRGN region = CreateRectRgn(0, 0, 5, 5);
  ASSERT_TRUE(InvalidateRgn(hwnd_, region, false));
  GetUpdateRect(hwnd_, &box, false);
  // The box now runs from the new region's corner at 0,0 to the far corner of b at 60,60.
  EXPECT_EQ(box, (RECT{0, 0, 60, 60}));
  ASSERT_TRUE(ValidateRect(hwnd_, nullptr));
  EXPECT_FALSE(GetUpdateRect(hwnd_, nullptr, false));
  Pump();
  // Looks at paints with content and not at g_paints, since a kWmPaint posted earlier may still
  // arrive empty.
  EXPECT_TRUE(WithContent().empty());
  // InvalidateRgn leaves the region with the caller, unlike SetWindowRgn, so it is deleted here.
  DeleteObject(region);
  DeleteObject(copy);
}

TEST_F(WindowPaint, UpdateWindowPaintsAtOnceAndAHiddenWindowWaitsUntilShown) {
  RECT a{0, 0, 10, 10};
  InvalidateRect(hwnd_, &a, false);
  // Calls the procedure directly when something is invalid, without waiting for the message loop.
  ASSERT_TRUE(UpdateWindow(hwnd_));
  ASSERT_EQ(g_paints.size(), 1u);  // before any message was taken
  EXPECT_EQ(g_paints[0].rcPaint, a);
  EXPECT_TRUE(UpdateWindow(hwnd_));
  EXPECT_EQ(g_paints.size(), 1u);  // nothing waited
  Pump();
  EXPECT_EQ(WithContent().size(), 1u);

  ShowWindow(hwnd_, kSwHide);
  InvalidateRect(hwnd_, nullptr, false);
  Pump();
  // Still the one paint from above: the invalidated hidden window was given nothing to paint.
  EXPECT_EQ(WithContent().size(), 1u);
  ShowWindow(hwnd_, kSwShowNa);
  Pump();
  ASSERT_EQ(WithContent().size(), 2u);
  EXPECT_EQ(WithContent()[1].rcPaint, (RECT{0, 0, 200, 120}));
}

TEST_F(WindowPaint, TheClassBrushErasesAndBeginPaintSaysWhetherItDid) {
  const HWND brushed =
      CreateWindowExW(0, u"ContractPaintBrushed", u"", kWsPopup | kWsVisible, 0, 0, 30, 30, nullptr, nullptr);
  ASSERT_NE(brushed, nullptr);
  Pump();
  // The new window is visible from the start, so its first paint was pumped and must be dropped
  // before counting.
  g_paints.clear();
  g_messages.clear();
  // The order of this list decides which paint is which below: index 0 is the window without a
  // brush, index 1 the brushed one.
  for (const HWND hwnd : {hwnd_, brushed}) {
    InvalidateRect(hwnd, nullptr, true);
    UpdateWindow(hwnd);
  }
  ASSERT_EQ(g_paints.size(), 2u);
  EXPECT_EQ(Count(kWmEraseBkgnd), 2u);
  EXPECT_TRUE(g_paints[0].fErase);   // no brush: the background waits for the procedure
  EXPECT_FALSE(g_paints[1].fErase);  // erased with the class brush
  // Without the erase flag nothing is erased.
  g_paints.clear();
  g_messages.clear();
  InvalidateRect(brushed, nullptr, false);
  UpdateWindow(brushed);
  ASSERT_EQ(g_paints.size(), 1u);
  EXPECT_FALSE(g_paints[0].fErase);
  EXPECT_EQ(Count(kWmEraseBkgnd), 0u);
  DestroyWindow(brushed);
}

TEST_F(WindowPaint, AShapeIsTheWindowsOwnUntilItIsTakenAway) {
  // Receives a copy of the window's shape. The answer kError means that the window has no shape of
  // its own.
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(hwnd_, copy), kError);
  // The window takes over the region it is given: the caller no longer deletes it.
  ASSERT_NE(SetWindowRgn(hwnd_, CreateRoundRectRgn(0, 0, 200, 120, 40, 40), true), 0);
  EXPECT_EQ(GetWindowRgn(hwnd_, copy), kComplexRegion);
  // The corners are quarter circles of radius 20. Point 1,1 is about 27 away from the centre at
  // 20,20 and so cut off, while 100,1 lies on the straight part of the top edge.
  EXPECT_FALSE(PtInRegion(copy, 1, 1));
  EXPECT_TRUE(PtInRegion(copy, 100, 60));
  EXPECT_TRUE(PtInRegion(copy, 100, 1));
  RECT box;
  // The new shape replaces the rounded one. This region too belongs to the window after the call.
  ASSERT_NE(SetWindowRgn(hwnd_, CreateRectRgn(10, 10, 50, 50), false), 0);
  EXPECT_EQ(GetWindowRgn(hwnd_, copy), kSimpleRegion);
  GetRgnBox(copy, &box);
  EXPECT_EQ(box, (RECT{10, 10, 50, 50}));
  ASSERT_NE(SetWindowRgn(hwnd_, nullptr, true), 0);
  EXPECT_EQ(GetWindowRgn(hwnd_, copy), kError);
  DeleteObject(copy);
}

TEST_F(WindowPaint, OnlyALayeredWindowTakesContentAndItsPlaceComesWithIt) {
  void* bits = nullptr;
  // The 4 by 2 bitmap, selected into a memory context, is the content that the window is to take.
  HBITMAP bitmap = CreateBitmap32(4, 2, &bits);
  ASSERT_NE(bitmap, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bitmap);
  BLENDFUNCTION blend{kAcSrcOver, 0, 255, kAcSrcAlpha};
  POINT origin{0, 0};
  POINT position{30, 40};
  SIZE size{4, 2};
  // hwnd_ was made without kWsExLayered, so both ways of setting layered content or opacity are
  // refused.
  EXPECT_FALSE(UpdateLayeredWindow(hwnd_, nullptr, &position, &size, dc, &origin, 0, &blend, kUlwAlpha));
  EXPECT_FALSE(SetLayeredWindowAttributes(hwnd_, 0, 200, kLwaAlpha));

  const HWND layered =
      CreateWindowExW(kWsExLayered, u"ContractPaint", u"", kWsPopup | kWsVisible, 0, 0, 10, 10, nullptr, nullptr);
  ASSERT_NE(layered, nullptr);
  ASSERT_TRUE(UpdateLayeredWindow(layered, nullptr, &position, &size, dc, &origin, 0, &blend, kUlwAlpha));
  RECT rect;
  GetWindowRect(layered, &rect);
  // Place and size come from the update, 30 + 4 = 34 and 40 + 2 = 42, and replace the 10 by 10 at
  // 0,0 from creation.
  EXPECT_EQ(rect, (RECT{30, 40, 34, 42}));
  EXPECT_TRUE(SetLayeredWindowAttributes(layered, 0, 200, kLwaAlpha));
  // Setting the style off makes an ordinary window of it again.
  SetWindowLongPtrW(layered, kGwlExStyle, 0);
  EXPECT_FALSE(UpdateLayeredWindow(layered, nullptr, nullptr, nullptr, dc, &origin, 0, &blend, kUlwAlpha));
  DestroyWindow(layered);
  // The context goes first, because the bitmap is still selected into it and a selected bitmap
  // can't be deleted properly.
  DeleteDC(dc);
  DeleteObject(bitmap);
}

}  // namespace
