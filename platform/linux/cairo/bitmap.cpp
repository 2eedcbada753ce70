/*
 * Allocates the zero-filled 32-bit pixel memory behind a bitmap; Create checks the size first, and
 * the storage passed to the constructor keeps the pixels alive with the bitmap.
 */
#include "platform/bitmap.h"

#include <climits>
#include <new>

namespace platform {

// Plain memory: Cairo's ARGB32 image surfaces draw on it in place (platform/linux/cairo/gdi_objects.h).
struct Bitmap::Storage {
  std::unique_ptr<uint32_t[]> pixels;
};

std::unique_ptr<Bitmap> Bitmap::Create(int width, int height) {
  // The last test keeps width * height * 4 within int, and dividing keeps the test itself from
  // overflowing.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || width > INT_MAX / 4 / height) {
    return nullptr;
  }
  auto storage = std::make_unique<Storage>();
  storage->pixels.reset(new (std::nothrow) uint32_t[static_cast<size_t>(width) * static_cast<size_t>(height)]());
  if (!storage->pixels) return nullptr;
  uint32_t* pixels = storage->pixels.get();
  return std::unique_ptr<Bitmap>(new Bitmap(width, height, pixels, std::move(storage)));
}

Bitmap::Bitmap(int width, int height, uint32_t* pixels, std::unique_ptr<Storage> storage)
    : width_(width), height_(height), pixels_(pixels), storage_(std::move(storage)) {}

Bitmap::~Bitmap() = default;

}  // namespace platform
