#pragma once
// Text layout with Pango, shared by the drawing surface's text calls: the Pango context each thread
// lays text out with (Pango's font maps belong to one thread), and the layout of a string in a font
// the way DrawText places it.
#include <pango/pango.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/device_context.h"

namespace platform {

// How glyph edges are drawn.
enum class TextAntialias {
  kGray,  // smoothed with grey levels (the default)
  kNone,  // one bit per pixel
};

PangoContext* ThreadPangoContext(TextAntialias antialias = TextAntialias::kGray);

struct LayoutDeleter {
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

// How ampersands in the text are treated.
enum class Prefixes {
  kLiteral,    // shown as they are
  kUnderline,  // an ampersand underlines the next character, "&&" shows one
  kHide,       // an ampersand is dropped without underlining, "&&" shows one
};

// The text without mnemonic ampersands, and the UTF-8 byte ranges of the characters they underline.
struct PreparedText {
  std::string utf8;
  std::vector<std::pair<int, int>> underlined;
};

PreparedText PrepareText(std::u16string_view text, Prefixes prefixes);
// A layout of the text in the font, with its underline and strike-out.
LayoutPtr MakeLayout(HFONT font, const PreparedText& text, TextAntialias antialias = TextAntialias::kGray);
// The logical extents in whole pixels.
SIZE LayoutSize(PangoLayout* layout);

// A layout as DrawText makes it for the rectangle and format, with the top-left where it is drawn.
struct PlacedText {
  LayoutPtr layout;
  int32_t x = 0;
  int32_t y = 0;
  SIZE size;
  // The text was laid out to the rectangle's width (wrapped or ellipsized).
  bool laidToWidth = false;
};
PlacedText PlaceDrawText(HFONT font, std::u16string_view text, const RECT& rect, UINT format);
// kDtCalcRect: the rectangle's right and bottom edges set to the placed text's extent (no wider than
// the rectangle when laid out to its width); returns the text height.
int SetCalcRect(const PlacedText& placed, RECT* rect);

}  // namespace platform
