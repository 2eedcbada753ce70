#include "platform/buffered_paint.h"

#include "platform/portable/own_paint_buffer.h"

namespace platform {

// No system here buffers painting: the library's own back buffer stands behind every paint.
struct PaintBuffer {
  OwnPaintBuffer own;
};

HPAINTBUFFER BeginBufferedPaint(HDC target, const RECT& rect, uint32_t flags, HDC* buffer) {
  *buffer = nullptr;
  auto* paint = new PaintBuffer;
  if (!BeginOwnPaintBuffer(target, rect, flags, &paint->own)) {
    delete paint;
    return nullptr;
  }
  *buffer = paint->own.dc;
  return paint;
}

bool EndBufferedPaint(HPAINTBUFFER paint, bool updateTarget) {
  if (paint == nullptr) return false;
  const bool ok = EndOwnPaintBuffer(&paint->own, updateTarget);
  delete paint;
  return ok;
}

bool IsSystemBufferedPaint(HPAINTBUFFER /*paint*/) { return false; }

}  // namespace platform
