/*
 * Measures and draws text for a DC by laying it out with Pango and painting it through cairo. Text
 * first becomes UTF-8 in PrepareText, then a layout in MakeLayout, and the drawing calls hand that
 * layout to ShowLayout. DrawTextW goes through PlaceDrawText, which settles wrapping, ellipsis and
 * position, so measuring with kDtCalcRect and drawing rest on the same layout. Font, colours and
 * background mode live in the DC's state, while the Pango contexts are kept per thread.
 */
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/device_context.h"
#include "platform/linux/cairo/gdi_objects.h"
#include "platform/linux/cairo/pango_text.h"
#include "platform/strings.h"

namespace platform {
namespace {

// Measuring and drawing both come through here, so a DC with no font selected uses the same
// default for both.
HFONT FontOf(HDC hdc) { return hdc->state.font ? hdc->state.font : DefaultGuiFont(); }

// Draws the layout with its top-left at (x, y) in logical coordinates, with the DC's colours.
void ShowLayout(HDC hdc, PangoLayout* layout, int32_t x, int32_t y, const RECT* clip) {
  // The extent serves twice: for the visibility test and as the size of the opaque background box.
  // The far edges are added in 64 bits, so a large x or y cannot overflow.
  const SIZE extent = LayoutSize(layout);
  // Glyphs may overhang the layout's box by up to about a line.
  if (!MeetsSurface(hdc, x, y, int64_t{x} + extent.cx, int64_t{y} + extent.cy, extent.cy)) return;
  DcCanvas canvas(hdc);
  if (!canvas.ok()) return;
  cairo_t* cr = canvas.cr();
  // The clip is set before anything is painted, so it bounds the background box as well as the
  // glyphs.
  if (clip) {
    cairo_rectangle(cr, clip->left, clip->top, Width(*clip), Height(*clip));
    cairo_clip(cr);
  }
  if (hdc->state.bkMode == kOpaque) {
    SetSourceColor(cr, hdc->state.bkColor);
    cairo_rectangle(cr, x, y, extent.cx, extent.cy);
    cairo_fill(cr);
  }
  SetSourceColor(cr, hdc->state.textColor);
  cairo_move_to(cr, x, y);
  // The layout was made against the thread's own context, not this cairo context; the update
  // brings it in line with the transformation and target in cr before the glyphs are shown.
  pango_cairo_update_layout(cr, layout);
  pango_cairo_show_layout(cr, layout);
}

// Windows ends a cut text with three full stops where Pango draws the one-character ellipsis: the
// text becomes its longest prefix that, followed by "...", keeps to the lines Pango showed and to the
// width.
void EndWithFullStops(PangoLayout* layout, const std::string& utf8, int32_t width) {
  // Both answers must be taken while Pango's ellipsis is still on: once it is switched off below,
  // the layout no longer tells whether the text was cut or how many lines were shown.
  if (!pango_layout_is_ellipsized(layout)) return;
  const int lines = pango_layout_get_line_count(layout);
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
  std::vector<size_t> starts;  // byte offsets of the characters
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so a cut at one of these offsets
    // never splits one. For "aéb", whose bytes number four, the starts are 0, 1 and 3.
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  const auto cut = [&](size_t characters) {
    const std::string text = utf8.substr(0, characters < starts.size() ? starts[characters] : utf8.size()) + "...";
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  };
  // Each trial leaves its text in the layout, whether or not it fits.
  const auto fits = [&](size_t characters) {
    cut(characters);
    return pango_layout_get_line_count(layout) <= lines && LayoutSize(layout).cx <= width;
  };
  // The whole text did not fit; the dots alone stay even when they do not.
  size_t low = 0;
  size_t high = starts.empty() ? 0 : starts.size() - 1;
  while (low < high) {
    // Binary search: low is 0 or a count that fitted, and counts above high are ruled out. The
    // middle rounds up because low = middle would otherwise repeat forever when high is low + 1.
    // With ten characters high starts at 9 and the first trial is 5; if that fits, the next is 7.
    const size_t middle = low + (high - low + 1) / 2;
    if (fits(middle)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  // The last trial may have been one that did not fit, so the chosen text is set again.
  cut(low);
  // A prefix mark on a letter that was cut away must not underline a dot.
  const guint kept = static_cast<guint>(low < starts.size() ? starts[low] : utf8.size());
  PangoAttrList* attrs = pango_attr_list_copy(pango_layout_get_attributes(layout));
  if (attrs == nullptr) return;
  PangoAttrList* dropped = pango_attr_list_filter(
      attrs,
      [](PangoAttribute* a, gpointer data) -> gboolean {
        // Returning true removes the attribute. Underline and strikeout from the font run to the
        // end of the text and stay; without the second test they would be dropped when kept is 0,
        // since they start at 0.
        return a->start_index >= *static_cast<const guint*>(data) && a->end_index != PANGO_ATTR_INDEX_TO_TEXT_END;
      },
      const_cast<guint*>(&kept));
  if (dropped != nullptr) pango_attr_list_unref(dropped);
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
}

}  // namespace

// Turns UTF-16 into UTF-8 and, unless the text is literal, takes out the '&' marks. "&&" gives one
// '&', a single '&' marks the character after it, and one at the very end just vanishes. "&File"
// becomes "File" with the byte range (0, 1) underlined; kHide strips the marks but returns no
// ranges.
PreparedText PrepareText(std::u16string_view text, Prefixes prefixes) {
  PreparedText out;
  if (prefixes == Prefixes::kLiteral) {
    out.utf8 = Utf16ToUtf8(text);
    return out;
  }
  std::u16string plain;
  std::vector<size_t> marks;  // indexes in plain of underlined characters
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') {
        plain.push_back(u'&');
        ++i;
      } else if (i + 1 < text.size()) {
        marks.push_back(plain.size());
      }
      continue;
    }
    plain.push_back(text[i]);
  }
  out.utf8 = Utf16ToUtf8(plain);
  if (prefixes == Prefixes::kHide) return out;
  for (size_t mark : marks) {
    if (mark >= plain.size()) continue;
    // A marked surrogate pair is two units and must be converted whole. Pango counts in UTF-8
    // bytes, so the mark is converted by measuring the text before it: in "Caf&é" the mark is unit
    // 3 and the range is (3, 5).
    const size_t units = (mark + 1 < plain.size() && plain[mark] >= 0xD800 && plain[mark] < 0xDC00) ? 2 : 1;
    const int start = static_cast<int>(Utf16ToUtf8(std::u16string_view(plain).substr(0, mark)).size());
    const int length = static_cast<int>(Utf16ToUtf8(std::u16string_view(plain).substr(mark, units)).size());
    out.underlined.emplace_back(start, start + length);
  }
  return out;
}

