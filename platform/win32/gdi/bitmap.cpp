#include "platform/bitmap.h"

#include <climits>

#include "platform/win32/gdi/gdi_objects.h"

namespace platform {

// A top-down 32-bit DIB section: GDI draws on its pixels in place, and they stay where the system
// put them until the section is deleted. A section lent by the system is left to it.
struct Bitmap::Storage {
  ::HBITMAP dib = nullptr;
  bool owned = true;
  ~Storage() {
    if (dib && owned) ::DeleteObject(dib);
  }
  // Members of Bitmap, so they may read the bitmap's storage and make bitmaps.
  static ::HBITMAP Of(const Bitmap& bitmap) { return bitmap.storage_->dib; }
  static std::unique_ptr<Bitmap> Lent(::HBITMAP dib, uint32_t* bits, int width, int height) {
    auto storage = std::make_unique<Storage>();
    storage->dib = dib;
    storage->owned = false;
    return std::unique_ptr<Bitmap>(new Bitmap(width, height, bits, std::move(storage)));
  }
};

std::unique_ptr<Bitmap> Bitmap::Create(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || width > INT_MAX / 4 / height) {
    return nullptr;
  }
  void* bits = nullptr;
  auto storage = std::make_unique<Storage>();
  storage->dib = CreateTopDownDib(width, height, &bits);
  if (!storage->dib) return nullptr;
  return std::unique_ptr<Bitmap>(new Bitmap(width, height, static_cast<uint32_t*>(bits), std::move(storage)));
}

Bitmap::Bitmap(int width, int height, uint32_t* pixels, std::unique_ptr<Storage> storage)
    : width_(width), height_(height), pixels_(pixels), storage_(std::move(storage)) {}

Bitmap::~Bitmap() = default;

::HBITMAP NativeBitmap(const Bitmap& b) { return Bitmap::Storage::Of(b); }

std::unique_ptr<Bitmap> LentBitmap(::HBITMAP dib, uint32_t* bits, int width, int height) {
  if (!dib || !bits || width <= 0 || height <= 0 || width > Bitmap::kMaxSide || height > Bitmap::kMaxSide) {
    return nullptr;
  }
  return Bitmap::Storage::Lent(dib, bits, width, height);
}

::HBITMAP CreateTopDownDib(int width, int height, void** bits) {
  ::BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  *bits = nullptr;
  // The system hands out the pixels zeroed.
  ::HBITMAP dib = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
  if (dib && !*bits) {
    ::DeleteObject(dib);
    dib = nullptr;
  }
  return dib;
}

}  // namespace platform
