/*
 * Implements the region handles on top of GDI regions: each handle points to a RegionObject that
 * owns one system region. Creation goes through Wrap, and DeleteObject frees both halves.
 * Rectangles come straight from GDI, while rounded rectangles and ellipses are built from a list
 * of row rectangles. The remaining calls check for null handles, then pass the system regions to
 * GDI and turn its rectangles into the platform's RECT.
 */
#include "platform/region.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/portable/rounded_rows.h"
#include "platform/win32/gdi/gdi_objects.h"

namespace platform {
namespace {

// GDI's result codes and combine modes go through the functions below unconverted, which holds
// only while the two sets of constants agree.
static_assert(kError == ERROR && kNullRegion == NULLREGION && kSimpleRegion == SIMPLEREGION &&
              kComplexRegion == COMPLEXREGION);
static_assert(kRgnAnd == RGN_AND && kRgnOr == RGN_OR && kRgnXor == RGN_XOR && kRgnDiff == RGN_DIFF &&
              kRgnCopy == RGN_COPY);

// Takes ownership of the system region. A null from a failed GDI call stays null, so no handle
// ever wraps a missing region on creation.
HRGN Wrap(::HRGN native) {
  if (!native) return nullptr;
  auto* region = new RegionObject;
  region->native = native;
  return region;
}

// GDI's own rounded regions leave out the last row and column of the rectangle they are given; the
// contract's keep them, as the rows of RoundedRows do.
HRGN RoundedRegion(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ew, int32_t eh) {
  const std::vector<RECT> rows = RoundedRows(left, top, right, bottom, ew, eh);
  // A shape without rows still yields a valid, empty region, which keeps null for failure alone.
  if (rows.empty()) return Wrap(::CreateRectRgn(0, 0, 0, 0));
  // The byte count is rounded up to whole DWORDs: three rows need 32 + 3 * 16 = 80 bytes, so (80 +
  // 3) / 4 = 20 elements.
  std::vector<DWORD> data((sizeof(::RGNDATAHEADER) + rows.size() * sizeof(::RECT) + sizeof(DWORD) - 1) / sizeof(DWORD));
  auto* header = reinterpret_cast<::RGNDATA*>(data.data());
  header->rdh.dwSize = sizeof(::RGNDATAHEADER);
  header->rdh.iType = RDH_RECTANGLES;
  header->rdh.nCount = static_cast<DWORD>(rows.size());
  header->rdh.nRgnSize = static_cast<DWORD>(rows.size() * sizeof(::RECT));
  RECT bounds;
  auto* out = reinterpret_cast<::RECT*>(header->Buffer);
  for (size_t i = 0; i < rows.size(); ++i) {
    out[i] = ::RECT{rows[i].left, rows[i].top, rows[i].right, rows[i].bottom};
    UnionRect(&bounds, bounds, rows[i]);
  }
  header->rdh.rcBound = ::RECT{bounds.left, bounds.top, bounds.right, bounds.bottom};
  return Wrap(::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size() * sizeof(DWORD)), header));
}

}  // namespace

::HRGN NativeRegion(HRGN region) { return region ? region->native : nullptr; }

// GDI takes the corners in any order, as the contract does.
HRGN CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return Wrap(::CreateRectRgn(left, top, right, bottom));
}

HRGN CreateRectRgnIndirect(const RECT& rect) { return CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom); }

HRGN CreateRoundRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ellipseWidth,
                        int32_t ellipseHeight) {
  return RoundedRegion(left, top, right, bottom, ellipseWidth, ellipseHeight);
}

// An ellipse is a rounded rectangle whose corner ellipse is as large as the rectangle itself. The
// sides are subtracted in 64 bits because they can differ by up to 4294967295, and the absolute
// value allows swapped corners.
HRGN CreateEllipticRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return RoundedRegion(left, top, right, bottom, HeldToInt32(std::abs(int64_t{right} - left)),
                       HeldToInt32(std::abs(int64_t{bottom} - top)));
}

bool DeleteObject(HRGN region) {
  if (!region) return false;
  ::DeleteObject(region->native);
  delete region;
  return true;
}

// Overwrites the region dest already holds, so dest must be an existing handle. Copy mode ignores
// b, which may then be null.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  if (!dest || !a || (mode != kRgnCopy && !b)) return kError;
  if (mode < kRgnAnd || mode > kRgnCopy) return kError;
  return ::CombineRgn(dest->native, a->native, mode == kRgnCopy ? nullptr : b->native, mode);
}

bool SetRectRgn(HRGN region, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return region && ::SetRectRgn(region->native, left, top, right, bottom);
}

int OffsetRgn(HRGN region, int32_t dx, int32_t dy) {
  if (!region) return kError;
  return ::OffsetRgn(region->native, dx, dy);
}

int GetRgnBox(HRGN region, RECT* box) {
  if (!region || !box) return kError;
  ::RECT r;
  const int kind = ::GetRgnBox(region->native, &r);
  *box = kind == NULLREGION ? RECT{} : RECT{r.left, r.top, r.right, r.bottom};
  return kind;
}

bool PtInRegion(HRGN region, int32_t x, int32_t y) { return region && ::PtInRegion(region->native, x, y); }

bool RectInRegion(HRGN region, const RECT& rect) {
  if (!region) return false;
  const ::RECT r{rect.left, rect.top, rect.right, rect.bottom};
  return ::RectInRegion(region->native, &r);
}

// A null handle equals nothing, not even another null.
bool EqualRgn(HRGN a, HRGN b) { return a && b && ::EqualRgn(a->native, b->native); }

std::vector<RECT> NativeRegionRects(::HRGN region) {
  std::vector<RECT> rects;
  // Without a buffer the call only reports the bytes needed. Failure reports 0 and ends in the
  // same empty list as an empty region, so callers cannot tell the two apart.
  const DWORD size = ::GetRegionData(region, 0, nullptr);
  if (size < sizeof(::RGNDATAHEADER)) return rects;
  // RGNDATA is followed by its rectangles; DWORDs keep them aligned.
  std::vector<DWORD> data((size + sizeof(DWORD) - 1) / sizeof(DWORD));
  auto* header = reinterpret_cast<::RGNDATA*>(data.data());
  if (::GetRegionData(region, size, header) != size) return rects;
  const auto* first = reinterpret_cast<const ::RECT*>(header->Buffer);
  rects.reserve(header->rdh.nCount);
  for (DWORD i = 0; i < header->rdh.nCount; ++i) {
    rects.push_back(RECT{first[i].left, first[i].top, first[i].right, first[i].bottom});
  }
  return rects;
}

std::vector<RECT> GetRegionRects(HRGN region) {
  return region ? NativeRegionRects(region->native) : std::vector<RECT>{};
}

}  // namespace platform
