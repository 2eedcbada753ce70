// Buffered painting onto a bitmap's DC: what the buffer starts with, what reaches the target on the
// end and where.
#include "platform/buffered_paint.h"

#include <gtest/gtest.h>

#include "platform/dib_section.h"

namespace {

using namespace platform;

constexpr uint32_t kBackground = 0xFF112233;
constexpr uint32_t kInk = 0xFF00C040;
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// The target: a bitmap of kBackground pixels in its own DC.
class BufferedPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap_ = CreateBitmap32(kWidth, kHeight, &bits_);
    ASSERT_NE(bitmap_, nullptr);
    dc_ = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc_, nullptr);
    old_ = SelectObject(dc_, bitmap_);
    ASSERT_NE(old_, nullptr);
    for (int i = 0; i < kWidth * kHeight; ++i) static_cast<uint32_t*>(bits_)[i] = kBackground;
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  uint32_t At(int x, int y) {
    GdiFlush();
    return static_cast<uint32_t*>(bits_)[y * kWidth + x];
  }
  // Pixels of the target in `area` (device coordinates) that are not `expected`.
  int CountNot(const RECT& area, uint32_t expected) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) n += At(x, y) != expected;
    }
    return n;
  }
  // Pixels of the target outside `area` that lost the background.
  int CountChangedOutside(const RECT& area) {
    int n = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (!PtInRect(area, POINT{x, y})) n += At(x, y) != kBackground;
      }
    }
    return n;
  }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HBITMAP old_ = nullptr;
  void* bits_ = nullptr;
};

TEST_F(BufferedPaintTest, ErasedBufferReachesOnlyTheRectangleOnUpdate) {
  const RECT rect{10, 5, 30, 25};
  HDC buffer = nullptr;
  HPAINTBUFFER paint = BeginBufferedPaint(dc_, rect, kBppfErase, &buffer);
  ASSERT_NE(paint, nullptr);
  ASSERT_NE(buffer, nullptr);
  ASSERT_TRUE(EndBufferedPaint(paint, true));
  EXPECT_EQ(CountNot(rect, 0), 0);
  EXPECT_EQ(CountChangedOutside(rect), 0);
}

// A buffer that the thread had before, of the same size, starts erased again: nothing of an
// earlier paint shows through, whether that one reached its target or not.
TEST_F(BufferedPaintTest, ALaterPaintOfTheSameSizeStartsErasedAgain) {
  const RECT rect{4, 4, 36, 28};
  for (bool update : {true, false}) {
    SCOPED_TRACE(update ? "after an update" : "after a paint left out");
    HDC buffer = nullptr;
    HPAINTBUFFER paint = BeginBufferedPaint(dc_, rect, kBppfErase, &buffer);
    ASSERT_NE(paint, nullptr);
    FillPixels(buffer, rect, kInk);
    ASSERT_TRUE(EndBufferedPaint(paint, update));
    paint = BeginBufferedPaint(dc_, rect, kBppfErase, &buffer);
    ASSERT_NE(paint, nullptr);
    ASSERT_TRUE(EndBufferedPaint(paint, true));
    EXPECT_EQ(CountNot(rect, 0), 0);
    EXPECT_EQ(CountChangedOutside(rect), 0);
  }
}

TEST_F(BufferedPaintTest, NothingReachesTheTargetWithoutUpdate) {
  HDC buffer = nullptr;
  HPAINTBUFFER paint = BeginBufferedPaint(dc_, RECT{0, 0, kWidth, kHeight}, kBppfErase, &buffer);
  ASSERT_NE(paint, nullptr);
  FillPixels(buffer, RECT{0, 0, kWidth, kHeight}, kInk);
  EXPECT_TRUE(EndBufferedPaint(paint, false));
  EXPECT_EQ(CountNot(RECT{0, 0, kWidth, kHeight}, kBackground), 0);
}

