#pragma once
// Fonts in the Windows description (LOGFONTW), made from it and described back, and what a device
// context reports for one (TEXTMETRICW). These are the platform layer's only font types: the skin's
// fonts and the drawing code's are the same handles. A font lives until DeleteObject; a description
// that cannot be used gives no font (null).
//
// Windows: GDI's CreateFontIndirectW, GetObjectW and DeleteObject; the icon-title font from
// SystemParametersInfoW (SPI_GETICONTITLELOGFONT), in platform/win32/gdi/font_handle.cpp. Fonts
// are made with grey smoothing (ANTIALIASED_QUALITY) unless they ask for none: text on our bitmaps
// takes its coverage from the grey levels.
// Linux: Pango font descriptions, the desktop's face matched by fontconfig (sans-serif:lang=zh-cn),
// in platform/linux/cairo/font_handle.cpp.
#include <cstdint>
#include <memory>

#include "platform/gdi_handles.h"

namespace platform {

inline constexpr int32_t kFwNormal = 400;
inline constexpr int32_t kFwBold = 700;
inline constexpr uint8_t kDefaultCharset = 1;
inline constexpr int kLfFaceSize = 32;

// Character height in pixels of a font that asks for the default height (lfHeight 0).
inline constexpr int kDefaultFontSize = 12;

struct LOGFONTW {
  int32_t lfHeight = 0;  // negative: character height in pixels; positive: cell height; 0: default
  int32_t lfWidth = 0;
  int32_t lfEscapement = 0;
  int32_t lfOrientation = 0;
  int32_t lfWeight = kFwNormal;
  uint8_t lfItalic = 0;
  uint8_t lfUnderline = 0;
  uint8_t lfStrikeOut = 0;
  uint8_t lfCharSet = kDefaultCharset;
  uint8_t lfOutPrecision = 0;
  uint8_t lfClipPrecision = 0;
  uint8_t lfQuality = 0;
  uint8_t lfPitchAndFamily = 0;
  char16_t lfFaceName[kLfFaceSize] = {};
};

// In pixels; tmHeight = tmAscent + tmDescent, 0 in a record not filled yet.
struct TEXTMETRICW {
  int32_t tmHeight = 0;
  int32_t tmAscent = 0;
  int32_t tmDescent = 0;
  int32_t tmInternalLeading = 0;
  int32_t tmExternalLeading = 0;
  int32_t tmAveCharWidth = 0;
  int32_t tmMaxCharWidth = 0;
  int32_t tmWeight = 0;
  int32_t tmOverhang = 0;
  int32_t tmDigitizedAspectX = 96;
  int32_t tmDigitizedAspectY = 96;
  char16_t tmFirstChar = 0x20;
  char16_t tmLastChar = 0xFFFD;
  char16_t tmDefaultChar = 0x20;
  char16_t tmBreakChar = 0x20;
  uint8_t tmItalic = 0;
  uint8_t tmUnderlined = 0;
  uint8_t tmStruckOut = 0;
  uint8_t tmPitchAndFamily = 0;
  uint8_t tmCharSet = kDefaultCharset;
};

// The desktop's UI font, Windows' icon-title font: a face that covers Chinese text. Looked up once;
// the first call pays for the lookup. Linux: fontconfig's match, height -kDefaultFontSize.
LOGFONTW GetIconTitleLogFont();

// Null when the description cannot be used (an empty face gives the icon-title font's face).
HFONT CreateFontIndirectW(const LOGFONTW& font);
bool GetObjectW(HFONT font, LOGFONTW* out);
bool DeleteObject(HFONT font);

// Owns a font handle.
struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
using UniqueFont = std::unique_ptr<FontObject, FontDeleter>;

// Stores a face name, cut to kLfFaceSize - 1 units.
void SetFaceName(LOGFONTW* font, const char16_t* face);

}  // namespace platform
