#pragma once
// A 32-bit top-down bitmap with premultiplied alpha. Each pixel is one 0xAARRGGBB value in native
// byte order (bytes blue, green, red, alpha): the layout of a Windows DIB section and of Cairo's
// ARGB32 image surfaces (rows of width x 4 bytes, no padding), so the drawing layer draws on the
// pixels in place. It is the one bitmap of the platform layer: HBITMAP points to it, so a decoded
// skin image is selected into a device context as it is.
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi_handles.h"

namespace platform {

class Bitmap {
 public:
  // The drawing surface's limit on either side.
  static constexpr int kMaxSide = 32767;

  // All pixels zero; none when a side is not positive or too large, or the pixels would not fit in
  // memory sizes.
  static std::unique_ptr<Bitmap> Create(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || width > INT_MAX / 4 / height) {
      return nullptr;
    }
    return std::unique_ptr<Bitmap>(new Bitmap(width, height));
  }

  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return width_ * 4; }  // bytes per row
  uint32_t* pixels() { return pixels_.data(); }
  const uint32_t* pixels() const { return pixels_.data(); }
  uint32_t pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

  // The device context the bitmap is selected into, kept by SelectObject: a bitmap is selected into
  // one at a time, and must not be destroyed while it is.
  HDC selectedInto() const { return selectedInto_; }
  void setSelectedInto(HDC hdc) { selectedInto_ = hdc; }

 private:
  Bitmap(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height)) {}

  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
  HDC selectedInto_ = nullptr;
};

}  // namespace platform
