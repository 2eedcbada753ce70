// Which buffer stands behind a buffered paint on Windows: the theme library's where the system has
// it, the library's own when the lookup is taken away, and both paint alike.
#include <gtest/gtest.h>

#include "platform/buffered_paint.h"
#include "platform/dib_section.h"
#include "platform/win32/uxtheme/buffered_paint_testing.h"

namespace {

using namespace platform;

constexpr uint32_t kBackground = 0xFF808080;
constexpr uint32_t kInk = 0xFFFF0000;

class BufferedPaintSource : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    bitmap_ = CreateBitmap32(32, 32, &bits_);
    ASSERT_NE(bitmap_, nullptr);
    dc_ = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc_, nullptr);
    old_ = SelectObject(dc_, bitmap_);
    ASSERT_NE(old_, nullptr);
    for (int i = 0; i < 32 * 32; ++i) static_cast<uint32_t*>(bits_)[i] = kBackground;
    SetSystemBufferedPaintForTesting(GetParam());
  }
  void TearDown() override {
    SetSystemBufferedPaintForTesting(true);
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  uint32_t At(int x, int y) {
    GdiFlush();
    return static_cast<uint32_t*>(bits_)[y * 32 + x];
  }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HBITMAP old_ = nullptr;
  void* bits_ = nullptr;
};

// Wine, like every Windows since Vista, has the theme library's buffered painting.
TEST_P(BufferedPaintSource, TakesTheSystemsBufferOnlyWhereAllowed) {
  HDC buffer = nullptr;
  HPAINTBUFFER paint = BeginBufferedPaint(dc_, RECT{8, 8, 24, 24}, kBppfErase, &buffer);
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(IsSystemBufferedPaint(paint), GetParam());
  FillPixels(buffer, RECT{10, 12, 11, 13}, kInk);
  ASSERT_TRUE(EndBufferedPaint(paint, true));
  EXPECT_EQ(At(10, 12), kInk);
  EXPECT_EQ(At(11, 12), 0u);
  EXPECT_EQ(At(8, 8), 0u);
  EXPECT_EQ(At(7, 8), kBackground);
  EXPECT_EQ(At(24, 23), kBackground);
}

// Paints begun before the lookup is taken away end as they began.
TEST_P(BufferedPaintSource, APaintEndsAsItBegan) {
  HDC buffer = nullptr;
  HPAINTBUFFER paint = BeginBufferedPaint(dc_, RECT{0, 0, 16, 16}, kBppfErase, &buffer);
  ASSERT_NE(paint, nullptr);
  SetSystemBufferedPaintForTesting(!GetParam());
  EXPECT_EQ(IsSystemBufferedPaint(paint), GetParam());
  FillPixels(buffer, RECT{3, 4, 5, 6}, kInk);
  ASSERT_TRUE(EndBufferedPaint(paint, true));
  EXPECT_EQ(At(3, 4), kInk);
  EXPECT_EQ(At(4, 5), kInk);
  EXPECT_EQ(At(2, 4), 0u);
}

INSTANTIATE_TEST_SUITE_P(SystemOrOwn, BufferedPaintSource, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "System" : "Own"; });

}  // namespace
