#pragma once
// A 32-bit top-down bitmap with premultiplied alpha, the one bitmap of the platform layer: HBITMAP
// points to it, so a decoded skin image, a DIB section and a window's back buffer are selected into
// a device context and drawn alike. Each pixel is one 0xAARRGGBB value in native byte order (bytes
// blue, green, red, alpha), rows of width × 4 bytes without padding, and the drawing calls work on
// these pixels in place: a write through pixels() is seen by the next drawing call and the other way
// round. The pixels stay where they are for the bitmap's life. Threads may read a bitmap together; a
// change (drawing on it, a write, a selection) needs it to itself. A bitmap is selected into one
// device context at a time and must not be destroyed while it is.
//
// Windows: a DIB section (CreateDIBSection, BITMAPINFOHEADER with 32 bits and negative height) owns
// the pixels, selected with SelectObject, in platform/win32/gdi/bitmap.cpp.
// Linux: the pixels are memory of the bitmap's own that Cairo image surfaces draw on, in
// platform/linux/cairo/bitmap.cpp.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/gdi_handles.h"

namespace platform {

class Bitmap {
 public:
  // The drawing surface's limit on either side.
  static constexpr int kMaxSide = 32767;

  // All pixels zero; null when a side is not positive or larger than kMaxSide, the pixels would pass
  // 2 GiB, or the memory for them cannot be had.
  static std::unique_ptr<Bitmap> Create(int width, int height);
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return width_ * 4; }  // bytes per row
  uint32_t* pixels() { return pixels_; }
  const uint32_t* pixels() const { return pixels_; }
  uint32_t pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

  // The device context the bitmap is selected into, kept by SelectObject.
  HDC selectedInto() const { return selectedInto_; }
  void setSelectedInto(HDC hdc) { selectedInto_ = hdc; }

  // What owns the pixels: the implementation's own, defined by it alone.
  struct Storage;

 private:
  Bitmap(int width, int height, uint32_t* pixels, std::unique_ptr<Storage> storage);

  int width_;
  int height_;
  uint32_t* pixels_;  // owned by storage_; kept here so that pixel access stays one load
  std::unique_ptr<Storage> storage_;
  HDC selectedInto_ = nullptr;
};

}  // namespace platform
