#pragma once
// Handles of the drawing surface's objects (device contexts, bitmaps, regions, fonts, brushes,
// pens) and the colour value of the Windows drawing calls, 0x00BBGGRR, with its parts. The handles
// are opaque: what they point to is the implementation's.
//
// Windows: header only.
// Linux: header only; the objects behind the handles are in platform/linux/cairo/gdi_objects.h.
#include <cstdint>

namespace platform {

struct DeviceContext;
class Bitmap;  // platform/bitmap.h
struct RegionObject;
struct FontObject;
struct BrushObject;
struct PenObject;

using HDC = DeviceContext*;
using HBITMAP = Bitmap*;
using HRGN = RegionObject*;
using HFONT = FontObject*;
using HBRUSH = BrushObject*;
using HPEN = PenObject*;

using COLORREF = uint32_t;

inline constexpr COLORREF Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return COLORREF{r} | (COLORREF{g} << 8) | (COLORREF{b} << 16);
}
inline constexpr uint8_t RedValue(COLORREF c) { return static_cast<uint8_t>(c & 0xFF); }
inline constexpr uint8_t GreenValue(COLORREF c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
inline constexpr uint8_t BlueValue(COLORREF c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }

}  // namespace platform
