#pragma once
// Fonts as descriptions that the text layer turns into real fonts, and the measurements of one.
#include <string>

namespace platform {

// Height of the desktop's UI font in pixels, used where a font asks for the default height.
inline constexpr int kDefaultFontSize = 12;

struct FontDescription {
  std::u16string face;  // family name; empty means the face of IconTitleFont()
  int size = 0;         // character height in pixels; 0 asks for the default height
  bool bold = false;
  bool underline = false;
  bool italic = false;
};

// What a device context reports for a selected font, in pixels.
struct TextMetrics {
  int height = 0;  // ascent + descent; 0 means not measured
  int ascent = 0;
  int descent = 0;
  int averageCharWidth = 0;
};

// The desktop's default UI face with Chinese coverage (the font Windows uses for icon titles),
// at the default height.
FontDescription IconTitleFont();

TextMetrics MeasureFont(const FontDescription& font);

}  // namespace platform
