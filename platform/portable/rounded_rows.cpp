/*
 * Cuts a rounded rectangle into one-pixel rows, sampling each corner ellipse at the row's vertical
 * centre.
 */
#include "platform/portable/rounded_rows.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::vector<RECT> RoundedRows(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ew, int32_t eh) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  std::vector<RECT> rows;
  if (left == right || top == bottom) return rows;
  const int32_t width = Width(RECT{left, top, right, bottom});
  const int32_t height = Height(RECT{left, top, right, bottom});
  ew = std::clamp(ew, 0, width);
  eh = std::clamp(eh, 0, height);
  if (ew < 2 || eh < 2) {
    rows.push_back(RECT{left, top, right, bottom});
    return rows;
  }
  const double a = ew / 2.0;
  const double b = eh / 2.0;
  rows.reserve(static_cast<size_t>(height));
  for (int32_t y = top; y < bottom; ++y) {
    const double centre = y + 0.5;
    double dy = 0;
    // Rows between the corner bands keep dy at 0 and so run the full width.
    if (centre < top + b) {
      dy = top + b - centre;
    } else if (centre > bottom - b) {
      dy = centre - (bottom - b);
    }
    const double t = std::min(1.0, dy / b);
    // For a 4 by 4 circle, a and b are 2: the top row has dy 1.5 and t 0.75, giving 0.68, rounded
    // to an inset of 1.
    const int32_t inset = static_cast<int32_t>(std::lround(a - a * std::sqrt(1.0 - t * t)));
    if (width - 2 * inset <= 0) continue;
    rows.push_back(RECT{left + inset, y, right - inset, y + 1});
  }
  return rows;
}

}  // namespace platform
