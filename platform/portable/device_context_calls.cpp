// The drawing surface's calls that are written against the contracts alone, the same on every
// platform.
#include <algorithm>

#include "platform/device_context.h"
#include "platform/font_handle.h"

namespace platform {
namespace {

// The logical rectangle in device coordinates, held at the ends of the int32 range.
RECT DeviceRect(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  POINT window;
  POINT viewport;
  GetWindowOrgEx(hdc, &window);
  GetViewportOrgEx(hdc, &viewport);
  // A logical x lands at x - window.x + viewport.x: with a window origin of 100 and a viewport
  // origin of 10, 120 becomes 30. The sums are made in 64 bits, since two int32 origins can differ
  // by more than an int32 holds.
  const int64_t dx = int64_t{viewport.x} - window.x;
  const int64_t dy = int64_t{viewport.y} - window.y;
  return RECT{HeldToInt32(left + dx), HeldToInt32(top + dy), HeldToInt32(right + dx), HeldToInt32(bottom + dy)};
}

int CombineClipRect(HDC hdc, const RECT& device, int mode) {
  HRGN r = CreateRectRgnIndirect(device);
  if (!r) return kError;
  const int kind = ExtSelectClipRgn(hdc, r, mode);
  // The region serves this one call and is deleted whether or not the clip could be combined.
  DeleteObject(r);
  return kind;
}

}  // namespace

int IntersectClipRect(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!hdc) return kError;
  return CombineClipRect(hdc, DeviceRect(hdc, left, top, right, bottom), kRgnAnd);
}

int ExcludeClipRect(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!hdc) return kError;
  return CombineClipRect(hdc, DeviceRect(hdc, left, top, right, bottom), kRgnDiff);
}

bool OffsetWindowOrgEx(HDC hdc, int32_t dx, int32_t dy, POINT* old) {
  POINT origin;
  if (!GetWindowOrgEx(hdc, &origin)) return false;
  // Added in 64 bits and then held to the int32 range, so that a large offset stops at the end
  // instead of wrapping round.
  return SetWindowOrgEx(hdc, HeldToInt32(int64_t{origin.x} + dx), HeldToInt32(int64_t{origin.y} + dy), old);
}

bool BitBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t srcX, int32_t srcY,
            uint32_t rop) {
  if (!dest) return false;
  // Dropped before the comparisons below, which look for exact codes: a copy with this flag is
  // then a plain copy.
  rop &= ~kCaptureBlt;
  if (rop == kBlackness || rop == kWhiteness) {
    // The block is filled whichever way round its size is given.
    const int32_t right = HeldToInt32(int64_t{x} + width);
    const int32_t bottom = HeldToInt32(int64_t{y} + height);
    // A width of -10 at x = 50 fills from 40 to 50. The fills come before the check of src because
    // they need no source.
    const RECT rect{std::min(x, right), std::min(y, bottom), std::max(x, right), std::max(y, bottom)};
    FillRect(dest, rect, StockBrush(rop == kBlackness ? kBlackBrush : kWhiteBrush));
    return true;
  }
  // Of the operations that read a source, the plain copy alone is carried out; the others report
  // failure.
  if (rop != kSrcCopy || !src) return false;
  return StretchBlt(dest, x, y, width, height, src, srcX, srcY, width, height, kSrcCopy);
}

// Copies at most kLfFaceSize - 1 units and zeroes the rest, so the name ends in a zero and keeps
// nothing of a longer one before it. A null face clears the name.
void SetFaceName(LOGFONTW* font, const char16_t* face) {
  int i = 0;
  for (; face && face[i] && i < kLfFaceSize - 1; ++i) font->lfFaceName[i] = face[i];
  for (; i < kLfFaceSize; ++i) font->lfFaceName[i] = 0;
}

}  // namespace platform