// Builds an unwrapped layout, left to its natural width; callers add width, ellipsis or
// single-paragraph mode afterwards. The layout belongs to the caller.
LayoutPtr MakeLayout(HFONT font, const PreparedText& text, TextAntialias antialias) {
  LayoutPtr layout(pango_layout_new(ThreadPangoContext(antialias)));
  pango_layout_set_font_description(layout.get(), font->description);
  pango_layout_set_text(layout.get(), text.utf8.data(), static_cast<int>(text.utf8.size()));
  PangoAttrList* attrs = pango_attr_list_new();
  // A new attribute covers the whole text until its indexes are set, which is what the font-wide
  // lines need and the prefix marks below must narrow.
  if (font->logFont.lfUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (font->logFont.lfStrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(true));
  for (const auto& [start, end] : text.underlined) {
    PangoAttribute* u = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    u->start_index = static_cast<guint>(start);
    u->end_index = static_cast<guint>(end);
    pango_attr_list_insert(attrs, u);
  }
  pango_layout_set_attributes(layout.get(), attrs);
  // The layout holds its own reference, so only ours is given up.
  pango_attr_list_unref(attrs);
  return layout;
}

SIZE LayoutSize(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  return SIZE{logical.width, logical.height};
}

// Lays the text out for the rectangle and works out where its top-left goes, without drawing.
// Either Pango aligns the lines inside a set width, or the layout keeps its natural width and is
// shifted as a whole here.
PlacedText PlaceDrawText(HFONT font, std::u16string_view text, const RECT& rect, UINT format) {
  PlacedText placed;
  const PreparedText prepared = PrepareText(text, (format & kDtNoPrefix) ? Prefixes::kLiteral : Prefixes::kUnderline);
  placed.layout = MakeLayout(font, prepared);
  PangoLayout* l = placed.layout.get();
  // An inverted rectangle counts as width 0, because Pango takes a negative width as no limit at
  // all.
  const int32_t width = std::max(0, Width(rect));
  const bool single = (format & kDtSingleLine) != 0;
  const bool wrap = (format & kDtWordBreak) && !single;
  pango_layout_set_single_paragraph_mode(l, single);
  if (wrap) {
    pango_layout_set_width(l, width * PANGO_SCALE);
    pango_layout_set_wrap(l, (format & kDtEditControl) ? PANGO_WRAP_WORD_CHAR : PANGO_WRAP_WORD);
  }
  if (format & (kDtEndEllipsis | kDtWordEllipsis | kDtPathEllipsis)) {
    pango_layout_set_width(l, width * PANGO_SCALE);
    pango_layout_set_ellipsize(l, (format & kDtPathEllipsis) ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END);
    // The height must stay above zero: Pango reads a negative one as a number of lines per
    // paragraph, not as a size.
    if (wrap) pango_layout_set_height(l, std::max(1, Height(rect)) * PANGO_SCALE);
    // Width, height and ellipsis mode have to be set by now, since the call asks Pango whether
    // they cut the text. A path keeps Pango's own ellipsis in the middle.
    if (!(format & kDtPathEllipsis)) EndWithFullStops(l, prepared.utf8, width);
  }
  const PangoAlignment align = (format & kDtCenter) ? PANGO_ALIGN_CENTER : (format & kDtRight) ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
  pango_layout_set_alignment(l, align);
  placed.size = LayoutSize(l);
  placed.laidToWidth = pango_layout_get_width(l) >= 0;
  placed.x = rect.left;
  if (!placed.laidToWidth) {
    // With left 10, width 100 and text 40 wide, x becomes 10 + 30 = 40. Text wider than the
    // rectangle hangs over equally on both sides.
    if (format & kDtCenter) placed.x = rect.left + (width - placed.size.cx) / 2;
    if (format & kDtRight) placed.x = rect.right - placed.size.cx;
  }
  placed.y = rect.top;
  // Vertical placement applies to single-line text only; other text starts at the top. If both
  // flags are given, the bottom one wins.
  if (single && (format & kDtVCenter)) placed.y = rect.top + (Height(rect) - placed.size.cy) / 2;
  if (single && (format & kDtBottom)) placed.y = rect.bottom - placed.size.cy;
  return placed;
}

// Resizes the rectangle from its top-left corner and returns the text's height. Text laid to a
// width never widens it, but unwrapped text does: 140 wide in a rectangle from 10 to 110 moves
// right to 150.
int SetCalcRect(const PlacedText& placed, RECT* rect) {
  const int32_t width = std::max(0, Width(*rect));
  rect->right = rect->left + (placed.laidToWidth ? std::min(placed.size.cx, width) : placed.size.cx);
  rect->bottom = rect->top + placed.size.cy;
  return placed.size.cy;
}

// Returns a borrowed context that lives as long as the calling thread; callers must not unref it.
// Each thread builds its pair on first use, one with grey antialiasing and one with none.
PangoContext* ThreadPangoContext(TextAntialias antialias) {
  struct Holder {
    PangoContext* contexts[2] = {};
    Holder() {
      const cairo_antialias_t modes[2] = {CAIRO_ANTIALIAS_GRAY, CAIRO_ANTIALIAS_NONE};
      for (int i = 0; i < 2; ++i) {
        contexts[i] = pango_font_map_create_context(pango_cairo_font_map_get_default());
        // At 96 dpi a size in points grows by 4/3 into pixels, so 12 points come to 16.
        pango_cairo_context_set_resolution(contexts[i], 96);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, modes[i]);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(contexts[i], options);
        cairo_font_options_destroy(options);
      }
    }
    ~Holder() {
      for (PangoContext* context : contexts) g_object_unref(context);
    }
  };
  thread_local Holder holder;
  return holder.contexts[antialias == TextAntialias::kGray ? 0 : 1];
}

