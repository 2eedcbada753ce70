#pragma once
// The records the resource manager hands out: decoded images and catalogue fonts. The manager
// owns them; they stay valid until its next Init or its destruction.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/bitmap.h"
#include "platform/font_handle.h"

namespace norui {

// The bitmaps are the drawing surface's own bitmaps: `dib.get()` is the HBITMAP that is selected
// into a device context to draw the image, with no copy of its pixels.
struct tagImageInfo {
  int width = 0;
  int height = 0;
  // The image for the high-quality drawing path (the scaled form), without the mask applied.
  std::unique_ptr<platform::Bitmap> bitmap;
  // The image for the plain drawing path, with the mask colour made transparent.
  std::unique_ptr<platform::Bitmap> dib;
  uint32_t mask = 0;   // colour key (0xAARRGGBB) the image was loaded with; 0 = none
  bool alpha = false;  // some pixel of the plain image is not fully opaque
};

struct tagFontInfo {
  static constexpr size_t kTextSize = 260;  // id and face name keep at most 259 units

  int size = 0;  // character height in pixels; 0 asks for the default height
  bool bold = false;
  bool underline = false;
  bool italic = false;
  // Made with the metrics on the first GetFont (the icon-title face is looked up only then).
  platform::UniqueFont font;
  std::u16string id;        // as written in the catalogue
  std::u16string faceName;  // as written; empty means the icon-title font's face
  platform::TEXTMETRICW metrics;
};

}  // namespace norui
