#pragma once
// Regions: sets of pixels made of rectangles, for clipping and window shapes. Each call answers as
// the GDI call of its name does; a region lives until DeleteObject.
//
// Windows: GDI regions (CreateRectRgn, CombineRgn, SetRectRgn, OffsetRgn, GetRgnBox, PtInRegion,
// RectInRegion, EqualRgn, GetRegionData); rounded and elliptic ones from the rows of
// platform/portable/rounded_rows.cpp (ExtCreateRegion), which keep the last row and column that
// GDI's CreateRoundRectRgn leaves out. In platform/win32/gdi/region.cpp.
// Linux: Cairo regions, in platform/linux/cairo/region.cpp, rounded ones from the same rows.
#include <vector>

#include "platform/geometry.h"
#include "platform/gdi_handles.h"

namespace platform {

// Region kinds returned by the region and clip calls.
inline constexpr int kError = 0;
inline constexpr int kNullRegion = 1;
inline constexpr int kSimpleRegion = 2;
inline constexpr int kComplexRegion = 3;

// CombineRgn modes.
inline constexpr int kRgnAnd = 1;
inline constexpr int kRgnOr = 2;
inline constexpr int kRgnXor = 3;
inline constexpr int kRgnDiff = 4;
inline constexpr int kRgnCopy = 5;

HRGN CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
HRGN CreateRectRgnIndirect(const RECT& rect);
// The rounded rectangle from (left, top) to (right, bottom), right and bottom exclusive, with
// corner ellipses of the given width and height, built from one rectangle per pixel row.
HRGN CreateRoundRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ellipseWidth,
                        int32_t ellipseHeight);
HRGN CreateEllipticRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
bool DeleteObject(HRGN region);

// dest = a (mode) b; b is ignored for kRgnCopy. Returns the kind of the result or kError.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
bool SetRectRgn(HRGN region, int32_t left, int32_t top, int32_t right, int32_t bottom);
int OffsetRgn(HRGN region, int32_t dx, int32_t dy);
int GetRgnBox(HRGN region, RECT* box);
bool PtInRegion(HRGN region, int32_t x, int32_t y);
bool RectInRegion(HRGN region, const RECT& rect);
bool EqualRgn(HRGN a, HRGN b);
// The region's rectangles in band order (what GetRegionData hands out in Windows).
std::vector<RECT> GetRegionRects(HRGN region);

}  // namespace platform
