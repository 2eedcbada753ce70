#pragma once
// Turns an image file into a tagImageInfo: PNG into the plain premultiplied form with the mask
// colour keyed out, and any image format into the form for the high-quality path.
#include <cstdint>
#include <memory>
#include <span>

#include "ui/resources/resource_records.h"

namespace norui {

// Which forms an image request wants.
enum ImageMode : int {
  kImagePlain = 0,  // the plain form only (a GIF gets the high-quality form as well)
  kImageScaled = 1, // the high-quality form only
  kImageBoth = 2,
};

// None when no form could be made.
std::unique_ptr<tagImageInfo> DecodeImage(std::span<const uint8_t> bytes, uint32_t mask, int mode);

// The premultiplied pixel of a straight-alpha colour 0xAARRGGBB (each colour channel becomes
// value x alpha / 255, rounded down).
uint32_t Premultiply(uint32_t argb);

}  // namespace norui
