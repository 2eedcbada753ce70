/*
 * Lets drawing code paint into memory and then inspects the pixels. The bitmap is selected into
 * dc_ for drawing, while bits_ points straight at the same pixels. Direct access through at and
 * Fill flushes pending GDI calls first, and the box, count and row queries all read through at, so
 * they see finished drawing as well.
 */
#include "tests/support/surface.h"

#include <algorithm>

#include "platform/dib_section.h"

namespace testsupport {

Surface::Surface(int width, int height, uint32_t fill) : width_(width), height_(height) {
  void* bits = nullptr;
  bitmap_ = platform::CreateBitmap32(width, height, &bits);
  bits_ = static_cast<uint32_t*>(bits);
  dc_ = platform::CreateCompatibleDC(nullptr);
  old_ = platform::SelectObject(dc_, bitmap_);
  Fill(fill);
}

Surface::~Surface() {
  // The old bitmap goes back first, since GDI does not delete a bitmap that is still selected into
  // a device context.
  platform::SelectObject(dc_, old_);
  platform::DeleteDC(dc_);
  platform::DeleteObject(bitmap_);
}

uint32_t Surface::at(int x, int y) const {
  platform::GdiFlush();
  // x and y must lie inside the surface. With a width of 10, pixel (3, 2) is at index 23.
  return bits_[static_cast<size_t>(y) * width_ + x];
}

void Surface::Fill(uint32_t argb) {
  // Drawing still pending would land on the fill.
  platform::GdiFlush();
  std::fill(bits_, bits_ + static_cast<size_t>(width_) * height_, argb);
}

platform::RECT Surface::InkBox(uint32_t argb) const {
  // Starts inside out so that the first differing pixel sets all four sides. One such pixel at (3,
  // 2) gives 3,2,4,3, as right and bottom are exclusive.
  platform::RECT box{width_, height_, 0, 0};
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (at(x, y) == argb) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  return platform::IsRectEmpty(box) ? platform::RECT{} : box;
}

int Surface::CountNot(uint32_t argb) const {
  return Count(platform::RECT{0, 0, width_, height_}, [argb](uint32_t pixel) { return pixel != argb; });
}

int Surface::Count(const platform::RECT& r, const std::function<bool(uint32_t)>& test) const {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) n += test(at(x, y)) ? 1 : 0;
  }
  return n;
}

std::vector<uint32_t> Surface::Row(int y, int x0, int x1) const {
  std::vector<uint32_t> row;
  for (int x = x0; x < x1; ++x) row.push_back(at(x, y));
  return row;
}

std::string Text(const platform::RECT& r) {
  std::string text = std::to_string(r.left);
  for (const int32_t value : {r.top, r.right, r.bottom}) text.append(",").append(std::to_string(value));
  return text;
}

}  // namespace testsupport