// Returns the colour it replaces, so that a caller can put it back.
COLORREF SetTextColor(HDC hdc, COLORREF color) {
  if (!hdc) return 0xFFFFFFFF;
  const COLORREF old = hdc->state.textColor;
  hdc->state.textColor = color;
  return old;
}

COLORREF GetTextColor(HDC hdc) { return hdc ? hdc->state.textColor : 0; }

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  if (!hdc) return 0xFFFFFFFF;
  const COLORREF old = hdc->state.bkColor;
  hdc->state.bkColor = color;
  return old;
}

// An unknown mode or a null DC returns 0 and changes nothing.
int SetBkMode(HDC hdc, int mode) {
  if (!hdc || (mode != kTransparent && mode != kOpaque)) return 0;
  const int old = hdc->state.bkMode;
  hdc->state.bkMode = mode;
  return old;
}

bool GetTextMetricsW(HDC hdc, TEXTMETRICW* out) {
  if (!hdc || !out) return false;
  *out = FontOf(hdc)->metrics;
  return true;
}

// The width comes from the layout but the height from the font's metrics, so the height does not
// depend on the text, even when it is empty.
bool GetTextExtentPoint32W(HDC hdc, std::u16string_view text, SIZE* out) {
  if (!hdc || !out) return false;
  HFONT font = FontOf(hdc);
  LayoutPtr layout = MakeLayout(font, PrepareText(text, Prefixes::kLiteral));
  pango_layout_set_single_paragraph_mode(layout.get(), true);
  *out = SIZE{LayoutSize(layout.get()).cx, font->metrics.tmHeight};
  return true;
}

