#pragma once
// The library's own back buffer behind platform/buffered_paint.h: a 32-bit top-down bitmap of the
// rectangle's size in a memory DC whose window origin is the rectangle's top-left, copied to the
// target with BitBlt. Every platform builds it; Windows falls back to it.
#include "platform/device_context.h"

namespace platform {

struct OwnPaintBuffer {
  HDC target = nullptr;
  RECT rect{};
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
};

// A buffer of fresh pixels (all 0, so erased whatever was asked); false, with nothing held, when
// the rectangle is empty or the bitmap or DC cannot be had.
bool BeginOwnPaintBuffer(HDC target, const RECT& rect, OwnPaintBuffer* out);
// Copies the pixels to the target when asked, then frees the DC and bitmap; false when the copy
// failed.
bool EndOwnPaintBuffer(OwnPaintBuffer* buffer, bool updateTarget);

}  // namespace platform
