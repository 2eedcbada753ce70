/*
 * Turns LOGFONTW requests into font objects that carry a Pango description and its measured
 * metrics. CreateFontIndirect fills in a missing face, settles the character size in pixels, then
 * has Describe build the description and Measure read the metrics from it. Measuring uses the
 * Pango context returned by ThreadPangoContext. The default GUI font is made once and shared by
 * its callers, so DeleteObject refuses it.
 */
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/font.h"
#include "platform/font_handle.h"
#include "platform/linux/gdi_objects.h"
#include "platform/linux/pango_text.h"
#include "platform/strings.h"

namespace platform {
namespace {

std::u16string FaceOf(const LOGFONTW& font) {
  std::u16string face;
  // The bound comes first, so a name that fills the array without a terminator is not read past
  // its end.
  for (int i = 0; i < LF_FACESIZE && font.lfFaceName[i]; ++i) face.push_back(font.lfFaceName[i]);
  return face;
}

PangoFontDescription* Describe(const LOGFONTW& font, double pixelSize) {
  PangoFontDescription* desc = pango_font_description_new();
  const std::u16string face = FaceOf(font);
  pango_font_description_set_family(desc, face.empty() ? "sans-serif" : Utf16ToUtf8(face).c_str());
  // Zero or a negative weight means no preference; others are held to 100 to 1000, so 1200 becomes
  // 1000.
  const int weight = font.lfWeight <= 0 ? FW_NORMAL : std::clamp(font.lfWeight, 100, 1000);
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
  // The part of the cell beyond the character height: a cell of 19 for a pixel size of 16 gives 3.
  // It is held at zero when the cell is the smaller one.
  tm.tmInternalLeading = std::max(0, tm.tmHeight - static_cast<int32_t>(std::lround(pixelSize)));
  tm.tmExternalLeading = 0;
  tm.tmAveCharWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(metrics));
  // An estimate that stands unless the loaded font yields a scaled font with real extents below.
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
  tm.tmWeight = font.lfWeight <= 0 ? FW_NORMAL : font.lfWeight;
  tm.tmItalic = font.lfItalic ? 1 : 0;
  tm.tmUnderlined = font.lfUnderline ? 1 : 0;
  tm.tmStruckOut = font.lfStrikeOut ? 1 : 0;
  tm.tmCharSet = font.lfCharSet;
  return tm;
}

}  // namespace

void SetFaceName(LOGFONTW* font, const char16_t* face) {
  int i = 0;
  // The last element is left for the terminator, so longer names are cut. A null face copies
  // nothing, and the loop after this one clears the rest, leaving no remains of an earlier name.
  for (; face && face[i] && i < LF_FACESIZE - 1; ++i) font->lfFaceName[i] = face[i];
  for (; i < LF_FACESIZE; ++i) font->lfFaceName[i] = 0;
}

LOGFONTW GetIconTitleLogFont() {
  // The same face the skin's fonts start from.
  static const std::u16string face = IconTitleFont().face;
  LOGFONTW font;
  font.lfHeight = -kDefaultFontSize;
  font.lfWeight = FW_NORMAL;
  SetFaceName(&font, face.c_str());
  return font;
}

HFONT CreateFontIndirect(const LOGFONTW& font) {
  LOGFONTW lf = font;
  if (FaceOf(lf).empty()) {
    const LOGFONTW ui = GetIconTitleLogFont();
    SetFaceName(&lf, ui.lfFaceName);
  }
  // A negative height is the character height itself and zero takes the default size. The
  // conversion to double comes before the minus, so even the smallest integer can be negated.
  double pixelSize = lf.lfHeight < 0 ? -static_cast<double>(lf.lfHeight) : static_cast<double>(kDefaultFontSize);
  if (lf.lfHeight > 0) {
    // A positive height is the cell height: find the character height whose cell it is.
    PangoFontDescription* probe = Describe(lf, lf.lfHeight);
    const TEXTMETRICW tm = Measure(lf, probe, lf.lfHeight);
    pango_font_description_free(probe);
    // Scales in proportion: a requested cell of 20 whose probe measures 25 gives 20 * 20 / 25 = 16
    // pixels.
    if (tm.tmHeight > 0) pixelSize = lf.lfHeight * static_cast<double>(lf.lfHeight) / tm.tmHeight;
  }
  if (pixelSize > 10000) return nullptr;
  auto* object = new FontObject;
  object->logFont = lf;
  // The object owns this description until DeleteObject frees it, so the struct must not be
  // deleted on its own.
  object->description = Describe(lf, pixelSize);
  object->metrics = Measure(lf, object->description, pixelSize);
  return object;
}

bool GetObject(HFONT font, LOGFONTW* out) {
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
  static HFONT font = CreateFontIndirect(GetIconTitleLogFont());
  return font;
}

}  // namespace platform
