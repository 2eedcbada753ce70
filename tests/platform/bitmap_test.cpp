/*
 * Checks which sizes a bitmap can be created with and how its pixels are laid out: refused sizes
 * give a null pointer, accepted ones a zeroed block of 32-bit pixels, row after row.
 */
#include "platform/bitmap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Bitmap;

TEST(Bitmap, SizesWithinTheSurfaceLimitsAndTwoGigabytes) {
  struct Case {
    int width;
    int height;
    bool made;
  } cases[] = {
      {1, 1, true},
      {Bitmap::kMaxSide, 1, true},
      {1, Bitmap::kMaxSide, true},
      {0, 5, false},
      {5, 0, false},
      {-1, 1, false},
      {1, -1, false},
      {Bitmap::kMaxSide + 1, 1, false},
      {1, Bitmap::kMaxSide + 1, false},
      {Bitmap::kMaxSide, 16385, false},  // 4 × 32767 × 16385 bytes pass 2 GiB
  };
  // The side limit alone is not enough. At width 32767, 16384 rows take 2,147,418,112 bytes, still
  // below 2 GiB (2,147,483,648); one row more makes 2,147,549,180.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::unique_ptr<Bitmap> bitmap = Bitmap::Create(c.width, c.height);
    ASSERT_EQ(bitmap != nullptr, c.made);
    if (!bitmap) continue;
    EXPECT_EQ(bitmap->width(), c.width);
    EXPECT_EQ(bitmap->height(), c.height);
    EXPECT_EQ(bitmap->stride(), c.width * 4);
    EXPECT_EQ(bitmap->selectedInto(), nullptr);
  }
}

TEST(Bitmap, PixelsStartTransparentAndLieInRowsWithoutPadding) {
  const std::unique_ptr<Bitmap> bitmap = Bitmap::Create(3, 2);
  ASSERT_NE(bitmap, nullptr);
  uint32_t* pixels = bitmap->pixels();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(pixels[i], 0u) << i;
  // Each pixel gets its own value, so swapped coordinates or padded rows would show: (2, 1) must
  // read back index 5.
  for (int i = 0; i < 6; ++i) pixels[i] = 0xFF000000u + static_cast<uint32_t>(i);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(bitmap->pixel(x, y), 0xFF000000u + static_cast<uint32_t>(y * 3 + x));
  }
  // The pixels stay where they are.
  EXPECT_EQ(bitmap->pixels(), pixels);
  const Bitmap& constant = *bitmap;
  EXPECT_EQ(constant.pixels(), pixels);
}

}  // namespace
