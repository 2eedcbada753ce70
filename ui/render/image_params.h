#pragma once
// An image description read into the fields that say which image to draw and how: the image's
// name and resource type, where it goes inside the control, which part of it, the nine-grid
// corners, colour key, fade and the hole, tiling and scaling switches.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/geometry.h"

namespace norui {

struct ImageParams {
  std::u16string name;
  std::u16string resType;      // empty: none
  platform::RECT dest;         // inside the control rectangle
  platform::RECT source;       // 0,0,0,0: the whole image
  platform::RECT corner;       // widths of the left and right, heights of the top and bottom borders
  uint32_t mask = 0;           // colour key 0xAARRGGBB; 0: none
  uint8_t fade = 255;
  bool hole = false;
  bool xtiled = false;
  bool ytiled = false;
  bool scale = false;
};

// The description's starting fields: the whole text as the name, the control rectangle as dest.
ImageParams MakeImageParams(std::u16string_view description, const platform::RECT& rc);

// Applies the pairs of one description (or modifier) to params. A `file` or `restype` pair met after
// an image was already counted in this text first hands the image collected so far to drawCollected;
// the fields are not reset between images.
void ApplyImageDescription(ImageParams& params, std::u16string_view text, const platform::RECT& rc,
                           const std::function<void(const ImageParams&)>& drawCollected);

// The numbers of dest, source and corner are held to this reach, as the markup text's tag numbers
// are: far past any image or screen, and far enough inside the int range that the sums of the
// nine-grid and of the drawing surface do not come near its ends.
inline constexpr int32_t kImageReach = 1 << 24;

// Four numbers, each read as a decimal number followed by any one separator character and held to
// [-kImageReach, kImageReach]; numbers missing at the end of the text are 0.
platform::RECT ReadFourNumbers(std::u16string_view text);

// True only for "true" in any case.
bool IsTrueText(std::u16string_view text);

}  // namespace norui
