#pragma once
// The high-quality drawing path, in the shape of GDI+'s Graphics: images scaled with a smoothing
// filter and drawn with image attributes (constant alpha, colour key), lines and outlines with pens
// of 0xAARRGGBB colour and fractional width, and strings laid out and measured in a rectangle.
// Drawing happens on the bitmap selected into a device context, inside its clip and origin; a call
// that can draw nothing answers false.
//
// Windows: GDI+ (Graphics::DrawImage with ImageAttributes, Pen, GraphicsPath, DrawLine, DrawPath,
// DrawString and MeasureString with a StringFormat).
// Linux: Cairo with its good filter and reflected edges, strings laid out by Pango, in
// platform/linux/cairo/graphics.cpp and graphics_text.cpp; paths in
// platform/portable/graphics_path.cpp.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/device_context.h"
#include "platform/font_handle.h"
#include "platform/geometry.h"

namespace platform {

struct ImageAttributes {
  float alpha = 1.0f;  // multiplies every pixel's alpha (the colour matrix's alpha element)
  // Pixels whose red, green and blue each lie within the key range's (alpha ignored) are left out.
  bool colorKey = false;
  uint32_t colorKeyLow = 0;
  uint32_t colorKeyHigh = 0;
};

// Draws the part (srcX, srcY, srcWidth, srcHeight) of the image scaled onto (x, y, width, height)
// with a smoothing filter. The filter reads the part's edge pixels mirrored, so nothing from outside
// the part bleeds in; a part reaching outside the image is cut to it. False when nothing is drawable.
bool DrawImage(HDC hdc, const Bitmap& image, int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX,
               int32_t srcY, int32_t srcWidth, int32_t srcHeight, const ImageAttributes& attributes);

// Pen dash styles (the same numbers and patterns as the PS_* pen styles).
inline constexpr int kDashSolid = 0;
inline constexpr int kDashDash = 1;
inline constexpr int kDashDot = 2;
inline constexpr int kDashDashDot = 3;
inline constexpr int kDashDashDotDot = 4;

struct GraphicsPen {
  uint32_t color = 0xFF000000;  // 0xAARRGGBB, straight alpha
  float width = 1.0f;
  int dashStyle = kDashSolid;
};

// An open figure of elliptic arcs and lines; consecutive parts are joined by straight lines.
class GraphicsPath {
 public:
  // The arc of the ellipse inscribed in (x, y, width, height) from startAngle, sweeping sweepAngle
  // degrees clockwise on the screen (0 is the right-hand point).
  void AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle);
  void AddLine(float x1, float y1, float x2, float y2);

  struct Part {
    bool arc = false;
    float x = 0, y = 0, width = 0, height = 0, start = 0, sweep = 0;  // an arc: its ellipse box and angles
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;                             // a line: its end points
  };
  const std::vector<Part>& parts() const { return parts_; }

 private:
  std::vector<Part> parts_;
};

// Pixel centres lie on whole coordinates: a one-pixel line from (x1, y1) covers pixel (x1, y1).
bool DrawLine(HDC hdc, const GraphicsPen& pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
bool DrawRectangle(HDC hdc, const GraphicsPen& pen, int32_t x, int32_t y, int32_t width, int32_t height);
bool DrawPath(HDC hdc, const GraphicsPen& pen, const GraphicsPath& path);

// String layout in a rectangle.
inline constexpr int kStringAlignmentNear = 0;
inline constexpr int kStringAlignmentCenter = 1;
inline constexpr int kStringAlignmentFar = 2;
inline constexpr uint32_t kStringFormatFlagsMeasureTrailingSpaces = 0x800;
inline constexpr uint32_t kStringFormatFlagsNoWrap = 0x1000;
inline constexpr uint32_t kStringFormatFlagsBypassGdi = 0x80000000;
inline constexpr int kHotkeyPrefixNone = 0;
inline constexpr int kHotkeyPrefixShow = 1;  // an ampersand underlines the next character
inline constexpr int kHotkeyPrefixHide = 2;  // an ampersand is dropped
inline constexpr int kStringTrimmingNone = 0;
inline constexpr int kStringTrimmingCharacter = 1;
inline constexpr int kStringTrimmingEllipsisCharacter = 3;

struct StringFormat {
  int alignment = kStringAlignmentNear;      // across the lines
  int lineAlignment = kStringAlignmentNear;  // of the block of lines in the rectangle's height
  uint32_t flags = 0;
  int hotkeyPrefix = kHotkeyPrefixNone;
  int trimming = kStringTrimmingCharacter;
};

// Rendering hints for text: how glyph edges are drawn.
inline constexpr int kTextRenderingHintSystemDefault = 0;
inline constexpr int kTextRenderingHintSingleBitPerPixelGridFit = 1;
inline constexpr int kTextRenderingHintSingleBitPerPixel = 2;
inline constexpr int kTextRenderingHintAntiAliasGridFit = 3;
inline constexpr int kTextRenderingHintAntiAlias = 4;
inline constexpr int kTextRenderingHintClearTypeGridFit = 5;

struct SizeF {
  float width = 0;
  float height = 0;
};

// Draws the string in the font, wrapped at words to the rectangle's width (unless NoWrap), aligned,
// clipped to the rectangle, in the colour 0xAARRGGBB (straight alpha).
bool DrawString(HDC hdc, std::u16string_view text, HFONT font, const RECT& layout, const StringFormat& format,
                uint32_t color, int renderingHint);
// The size the string takes without a layout width: lines break only at line feeds.
SizeF MeasureString(std::u16string_view text, HFONT font, const StringFormat& format);

}  // namespace platform
