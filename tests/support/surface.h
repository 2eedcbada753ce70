#pragma once
// The offscreen drawing surface of the pixel tests and the drawing benchmarks: a 32-bit top-down
// bitmap selected into its own device context, its premultiplied 0xAARRGGBB pixels read back after
// drawing.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/device_context.h"
#include "platform/geometry.h"

namespace testsupport {

class Surface {
 public:
  // Every pixel starts as fill (transparent by default).
  Surface(int width, int height, uint32_t fill = 0);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  platform::HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Reads after the drawing calls made so far.
  uint32_t at(int x, int y) const;
  void Fill(uint32_t argb);
  // The bounding box of pixels that differ from argb (empty when none do).
  platform::RECT InkBox(uint32_t argb) const;
  int CountNot(uint32_t argb) const;
  // The pixels of the rectangle for which the test holds.
  int Count(const platform::RECT& r, const std::function<bool(uint32_t)>& test) const;
  // Pixels of one row from x0 to x1 (exclusive).
  std::vector<uint32_t> Row(int y, int x0, int x1) const;

 private:
  int width_;
  int height_;
  uint32_t* bits_ = nullptr;
  platform::HBITMAP bitmap_ = nullptr;
  platform::HBITMAP old_ = nullptr;
  platform::HDC dc_ = nullptr;
};

// Rectangles print as l,t,r,b in failure messages.
std::string Text(const platform::RECT& r);

}  // namespace testsupport
