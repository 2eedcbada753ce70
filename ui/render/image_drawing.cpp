// Drawing skin images: image descriptions, the plain and the high-quality nine-grid, colour fills.
#include <cmath>

#include "platform/graphics.h"
#include "ui/render/nine_grid.h"
#include "ui/render/ui_render.h"
#include "ui/resources/res_manager.h"

namespace norui {

using platform::RECT;

bool CUIRender::DrawImageDescription(platform::HDC hdc, IUIRenderHost* pm, const RECT& rc, const RECT& paint,
                                     std::u16string_view description, std::u16string_view modifier) {
  if (hdc == nullptr || pm == nullptr) return false;
  // The whole text starts as the image name, so a description without any pairs still names an
  // image.
  ImageParams params = MakeImageParams(description, rc);
  // Images before the last one are drawn as they are met; only the last one gives the result.
  const auto drawCollected = [&](const ImageParams& collected) { DrawImageParams(hdc, pm, rc, paint, collected); };
  ApplyImageDescription(params, description, rc, drawCollected);
  // The modifier goes on top of the collected fields, so its pairs override the description's.
  // Images are counted afresh for each text, so the first file pair in the modifier replaces the
  // name without the description's image being drawn first.
  ApplyImageDescription(params, modifier, rc, drawCollected);
  return DrawImageParams(hdc, pm, rc, paint, params);
}

bool CUIRender::DrawImageParams(platform::HDC hdc, IUIRenderHost* pm, const RECT& rc, const RECT& paint,
                              const ImageParams& params) {
  RECT common;
  // A destination outside the control or the area being painted counts as success: there is
  // nothing to draw, and the image is not even requested.
  if (!platform::IntersectRect(&common, params.dest, rc) || !platform::IntersectRect(&common, params.dest, paint)) {
    return true;
  }
  if (params.name.empty() || hdc == nullptr || pm == nullptr || pm->GetResManager() == nullptr) return false;
  tagImageInfo* image = pm->GetResManager()->GetImage(params.name, params.resType, params.mask,
                                                      params.scale ? kImageBoth : kImagePlain);
  if (image == nullptr) return false;
  RECT source = params.source;
  if (source == RECT{}) source = RECT{0, 0, image->width, image->height};
  // An image that has a bitmap object takes the high-quality path, where the fade becomes a factor
  // (255 gives 1.0, 51 gives 0.2); otherwise its DIB is drawn with the fade as a byte.
  if (image->bitmap != nullptr) {
    DrawBitmapNineGridPlus(hdc, image->bitmap.get(), params.dest, paint, source, params.corner, params.hole, image->mask,
                           params.fade / 255.0f, params.xtiled, params.ytiled);
  } else {
    DrawBitmapNineGrid(hdc, image->dib.get(), params.dest, paint, source, params.corner, image->alpha, params.fade,
                       params.hole, params.xtiled, params.ytiled);
  }
  return true;
}

void CUIRender::DrawBitmapNineGrid(platform::HDC hdc, platform::HBITMAP bitmap, const RECT& dest, const RECT& paint,
                                   const RECT& source, const RECT& corners, bool alpha, uint8_t fade, bool hole,
                                   bool xtiled, bool ytiled) {
  if (hdc == nullptr || bitmap == nullptr) return;
  platform::HDC memory = platform::CreateCompatibleDC(hdc);
  platform::HBITMAP old = platform::SelectObject(memory, bitmap);
  if (old == nullptr) {
    platform::DeleteDC(memory);
    return;
  }
  // Stretching then drops surplus pixels instead of combining them. The mode stays set on hdc
  // after the call.
  platform::SetStretchBltMode(hdc, platform::kColorOnColor);
  // Blending is needed for an image with alpha or for any fade below 255; other images can be
  // copied directly, which the branches below make use of.
  const bool blend = alpha || fade != 255;
  const bool sameSize = platform::Width(dest) == platform::Width(source) &&
                        platform::Height(dest) == platform::Height(source) && corners == RECT{};
  RECT common;
  // An opaque image of the same size without corners needs no grid and is copied in one go. The
  // paint area decides only whether to copy, not how much.
  if (!blend && sameSize) {
    if (platform::IntersectRect(&common, dest, paint)) {
      platform::BitBlt(hdc, dest.left, dest.top, platform::Width(dest), platform::Height(dest), memory, source.left,
                       source.top, platform::kSrcCopy);
    }
  } else {
    platform::BLENDFUNCTION function;
    function.SourceConstantAlpha = fade;
    function.AlphaFormat = platform::kAcSrcAlpha;
    NineGrid grid{dest, source, corners, hole, xtiled, ytiled, blend};
    ForEachGridBlit(grid, paint, [&](const GridBlit& b) {
      const int32_t w = platform::Width(b.dest);
      const int32_t h = platform::Height(b.dest);
      if (blend) {
        // All blended pieces go through AlphaBlend, whether stretched or not, as the fade has to
        // be applied to each of them.
        platform::AlphaBlend(hdc, b.dest.left, b.dest.top, w, h, memory, b.srcX, b.srcY, b.srcWidth, b.srcHeight,
                             function);
      } else if (b.exact) {
        platform::BitBlt(hdc, b.dest.left, b.dest.top, w, h, memory, b.srcX, b.srcY, platform::kSrcCopy);
      } else {
        platform::StretchBlt(hdc, b.dest.left, b.dest.top, w, h, memory, b.srcX, b.srcY, b.srcWidth, b.srcHeight,
                             platform::kSrcCopy);
      }
    });
  }
  // The old bitmap goes back before the DC is deleted, so that the caller's bitmap is no longer
  // selected anywhere and stays usable; it is not deleted here.
  platform::SelectObject(memory, old);
  platform::DeleteDC(memory);
}

void CUIRender::DrawBitmapNineGridPlus(platform::HDC hdc, const platform::Bitmap* image, const RECT& dest,
                                       const RECT& paint, const RECT& source, const RECT& corners, bool hole,
                                       uint32_t mask, float alpha, bool xtiled, bool ytiled) {
  if (hdc == nullptr || image == nullptr) return;
  RECT part = source;
  // A source without width or height stands for the whole image.
  if (platform::Width(part) == 0 || platform::Height(part) == 0) part = RECT{0, 0, image->width(), image->height()};
  platform::ImageAttributes attributes;
  attributes.alpha = alpha;
  // A mask of 0 turns the colour key off. Otherwise both ends of the key range are the mask, so
  // just that one colour is left out.
  attributes.colorKey = mask != 0;
  attributes.colorKeyLow = mask;
  attributes.colorKeyHigh = mask;
  NineGrid grid{dest, part, corners, hole, xtiled, ytiled, false};
  ForEachGridBlit(grid, paint, [&](const GridBlit& b) {
    platform::DrawImage(hdc, *image, b.dest.left, b.dest.top, platform::Width(b.dest), platform::Height(b.dest), b.srcX,
                        b.srcY, b.srcWidth, b.srcHeight, attributes);
  });
}

// Fills rc by stretching the resource manager's bitmap for the colour over it. The bitmap's alpha
// flag chooses between blending and plain copying, and rc also serves as the paint area, so the
// whole rectangle is filled.
void CUIRender::DrawColor(platform::HDC hdc, IUIRenderHost* pm, const RECT& rc, uint32_t color) {
  if (hdc == nullptr || pm == nullptr || pm->GetResManager() == nullptr) return;
  tagImageInfo* fill = pm->GetResManager()->GetColorBitmap(color);
  if (fill == nullptr) return;
  DrawBitmapNineGrid(hdc, fill->dib.get(), rc, rc, RECT{0, 0, fill->width, fill->height}, RECT{}, fill->alpha, 255,
                     false, false, false);
}

}  // namespace norui
