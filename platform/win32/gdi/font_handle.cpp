#include "platform/font_handle.h"

#include <cstdlib>
#include <cstring>

#include "platform/win32/gdi/gdi_objects.h"

namespace platform {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t));
static_assert(kLfFaceSize == LF_FACESIZE && kFwNormal == FW_NORMAL && kFwBold == FW_BOLD);
static_assert(kDefaultCharset == DEFAULT_CHARSET);

// Larger fonts are refused, as on the other platforms: no face has a use for them, and some
// rasterizers fail on them in ways the caller cannot see.
constexpr int32_t kMaxPixelHeight = 10000;

::LOGFONTW ToSystem(const LOGFONTW& font) {
  ::LOGFONTW lf{};
  // Windows' own default height depends on the device; ours is fixed.
  lf.lfHeight = font.lfHeight == 0 ? -kDefaultFontSize : font.lfHeight;
  lf.lfWidth = font.lfWidth;
  lf.lfEscapement = font.lfEscapement;
  lf.lfOrientation = font.lfOrientation;
  lf.lfWeight = font.lfWeight;
  lf.lfItalic = font.lfItalic;
  lf.lfUnderline = font.lfUnderline;
  lf.lfStrikeOut = font.lfStrikeOut;
  lf.lfCharSet = font.lfCharSet;
  lf.lfOutPrecision = font.lfOutPrecision;
  lf.lfClipPrecision = font.lfClipPrecision;
  // Grey smoothing rather than ClearType's coloured fringes: text drawn on our bitmaps takes its
  // coverage from the glyphs' grey levels (platform/win32/gdi/text.cpp). A request for no smoothing
  // stays one.
  lf.lfQuality = font.lfQuality == NONANTIALIASED_QUALITY ? NONANTIALIASED_QUALITY : ANTIALIASED_QUALITY;
  lf.lfPitchAndFamily = font.lfPitchAndFamily;
  std::memcpy(lf.lfFaceName, font.lfFaceName, sizeof(lf.lfFaceName));
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return lf;
}

LOGFONTW FromSystem(const ::LOGFONTW& lf) {
  LOGFONTW font;
  font.lfHeight = lf.lfHeight;
  font.lfWidth = lf.lfWidth;
  font.lfEscapement = lf.lfEscapement;
  font.lfOrientation = lf.lfOrientation;
  font.lfWeight = lf.lfWeight;
  font.lfItalic = lf.lfItalic;
  font.lfUnderline = lf.lfUnderline;
  font.lfStrikeOut = lf.lfStrikeOut;
  font.lfCharSet = lf.lfCharSet;
  font.lfOutPrecision = lf.lfOutPrecision;
  font.lfClipPrecision = lf.lfClipPrecision;
  font.lfQuality = lf.lfQuality;
  font.lfPitchAndFamily = lf.lfPitchAndFamily;
  std::memcpy(font.lfFaceName, lf.lfFaceName, sizeof(font.lfFaceName));
  font.lfFaceName[kLfFaceSize - 1] = 0;
  return font;
}

LOGFONTW QueryIconTitleLogFont() {
  ::LOGFONTW lf{};
  if (!::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0) || lf.lfFaceName[0] == 0) {
    LOGFONTW fallback;
    fallback.lfHeight = -kDefaultFontSize;
    SetFaceName(&fallback, u"MS Shell Dlg 2");
    return fallback;
  }
  LOGFONTW font = FromSystem(lf);
  // The desktop's plain face: a caller styles it itself.
  if (font.lfHeight > 0) font.lfHeight = -font.lfHeight;
  if (font.lfHeight == 0) font.lfHeight = -kDefaultFontSize;
  font.lfWeight = kFwNormal;
  font.lfItalic = font.lfUnderline = font.lfStrikeOut = 0;
  return font;
}

}  // namespace

LOGFONTW GetIconTitleLogFont() {
  static const LOGFONTW font = QueryIconTitleLogFont();
  return font;
}

HFONT CreateFontIndirectW(const LOGFONTW& font) {
  if (font.lfHeight < -kMaxPixelHeight || font.lfHeight > kMaxPixelHeight) return nullptr;
  LOGFONTW lf = font;
  if (lf.lfFaceName[0] == 0) SetFaceName(&lf, GetIconTitleLogFont().lfFaceName);
  const ::LOGFONTW native = ToSystem(lf);
  ::HFONT handle = ::CreateFontIndirectW(&native);
  if (!handle) return nullptr;
  auto* object = new FontObject;
  object->logFont = lf;
  object->native = handle;
  return object;
}

bool GetObjectW(HFONT font, LOGFONTW* out) {
  if (!font || !out) return false;
  *out = font->logFont;
  return true;
}

bool DeleteObject(HFONT font) {
  if (!font || font == DefaultGuiFont()) return false;
  ::DeleteObject(font->native);
  delete font;
  return true;
}

::HFONT NativeFont(HFONT font) { return font ? font->native : nullptr; }

HFONT DefaultGuiFont() {
  static HFONT font = CreateFontIndirectW(GetIconTitleLogFont());
  return font;
}

}  // namespace platform
