#pragma once
// The render engine: stateless drawing operations on a device context that the controls, the paint
// manager and the window shadow use. Image descriptions name a skin image and say how to draw it
// (nine-grid stretching or tiling, colour key, fade, high-quality scaling); colours are 0xAARRGGBB;
// text goes through the plain, the layered-window, the glow or the high-quality path; a small text
// markup is laid out and drawn; lines, frames, clip guards, an image-to-region converter and a
// hue/saturation/lightness colour shift complete it.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/device_context.h"
#include "platform/geometry.h"
#include "platform/region.h"
#include "ui/render/image_params.h"
#include "ui/render/render_host.h"

namespace norui {

class CUIControl;

// Paint modes handed down from a control's paint operation.
inline constexpr int kPaintNormal = 0;
// Forces the high-quality lines and frames and the alpha-repairing text path.
inline constexpr int kPaintLayered = 1;

// A clip scope: narrows the device's clip and gives the previous clip back when it goes away.
class CUIRenderClip {
 public:
  CUIRenderClip() = default;
  ~CUIRenderClip();
  CUIRenderClip(const CUIRenderClip&) = delete;
  CUIRenderClip& operator=(const CUIRenderClip&) = delete;

  platform::RECT rcItem;
  platform::HDC hDC = nullptr;
  platform::HRGN hRgn = nullptr;     // the item's clip (device coordinates)
  platform::HRGN hOldRgn = nullptr;  // the clip in effect before (device coordinates)
};

class CUIRender {
 public:
  // Parses the description and then the modifier (which overrides it) and draws the image they
  // name into rc, drawing only inside paint. True when the last image was drawn or lay outside the
  // paint area; false without a device or host, for an empty name or an image not found.
  static bool DrawImageDescription(platform::HDC hdc, IUIRenderHost* pm, const platform::RECT& rc,
                                   const platform::RECT& paint, std::u16string_view description,
                                   std::u16string_view modifier = {});
  static bool DrawImageParams(platform::HDC hdc, IUIRenderHost* pm, const platform::RECT& rc,
                            const platform::RECT& paint, const ImageParams& params);

  // The plain nine-grid: premultiplied source-over with the fade byte when the image has alpha or
  // is faded, otherwise opaque copies (one copy when nothing scales).
  static void DrawBitmapNineGrid(platform::HDC hdc, platform::HBITMAP bitmap, const platform::RECT& dest,
                                 const platform::RECT& paint, const platform::RECT& source,
                                 const platform::RECT& corners, bool alpha, uint8_t fade, bool hole, bool xtiled,
                                 bool ytiled);
  // The high-quality nine-grid: filtered scaling, mirrored edges, the colour key and a constant alpha.
  static void DrawBitmapNineGridPlus(platform::HDC hdc, const platform::Bitmap* image, const platform::RECT& dest,
                                     const platform::RECT& paint, const platform::RECT& source,
                                     const platform::RECT& corners, bool hole, uint32_t mask, float alpha,
                                     bool xtiled, bool ytiled);

  // Fills the rectangle with the colour through the cached colour bitmaps.
  static void DrawColor(platform::HDC hdc, IUIRenderHost* pm, const platform::RECT& rc, uint32_t color);
  // Shifts hue, saturation and lightness (180, 100, 100: no change); the alpha byte is kept.
  static uint32_t ShiftColorHsl(uint32_t color, uint16_t hue, uint16_t saturation, uint16_t lightness);

  // Text in the font with the id (the window's default font for the empty id) and the DT_* style,
  // through the path the paint mode and the window choose. With kDtCalcRect the rectangle becomes
  // the text's extent and nothing is drawn.
  static void PaintText(platform::HDC hdc, IUIRenderHost* pm, platform::RECT& rc, std::u16string_view text,
                        uint32_t color, std::u16string_view fontId, platform::UINT style, int glow, int paintMode);
  // Text in the small markup: tags for bold, underline, colour, font, links, inline images, line and
  // paragraph breaks. links and linkNames (either may be null) receive up to *linkCount link
  // rectangles and their names, and *linkCount the number found; the rectangles left by the previous
  // paint tell which link the mouse is over.
  static void PaintMarkupText(platform::HDC hdc, IUIRenderHost* pm, platform::RECT& rc, std::u16string_view text,
                              uint32_t color, platform::RECT* links, std::u16string* linkNames, int* linkCount,
                              std::u16string_view fontId, platform::UINT style, int glow, int paintMode);
  // One run of text at the rectangle's left-top, in the given font.
  static void PaintTextRun(platform::HDC hdc, IUIRenderHost* pm, const platform::RECT& rc, std::u16string_view text,
                           platform::HFONT font, uint32_t color, platform::UINT style, int glow, int paintMode);
  // The run's size in the font selected into the device.
  static platform::SIZE MeasureTextRun(platform::HDC hdc, IUIRenderHost* pm, std::u16string_view text);

  // Lines and outlines: the high-quality pen (alpha kept) when the paint mode or the window asks for
  // it, otherwise the device's own pen. The line runs from the rectangle's left-top to its
  // right-bottom.
  static void PaintLine(platform::HDC hdc, IUIRenderHost* pm, const platform::RECT& rc, int width, uint32_t color,
                        int style, int paintMode);
  static void PaintRect(platform::HDC hdc, IUIRenderHost* pm, const platform::RECT& rc, int width, uint32_t color,
                        int style, int paintMode);
  static void PaintRoundRect(platform::HDC hdc, IUIRenderHost* pm, const platform::RECT& rc, int width,
                             int cornerWidth, int cornerHeight, uint32_t color, int style, int paintMode);

  static void ClipToRect(platform::HDC hdc, const platform::RECT& rc, CUIRenderClip& clip);
  static void ClipToRoundRect(platform::HDC hdc, const platform::RECT& rc, const platform::RECT& item, int width,
                              int height, CUIRenderClip& clip);
  // The clip from before the guard (to paint a child that overflows the item).
  static void UseSavedClip(platform::HDC hdc, CUIRenderClip& clip);
  // The guard's own clip again.
  static void UseItemClip(platform::HDC hdc, CUIRenderClip& clip);

  // These two stand on the layer above the engine, in ui/core, where their definitions live: the
  // region reads the application's skin, the snapshot paints a control tree.
  // The region of the image's pixels that are not fully transparent, or null.
  static platform::HRGN RegionFromImageAlpha(std::u16string_view name);
  // A picture of the control as it paints now: its window's root (else its parent, else the control
  // itself) paints into an offscreen bitmap, and the part given by rect (default: the control's
  // rectangle) is returned as a new top-down 32-bit bitmap, or null without a paint manager or size.
  static platform::HBITMAP SnapshotControl(CUIControl* control, const platform::RECT* rect = nullptr,
                                           int paintMode = kPaintNormal);
  // A 32-bit bitmap (negative height: top-down rows) and its bits.
  static platform::HBITMAP CreateDib32(platform::HDC hdc, int width, int height, void** bits, int bitCount = 32);
};

}  // namespace norui