// The caller's array needs last - first + 1 entries, filled in character order.
bool GetCharABCWidthsW(HDC hdc, char16_t first, char16_t last, ABC* out) {
  if (!hdc || !out || last < first) return false;
  HFONT font = FontOf(hdc);
  // The counter is wider than char16_t so that the loop ends when last is 0xFFFF, where a 16-bit
  // counter would wrap to 0.
  for (char32_t c = first; c <= last; ++c) {
    const char16_t unit = static_cast<char16_t>(c);
    LayoutPtr layout = MakeLayout(font, PrepareText(std::u16string_view(&unit, 1), Prefixes::kLiteral));
    PangoRectangle ink;
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout.get(), &ink, &logical);
    ABC& abc = out[c - first];
    // The three widths always add up to the advance. An advance of 10 with ink 7 wide starting at
    // 1 gives 1, 7 and 2; a blank gives 0, 0 and 10.
    abc.abcA = ink.width > 0 ? ink.x - logical.x : 0;
    abc.abcB = static_cast<uint32_t>(std::max(0, ink.width));
    abc.abcC = logical.width - abc.abcA - static_cast<int32_t>(abc.abcB);
  }
  return true;
}

bool TextOutW(HDC hdc, int32_t x, int32_t y, std::u16string_view text) {
  if (!hdc) return false;
  HFONT font = FontOf(hdc);
  LayoutPtr layout = MakeLayout(font, PrepareText(text, Prefixes::kLiteral));
  pango_layout_set_single_paragraph_mode(layout.get(), true);
  // The text cell's top is at y: the baseline sits at y + ascent.
  const int baseline = PANGO_PIXELS(pango_layout_get_baseline(layout.get()));
  // Shifts the layout so that its baseline meets the font's: with an ascent of 14 and a layout
  // baseline at 16, it is drawn from y - 2.
  ShowLayout(hdc, layout.get(), x, y + font->metrics.tmAscent - baseline, nullptr);
  return true;
}

// Returns the text's height in both cases. With kDtCalcRect it only updates the rectangle and
// paints nothing.
int DrawTextW(HDC hdc, std::u16string_view text, RECT* rect, UINT format) {
  if (!hdc || !rect) return 0;
  const PlacedText placed = PlaceDrawText(FontOf(hdc), text, *rect, format);
  if (format & kDtCalcRect) return SetCalcRect(placed, rect);
  ShowLayout(hdc, placed.layout.get(), placed.x, placed.y, (format & kDtNoClip) ? nullptr : rect);
  return placed.size.cy;
}

}  // namespace platform
