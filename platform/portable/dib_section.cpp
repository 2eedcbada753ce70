/*
 * Creates, describes and deletes 32-bit bitmaps. A handle is a plain pointer to a Bitmap: creation
 * releases ownership to the caller, and DeleteObject ends it.
 */
#include "platform/dib_section.h"

namespace platform {

HBITMAP CreateBitmap32(int32_t width, int32_t height, void** bits) {
  HBITMAP bitmap = Bitmap::Create(width, height).release();
  if (bits) *bits = bitmap ? bitmap->pixels() : nullptr;
  return bitmap;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, uint32_t usage, void** bits, void*, uint32_t) {
  // Cleared first, so that each refusal below leaves a null pointer behind.
  if (bits) *bits = nullptr;
  if (!info || usage != kDibRgbColors) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // INT32_MIN has no positive counterpart, so it is refused before the height is negated below.
  if (h.biBitCount != 32 || h.biCompression != kBiRgb || h.biHeight == INT32_MIN) return nullptr;
  return CreateBitmap32(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight, bits);
}

bool GetObjectW(HBITMAP bitmap, BITMAP* out) {
  if (!bitmap || !out) return false;
  out->bmType = 0;
  out->bmWidth = bitmap->width();
  out->bmHeight = bitmap->height();
  out->bmWidthBytes = bitmap->stride();
  out->bmPlanes = 1;
  out->bmBitsPixel = 32;
  out->bmBits = bitmap->pixels();
  return true;
}

bool DeleteObject(HBITMAP bitmap) {
  // A bitmap still selected into a DC is not deleted; the caller goes on owning it.
  if (!bitmap || bitmap->selectedInto()) return false;
  delete bitmap;
  return true;
}

}  // namespace platform
