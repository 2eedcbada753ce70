#pragma once
// Buffered painting: what is drawn for a rectangle of a target DC goes to a buffer of 32-bit
// top-down pixels first and reaches the target in one copy when the paint ends, so that a window
// never shows a frame half drawn. The buffer DC keeps the target's logical coordinates: drawing at
// the rectangle's top-left lands on the buffer's first pixel. A buffer is used by the thread that
// began it, and ended there.
//
// Windows: uxtheme's BeginBufferedPaint (BPBF_TOPDOWNDIB, BPPF_ERASE when asked),
// GetBufferedPaintBits and EndBufferedPaint, with BufferedPaintInit and BufferedPaintUnInit once per
// thread, all looked up at run time; where they are missing, or on a system of major version 5 or
// less, the library's own back buffer. In platform/win32/uxtheme/buffered_paint.cpp.
// Linux: the library's own back buffer, in platform/portable/own_paint_buffer.cpp, through
// platform/linux/cairo/buffered_paint.cpp.
#include <cstdint>

#include "platform/device_context.h"

namespace platform {

// A paint in progress; what stands behind it is the implementation's own.
struct PaintBuffer;
using HPAINTBUFFER = PaintBuffer*;

// The buffer's pixels that the target's clip lets through start 0 (transparent black); without it,
// and outside that clip, the pixels are undefined.
inline constexpr uint32_t kBppfErase = 0x0001;

// Begins a buffered paint of `rect` (logical coordinates of the target) and puts the buffer's DC in
// *buffer. Null (and *buffer null) when the target is null, the rectangle is empty or no buffer can
// be had.
HPAINTBUFFER BeginBufferedPaint(HDC target, const RECT& rect, uint32_t flags, HDC* buffer);
// Ends the paint and frees the buffer and its DC. With updateTarget the buffer's pixels of the
// rectangle are copied onto the target (within the target's clip), without it the target stays as it
// was. False for a null paint or when the copy failed.
bool EndBufferedPaint(HPAINTBUFFER paint, bool updateTarget);

// Whether the system's buffered painting holds this paint, rather than the library's own back
// buffer (always the own on Linux).
bool IsSystemBufferedPaint(HPAINTBUFFER paint);

}  // namespace platform
