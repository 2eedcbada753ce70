#pragma once
// The library's own back buffer behind platform/buffered_paint.h: a 32-bit top-down bitmap of the
// rectangle's size in a memory DC whose window origin is the rectangle's top-left, clipped to the
// target's clip box, copied to the target with BitBlt. A thread keeps the last one it ended for its
// next paint of the same size. Every platform builds it; Windows falls back to it.
#include <cstdint>

#include "platform/buffered_paint.h"
#include "platform/device_context.h"

namespace platform {

struct OwnPaintBuffer {
  HDC target = nullptr;
  RECT rect{};
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
};

// A buffer for the rectangle, erased where the target's clip box meets it with kBppfErase;
// false, with nothing held, when the rectangle is empty or the bitmap or DC cannot be had.
bool BeginOwnPaintBuffer(HDC target, const RECT& rect, uint32_t flags, OwnPaintBuffer* out);
// Copies the pixels to the target when asked, then keeps the DC and bitmap as the thread's spare;
// false when the copy failed.
bool EndOwnPaintBuffer(OwnPaintBuffer* buffer, bool updateTarget);

}  // namespace platform
