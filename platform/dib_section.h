#pragma once
// 32-bit device-independent bitmaps: premultiplied blue, green, red, alpha bytes per pixel, rows
// stored top-down, 4 × width bytes per row. This is both the layout of a top-down 32-bit DIB
// section and the pixel layout the drawing surface draws in, so code may read and write the bits
// directly. A DIB section is a platform::Bitmap (platform/bitmap.h), the type the skin's images are
// decoded into, so either kind is selected and drawn alike.
//
// Windows: platform::Bitmap is a DIB section of GDI's (CreateDIBSection, BI_RGB, 32 bits).
// Linux: platform::Bitmap is memory that Cairo draws on in place.
// Both: platform/portable/dib_section.cpp, on the platform's Bitmap::Create.
#include <cstdint>

#include "platform/bitmap.h"
#include "platform/gdi_handles.h"

namespace platform {

inline constexpr uint32_t kBiRgb = 0;
inline constexpr uint32_t kDibRgbColors = 0;

struct BITMAPINFOHEADER {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  int32_t biHeight = 0;  // negative: top-down rows
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 32;
  uint32_t biCompression = kBiRgb;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
};

struct BITMAP {
  int32_t bmType = 0;
  int32_t bmWidth = 0;
  int32_t bmHeight = 0;
  int32_t bmWidthBytes = 0;
  uint16_t bmPlanes = 1;
  uint16_t bmBitsPixel = 32;
  void* bmBits = nullptr;
};

// Only 32-bit kBiRgb bitmaps are made. A positive height asks for bottom-up rows, which Windows
// gives and Linux does not: code that indexes rows itself asks for top-down rows (a negative
// height). The bits start zeroed (fully transparent black). The device context may be null.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, uint32_t usage, void** bits, void* section, uint32_t offset);
// Shorthand for a top-down 32-bit bitmap of the given size; null for an empty or too large size.
HBITMAP CreateBitmap32(int32_t width, int32_t height, void** bits = nullptr);
// Fills *out (bmBits included); false for a null handle.
bool GetObjectW(HBITMAP bitmap, BITMAP* out);
// Direct writes to the bits are seen by the next drawing call. Deleting a bitmap that is selected
// into a device context fails, as in Windows. A bitmap owned as a std::unique_ptr<Bitmap> (a skin
// image) is released by its owner instead.
bool DeleteObject(HBITMAP bitmap);

}  // namespace platform
