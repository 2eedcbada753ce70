/*
 * Creates, describes and deletes 32-bit bitmaps whose pixel memory is shared by the program and a
 * cairo image surface. CreateDIBSection checks the header and leaves the work to CreateBitmap32,
 * which ties the pixels and the surface together in one BitmapObject.
 */
#include <cairo.h>

#include <memory>
#include <utility>

#include "platform/dib_section.h"
#include "platform/linux/gdi_objects.h"

namespace platform {

namespace {
// Cairo's own limit on image surfaces.
constexpr int32_t kMaxSide = 32767;
}  // namespace

// The pointer given through bits belongs to the bitmap and ends with it. It is null after any
// failure.
HBITMAP CreateBitmap32(int32_t width, int32_t height, void** bits) {
  if (bits) *bits = nullptr;
  if (width > kMaxSide || height > kMaxSide) return nullptr;
  std::unique_ptr<Bitmap> pixels = Bitmap::Create(width, height);
  if (!pixels) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(pixels->pixels()), CAIRO_FORMAT_ARGB32, width, height, pixels->stride());
  // Cairo reports failure through the status of a surface object, not a null pointer, so that
  // object is still destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  auto* bitmap = new BitmapObject;
  // Moving the owner leaves the pixel memory where it is, so the surface's pointer stays valid.
  bitmap->pixels = std::move(pixels);
  bitmap->surface = surface;
  if (bits) *bits = bitmap->pixels->pixels();
  return bitmap;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, uint32_t usage, void** bits, void*, uint32_t) {
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // INT32_MIN is refused because it has no positive counterpart for the negation below.
  if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biHeight == INT32_MIN) return nullptr;
  return CreateBitmap32(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight, bits);
}

bool GetObject(HBITMAP bitmap, BITMAP* out) {
  if (!bitmap || !out) return false;
  // Finishes cairo's pending drawing so that the pixels behind bmBits are up to date.
  cairo_surface_flush(bitmap->surface);
  out->bmType = 0;
  out->bmWidth = cairo_image_surface_get_width(bitmap->surface);
  out->bmHeight = cairo_image_surface_get_height(bitmap->surface);
  out->bmWidthBytes = cairo_image_surface_get_stride(bitmap->surface);
  out->bmPlanes = 1;
  out->bmBitsPixel = 32;
  out->bmBits = cairo_image_surface_get_data(bitmap->surface);
  return true;
}

// A bitmap still selected into a DC is refused and stays alive.
bool DeleteObject(HBITMAP bitmap) {
  if (!bitmap || bitmap->selectedInto) return false;
  // The surface draws on the pixels, so it goes first.
  cairo_surface_destroy(bitmap->surface);
  delete bitmap;
  return true;
}

}  // namespace platform
