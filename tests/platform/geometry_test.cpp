// Rectangle arithmetic at the ends of the coordinate range.
#include "platform/geometry.h"

#include <gtest/gtest.h>

namespace {

using platform::RECT;

TEST(Geometry, WidthAndHeightAreHeldAtTheEndsOfTheRange) {
  struct Case {
    RECT rect;
    int32_t width;
    int32_t height;
  };
  // Sizes that don't fit 32 bits are held at the nearest end instead of wrapping. From -2147483646
  // to 2 is 2147483648, one more than INT32_MAX, so INT32_MAX is expected; from -1 to INT32_MAX -
  // 1 is exactly INT32_MAX and fits. An inverted rectangle keeps its negative size, down to
  // INT32_MIN.
  const Case cases[] = {
      {{2, 3, 30, 29}, 28, 26},
      {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, INT32_MAX, INT32_MAX},
      {{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}, INT32_MIN, INT32_MIN},
      {{-2147483646, 0, 2, 1}, INT32_MAX, 1},  // the render-image fuzz target's dest
      {{0, -1, INT32_MAX, INT32_MAX}, INT32_MAX, INT32_MAX},
      {{-1, 0, INT32_MAX - 1, 0}, INT32_MAX, 0},
      {{1, INT32_MAX, 0, INT32_MIN + 1}, -1, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rect.left) + "," + std::to_string(c.rect.top) + "," + std::to_string(c.rect.right) +
                 "," + std::to_string(c.rect.bottom));
    EXPECT_EQ(platform::Width(c.rect), c.width);
    EXPECT_EQ(platform::Height(c.rect), c.height);
  }
}

}  // namespace
