/*
 * Implements region handles on top of Cairo's integer regions, each handle owning one. Rectangles
 * are given to Cairo directly, while rounded and elliptic shapes are built up as a union of pixel
 * rows. Right and bottom edges lie outside the region throughout. Changing a region alters or
 * replaces the Cairo region inside the object, so the caller's handle stays the same until
 * DeleteObject frees both.
 */
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/linux/cairo/gdi_objects.h"
#include "platform/portable/rounded_rows.h"
#include "platform/region.h"

namespace platform {
namespace {

// Takes ownership of the region whether it succeeds or not. Cairo reports a failed creation
// through the status of the object it returns, not through a null pointer, so the status is what
// has to be tested.
HRGN Wrap(cairo_region_t* region) {
  if (cairo_region_status(region) != CAIRO_STATUS_SUCCESS) {
    cairo_region_destroy(region);
    return nullptr;
  }
  auto* r = new RegionObject;
  r->region = region;
  return r;
}

// Cairo joins rectangles where it can, so the kind follows from the shape and not from how it was
// built: columns 0 to 10 united with 10 to 20 over the same rows count as simple.
int KindOf(const cairo_region_t* region) {
  const int n = cairo_region_num_rectangles(region);
  return n == 0 ? kNullRegion : n == 1 ? kSimpleRegion : kComplexRegion;
}

// Corners (10, 5) and (2, 1) become x 2, y 1, width 8 and height 4. Without the swaps the width
// and height would be negative.
cairo_rectangle_int_t ToCairo(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Windows accepts the corners in any order.
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  return cairo_rectangle_int_t{left, top, right - left, bottom - top};
}

// The region of the rounded rectangle's pixel rows.
HRGN RoundedRegion(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ew, int32_t eh) {
  // A failed union leaves its error in the region's status, so the one check in Wrap covers the
  // whole loop.
  cairo_region_t* region = cairo_region_create();
  for (const RECT& row : RoundedRows(left, top, right, bottom, ew, eh)) {
    const cairo_rectangle_int_t r{row.left, row.top, Width(row), Height(row)};
    cairo_region_union_rectangle(region, &r);
  }
  return Wrap(region);
}

}  // namespace

HRGN CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const cairo_rectangle_int_t r = ToCairo(left, top, right, bottom);
  return Wrap(cairo_region_create_rectangle(&r));
}

HRGN CreateRectRgnIndirect(const RECT& rect) { return CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom); }

HRGN CreateRoundRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ellipseWidth,
                        int32_t ellipseHeight) {
  return RoundedRegion(left, top, right, bottom, ellipseWidth, ellipseHeight);
}

HRGN CreateEllipticRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Corner ellipses as large as the box meet in the middle and leave no straight edges. The
  // absolute values allow for corners given in reverse order.
  return RoundedRegion(left, top, right, bottom, std::abs(right - left), std::abs(bottom - top));
}

bool DeleteObject(HRGN region) {
  if (!region) return false;
  cairo_region_destroy(region->region);
  delete region;
  return true;
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  // The second source may be null only for a copy, which does not read it.
  if (!dest || !a || (mode != kRgnCopy && !b)) return kError;
  // Working on a copy lets dest be the same handle as a or b, and leaves dest unchanged if the
  // operation fails.
  cairo_region_t* result = cairo_region_copy(a->region);
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  switch (mode) {
    case kRgnAnd:
      status = cairo_region_intersect(result, b->region);
      break;
    case kRgnOr:
      status = cairo_region_union(result, b->region);
      break;
    case kRgnXor:
      status = cairo_region_xor(result, b->region);
      break;
    case kRgnDiff:
      status = cairo_region_subtract(result, b->region);
      break;
    case kRgnCopy:
      break;
    default:
      // An unknown mode takes the same way out as a failed operation, which frees the copy.
      status = CAIRO_STATUS_INVALID_FORMAT;
      break;
  }
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_region_destroy(result);
    return kError;
  }
  // The old region is given up only now that the result is known to be good.
  cairo_region_destroy(dest->region);
  dest->region = result;
  return KindOf(result);
}

bool SetRectRgn(HRGN region, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!region) return false;
  const cairo_rectangle_int_t r = ToCairo(left, top, right, bottom);
  cairo_region_destroy(region->region);
  region->region = cairo_region_create_rectangle(&r);
  return true;
}

int OffsetRgn(HRGN region, int32_t dx, int32_t dy) {
  if (!region) return kError;
  cairo_region_translate(region->region, dx, dy);
  return KindOf(region->region);
}

int GetRgnBox(HRGN region, RECT* box) {
  if (!region || !box) return kError;
  if (cairo_region_is_empty(region->region)) {
    *box = RECT{};
    return kNullRegion;
  }
  cairo_rectangle_int_t r;
  cairo_region_get_extents(region->region, &r);
  *box = RECT{r.x, r.y, r.x + r.width, r.y + r.height};
  return KindOf(region->region);
}

bool PtInRegion(HRGN region, int32_t x, int32_t y) {
  // A region from 0 to 10 contains 9 but not 10. A null handle contains no point.
  return region && cairo_region_contains_point(region->region, x, y);
}

bool RectInRegion(HRGN region, const RECT& rect) {
  if (!region) return false;
  const cairo_rectangle_int_t r = ToCairo(rect.left, rect.top, rect.right, rect.bottom);
  // Partial overlap is enough: one shared pixel makes this true.
  return cairo_region_contains_rectangle(region->region, &r) != CAIRO_REGION_OVERLAP_OUT;
}

// A null handle equals nothing, not even another null handle.
bool EqualRgn(HRGN a, HRGN b) { return a && b && cairo_region_equal(a->region, b->region); }

std::vector<RECT> GetRegionRects(HRGN region) {
  std::vector<RECT> rects;
  if (!region) return rects;
  const int n = cairo_region_num_rectangles(region->region);
  rects.reserve(static_cast<size_t>(n));
  // Cairo's rectangles do not overlap, so a caller can fill them one by one without covering a
  // pixel twice. An empty region gives an empty list, as a null handle does.
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region->region, i, &r);
    rects.push_back(RECT{r.x, r.y, r.x + r.width, r.y + r.height});
  }
  return rects;
}

}  // namespace platform
