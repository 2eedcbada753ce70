#pragma once
// Image strips of the animated controls: frames of one size laid out left to right and then in
// rows, read from the "ani_" attributes and drawn one frame at a time.
#include <string>
#include <string_view>

#include "platform/device_context.h"
#include "platform/geometry.h"

namespace norui {

class CUIControl;

struct tagFrameStrip {
  std::u16string image;
  bool loop = false;
  int elapse = 10;  // ms per frame
  int frames = 0;
  platform::SIZE frameSize;
};

// Stores the strip attribute named prefix + "image", "frameloop", "frameelapse", "framecount" or
// "framesize" (names without case); false for any other name.
bool SetFrameStripAttribute(tagFrameStrip& strip, std::u16string_view prefix, std::u16string_view name,
                            std::u16string_view value);

// Draws frame k of the strip image into the control's item rectangle, from column k mod c and row
// k / c with c = image width / frame width. Nothing is drawn for an unknown image, a frame size
// below 1, a negative frame, or an image narrower than one frame.
bool DrawFrameStrip(CUIControl& control, platform::HDC hdc, const tagFrameStrip& strip, int frame);

}  // namespace norui
