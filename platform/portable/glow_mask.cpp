/*
 * Blurs a mask in place, alternating passes along rows and columns, and then brightens it. BoxBlur
 * handles both directions by exchanging the step between pixels and the start of each line, and
 * keeps a running sum, so its cost per pixel does not grow with the radius.
 */
#include "platform/portable/glow_mask.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform {
namespace {

// One pass of a box blur of the given radius over an 8-bit mask, along rows (step 1) or columns.
void BoxBlur(unsigned char* data, int stride, int width, int height, int radius, bool rows) {
  const int lines = rows ? height : width;
  const int length = rows ? width : height;
  const int step = rows ? 1 : stride;
  std::vector<unsigned char> line(static_cast<size_t>(length));
  for (int l = 0; l < lines; ++l) {
    unsigned char* first = data + (rows ? static_cast<ptrdiff_t>(l) * stride : l);
    // The line is copied because the sum still has to subtract values that the output has already
    // overwritten.
    for (int i = 0; i < length; ++i) line[static_cast<size_t>(i)] = first[static_cast<ptrdiff_t>(i) * step];
    int sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < length) ? line[static_cast<size_t>(i)] : 0;
    const int span = 2 * radius + 1;
    for (int i = 0; i < length; ++i) {
      first[static_cast<ptrdiff_t>(i) * step] = static_cast<unsigned char>(sum / span);
      const int out = i - radius;
      const int in = i + radius + 1;
      if (out >= 0) sum -= line[static_cast<size_t>(out)];
      if (in < length) sum += line[static_cast<size_t>(in)];
    }
  }
}

}  // namespace

void SpreadGlow(unsigned char* mask, int stride, int width, int height, int glowSize) {
  // The three passes add up to about the glow size: 12 gives 4 for each pass. Sizes below 3 still
  // blur by 1.
  const int radius = std::max(1, std::min(glowSize, kMaxGlowSize) / 3);
  for (int pass = 0; pass < 3; ++pass) {
    BoxBlur(mask, stride, width, height, radius, true);
    BoxBlur(mask, stride, width, height, radius, false);
  }
  for (int y = 0; y < height; ++y) {
    unsigned char* row = mask + static_cast<ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) row[x] = static_cast<unsigned char>(std::min(255, row[x] * 3));
  }
}

}  // namespace platform