// The buffer speaks the target's logical coordinates, and its first pixel is the rectangle's
// top-left, wherever the target's origins put the rectangle.
TEST_F(BufferedPaintTest, DrawingLandsWhereTheTargetWouldDrawIt) {
  struct Case {
    POINT windowOrigin;
    RECT rect;    // logical
    RECT device;  // where rect is on the target's bitmap
  };
  const Case cases[] = {
      {{0, 0}, {0, 0, 8, 6}, {0, 0, 8, 6}},
      {{0, 0}, {17, 9, 41, 40}, {17, 9, 41, 40}},
      {{100, 50}, {120, 60, 130, 75}, {20, 10, 30, 25}},
      {{-5, -7}, {-5, -7, 20, 3}, {0, 0, 25, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rect " << c.rect.left << "," << c.rect.top);
    for (int i = 0; i < kWidth * kHeight; ++i) static_cast<uint32_t*>(bits_)[i] = kBackground;
    ASSERT_TRUE(SetWindowOrgEx(dc_, c.windowOrigin.x, c.windowOrigin.y, nullptr));
    HDC buffer = nullptr;
    HPAINTBUFFER paint = BeginBufferedPaint(dc_, c.rect, kBppfErase, &buffer);
    ASSERT_NE(paint, nullptr);
    // One pixel at the rectangle's top-left and one at its bottom-right corner.
    FillPixels(buffer, RECT{c.rect.left, c.rect.top, c.rect.left + 1, c.rect.top + 1}, kInk);
    FillPixels(buffer, RECT{c.rect.right - 1, c.rect.bottom - 1, c.rect.right, c.rect.bottom}, kInk);
    GdiFlush();
    const HBITMAP pixels = GetCurrentBitmap(buffer);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->pixel(0, 0), kInk);
    EXPECT_EQ(pixels->pixel(1, 0), 0u);
    ASSERT_TRUE(EndBufferedPaint(paint, true));
    const RECT& d = c.device;
    EXPECT_EQ(At(d.left, d.top), kInk);
    EXPECT_EQ(At(d.right - 1, d.bottom - 1), kInk);
    EXPECT_EQ(CountNot(d, 0), 2);
    EXPECT_EQ(CountChangedOutside(d), 0);
  }
  SetWindowOrgEx(dc_, 0, 0, nullptr);
}

// Brushes, pens and the pixel calls all work on the buffer, opaque where they draw.
TEST_F(BufferedPaintTest, GdiDrawingOnTheBufferIsOpaque) {
  const RECT rect{4, 4, 44, 36};
  HDC buffer = nullptr;
  HPAINTBUFFER paint = BeginBufferedPaint(dc_, rect, kBppfErase, &buffer);
  ASSERT_NE(paint, nullptr);
  HBRUSH brush = CreateSolidBrush(Rgb(0x20, 0x40, 0xF0));
  ASSERT_NE(brush, nullptr);
  EXPECT_NE(FillRect(buffer, RECT{10, 10, 20, 30}, brush), 0);
  ASSERT_TRUE(EndBufferedPaint(paint, true));
  DeleteObject(brush);
  EXPECT_EQ(CountNot(RECT{10, 10, 20, 30}, 0xFF2040F0), 0);
  EXPECT_EQ(At(9, 10), 0u);
  EXPECT_EQ(At(20, 29), 0u);
}

// The copy back obeys the target's clip.
TEST_F(BufferedPaintTest, UpdateStaysInsideTheTargetsClip) {
  HRGN clip = CreateRectRgn(20, 10, 40, 30);
  ASSERT_NE(clip, nullptr);
  ASSERT_NE(SelectClipRgn(dc_, clip), 0);
  DeleteObject(clip);
  HDC buffer = nullptr;
  HPAINTBUFFER paint = BeginBufferedPaint(dc_, RECT{0, 0, kWidth, kHeight}, kBppfErase, &buffer);
  ASSERT_NE(paint, nullptr);
  FillPixels(buffer, RECT{0, 0, kWidth, kHeight}, kInk);
  ASSERT_TRUE(EndBufferedPaint(paint, true));
  EXPECT_EQ(CountNot(RECT{20, 10, 40, 30}, kInk), 0);
  EXPECT_EQ(CountChangedOutside(RECT{20, 10, 40, 30}), 0);
}

TEST_F(BufferedPaintTest, NoPaintWithoutTargetOrArea) {
  HDC buffer = dc_;
  EXPECT_EQ(BeginBufferedPaint(nullptr, RECT{0, 0, 4, 4}, kBppfErase, &buffer), nullptr);
  EXPECT_EQ(buffer, nullptr);
  for (const RECT& empty : {RECT{5, 5, 5, 9}, RECT{5, 5, 9, 5}, RECT{9, 9, 5, 5}}) {
    buffer = dc_;
    EXPECT_EQ(BeginBufferedPaint(dc_, empty, kBppfErase, &buffer), nullptr);
    EXPECT_EQ(buffer, nullptr);
  }
  EXPECT_FALSE(EndBufferedPaint(nullptr, true));
}

}  // namespace
