#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/font_handle.h"
#include "platform/linux/cairo/gdi_objects.h"
#include "platform/linux/cairo/pango_text.h"
#include "platform/strings.h"

namespace platform {
namespace {

// Fontconfig's choice for a sans-serif face that covers simplified Chinese.
std::u16string MatchChineseUiFace() {
  std::u16string face = u"sans-serif";
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
  if (pattern == nullptr) return face;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* family = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
    face = Utf8ToUtf16(reinterpret_cast<const char*>(family));
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return face;
}

// Larger fonts are refused: Pango keeps sizes in 1/1024 pixel in an int.
constexpr double kMaxPixelSize = 10000;

std::u16string FaceOf(const LOGFONTW& font) {
  std::u16string face;
  for (int i = 0; i < kLfFaceSize && font.lfFaceName[i]; ++i) face.push_back(font.lfFaceName[i]);
  return face;
}

// Pango's form of a font with a face name: the family, the weight, the italic style and the
// character height as an absolute size. Underline and strike-out are attributes of drawn text in
// Pango, not of the font.
PangoFontDescription* Describe(const LOGFONTW& font, double pixelSize) {
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, Utf16ToUtf8(FaceOf(font)).c_str());
  const int weight = font.lfWeight <= 0 ? kFwNormal : std::clamp(font.lfWeight, 100, 1000);
  pango_font_description_set_weight(desc, static_cast<PangoWeight>(weight));
  pango_font_description_set_style(desc, font.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(desc, pixelSize * PANGO_SCALE);
  return desc;
}

TEXTMETRICW Measure(const LOGFONTW& font, PangoFontDescription* desc, double pixelSize) {
  TEXTMETRICW tm;
  PangoContext* context = ThreadPangoContext();
  PangoFont* loaded = pango_context_load_font(context, desc);
  PangoFontMetrics* metrics = pango_context_get_metrics(context, desc, nullptr);
  tm.tmAscent = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(metrics));
  tm.tmDescent = PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(metrics));
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max(0, tm.tmHeight - static_cast<int32_t>(std::lround(pixelSize)));
  tm.tmExternalLeading = 0;
  tm.tmAveCharWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(metrics));
  tm.tmMaxCharWidth = tm.tmAveCharWidth * 2;
  if (loaded) {
    cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(loaded));
    if (scaled) {
      cairo_font_extents_t extents;
      cairo_scaled_font_extents(scaled, &extents);
      tm.tmMaxCharWidth = std::max(tm.tmAveCharWidth, static_cast<int32_t>(std::ceil(extents.max_x_advance)));
    }
    g_object_unref(loaded);
  }
  pango_font_metrics_unref(metrics);
  tm.tmWeight = font.lfWeight <= 0 ? kFwNormal : font.lfWeight;
  tm.tmItalic = font.lfItalic ? 1 : 0;
  tm.tmUnderlined = font.lfUnderline ? 1 : 0;
  tm.tmStruckOut = font.lfStrikeOut ? 1 : 0;
  tm.tmCharSet = font.lfCharSet;
  return tm;
}

}  // namespace

LOGFONTW GetIconTitleLogFont() {
  static const std::u16string face = MatchChineseUiFace();
  LOGFONTW font;
  font.lfHeight = -kDefaultFontSize;
  font.lfWeight = kFwNormal;
  SetFaceName(&font, face.c_str());
  return font;
}

HFONT CreateFontIndirectW(const LOGFONTW& font) {
  LOGFONTW lf = font;
  if (FaceOf(lf).empty()) {
    const LOGFONTW ui = GetIconTitleLogFont();
    SetFaceName(&lf, ui.lfFaceName);
  }
  double pixelSize = lf.lfHeight == 0 ? kDefaultFontSize : std::abs(static_cast<double>(lf.lfHeight));
  if (pixelSize > kMaxPixelSize) return nullptr;
  if (lf.lfHeight > 0) {
    // A positive height is the cell height: find the character height whose cell it is.
    PangoFontDescription* probe = Describe(lf, lf.lfHeight);
    const TEXTMETRICW tm = Measure(lf, probe, lf.lfHeight);
    pango_font_description_free(probe);
    if (tm.tmHeight > 0) pixelSize = lf.lfHeight * static_cast<double>(lf.lfHeight) / tm.tmHeight;
    if (pixelSize > kMaxPixelSize) return nullptr;
  }
  auto* object = new FontObject;
  object->logFont = lf;
  object->description = Describe(lf, pixelSize);
  object->metrics = Measure(lf, object->description, pixelSize);
  return object;
}

bool GetObjectW(HFONT font, LOGFONTW* out) {
  if (!font || !out) return false;
  *out = font->logFont;
  return true;
}

bool DeleteObject(HFONT font) {
  if (!font || font == DefaultGuiFont()) return false;
  pango_font_description_free(font->description);
  delete font;
  return true;
}

HFONT DefaultGuiFont() {
  static HFONT font = CreateFontIndirectW(GetIconTitleLogFont());
  return font;
}

}  // namespace platform

// Hooks that only sanitizer runtimes call. Fontconfig keeps the values of its patterns as offsets
// rather than pointers, so the leak checker cannot see that its caches are still referenced; and
// Pango hands fontconfig work to threads synchronised by GLib's futex-based locks, which the thread
// checker cannot see either.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __tsan_default_suppressions() {
  return "race:libfontconfig.so\nrace:libpango-1.0.so\nrace:libpangoft2-1.0.so\nrace:libglib-2.0.so\n";
}
