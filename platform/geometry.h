#pragma once
// Points, sizes and rectangles in the Windows layout (right and bottom edges exclusive), with the
// few operations the window layer and the drawing surface share, and the packing of two 16-bit
// values into a message parameter. Inline and pure.
//
// Windows: header only.
// Linux: header only.
#include <algorithm>
#include <cstdint>

namespace platform {

struct POINT {
  int32_t x = 0;
  int32_t y = 0;
};

struct SIZE {
  int32_t cx = 0;
  int32_t cy = 0;
};

struct RECT {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

inline bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const SIZE& a, const SIZE& b) { return a.cx == b.cx && a.cy == b.cy; }
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A 64-bit value held at the ends of the int32 range.
inline constexpr int32_t HeldToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Held in range: the edges of an extreme rectangle may lie further apart than an int32 reaches.
inline int32_t Width(const RECT& r) { return HeldToInt32(int64_t{r.right} - r.left); }
inline int32_t Height(const RECT& r) { return HeldToInt32(int64_t{r.bottom} - r.top); }

inline bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

inline bool PtInRect(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// False (and an all-zero result) when the rectangles do not overlap.
inline bool IntersectRect(RECT* out, const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (IsRectEmpty(r)) r = RECT{};
  *out = r;
  return !IsRectEmpty(r);
}

// Empty rectangles do not take part.
inline bool UnionRect(RECT* out, const RECT& a, const RECT& b) {
  if (IsRectEmpty(a)) {
    *out = IsRectEmpty(b) ? RECT{} : b;
  } else if (IsRectEmpty(b)) {
    *out = a;
  } else {
    *out = RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
  }
  return !IsRectEmpty(*out);
}

inline void OffsetRect(RECT* r, int32_t dx, int32_t dy) {
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
}

inline void InflateRect(RECT* r, int32_t dx, int32_t dy) {
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
}

// Packing of two 16-bit values into a message parameter, as the Windows macros do.
inline constexpr uint32_t MakeLong(uint16_t low, uint16_t high) { return uint32_t{low} | (uint32_t{high} << 16); }
inline constexpr uint16_t LoWord(uintptr_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
inline constexpr uint16_t HiWord(uintptr_t v) { return static_cast<uint16_t>((v >> 16) & 0xFFFF); }
// Signed coordinates of a mouse message's lParam.
inline constexpr int32_t GetXLParam(intptr_t lp) { return static_cast<int16_t>(LoWord(static_cast<uintptr_t>(lp))); }
inline constexpr int32_t GetYLParam(intptr_t lp) { return static_cast<int16_t>(HiWord(static_cast<uintptr_t>(lp))); }
inline constexpr intptr_t MakePointLParam(int32_t x, int32_t y) {
  return static_cast<intptr_t>(MakeLong(static_cast<uint16_t>(x), static_cast<uint16_t>(y)));
}

}  // namespace platform
