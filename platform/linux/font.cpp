#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <string>

#include "platform/font.h"
#include "platform/linux/pango_font.h"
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

// One font map for the process, kept for its life with everything it caches. Font maps are not
// thread-safe, so every use holds the lock.
std::mutex fontMapLock;

PangoFontMap* FontMap() {
  static PangoFontMap* const map = pango_cairo_font_map_new();
  return map;
}

int PangoUnitsToPixels(int units) { return static_cast<int>(std::lround(static_cast<double>(units) / PANGO_SCALE)); }

}  // namespace

PangoFontDescription* ToPangoFontDescription(const FontDescription& font) {
  PangoFontDescription* description = pango_font_description_new();
  const std::u16string face = font.face.empty() ? IconTitleFont().face : font.face;
  pango_font_description_set_family(description, Utf16ToUtf8(face).c_str());
  pango_font_description_set_weight(description, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // A negative size asks for a cell height in the Windows sense; the character height is close enough.
  const int size = font.size == 0 ? kDefaultFontSize : std::abs(font.size);
  pango_font_description_set_absolute_size(description, static_cast<double>(size) * PANGO_SCALE);
  return description;
}

FontDescription IconTitleFont() {
  static const std::u16string face = MatchChineseUiFace();
  FontDescription font;
  font.face = face;
  font.size = kDefaultFontSize;
  return font;
}

TextMetrics MeasureFont(const FontDescription& font) {
  std::lock_guard lock(fontMapLock);
  std::unique_ptr<PangoContext, decltype(&g_object_unref)> context(pango_font_map_create_context(FontMap()),
                                                                    &g_object_unref);
  std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)> description(
      ToPangoFontDescription(font), &pango_font_description_free);
  PangoLanguage* language = pango_language_from_string("zh-cn");
  PangoFontMetrics* metrics = pango_context_get_metrics(context.get(), description.get(), language);
  TextMetrics result;
  if (metrics == nullptr) return result;
  result.ascent = PangoUnitsToPixels(pango_font_metrics_get_ascent(metrics));
  result.descent = PangoUnitsToPixels(pango_font_metrics_get_descent(metrics));
  result.height = result.ascent + result.descent;
  result.averageCharWidth = PangoUnitsToPixels(pango_font_metrics_get_approximate_char_width(metrics));
  pango_font_metrics_unref(metrics);
  return result;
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
