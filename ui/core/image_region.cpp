// The region of an image's visible pixels, for controls shaped by an image (`rgnimage`): a render
// operation on the application's skin, so it lives beside the application object.
#include "ui/core/ui_app.h"
#include "ui/render/ui_render.h"
#include "ui/resources/res_manager.h"

namespace norui {

platform::HRGN CUIRender::RegionFromImageAlpha(std::u16string_view name) {
  CUIApp* app = GetUIApp();
  if (app == nullptr) return nullptr;
  tagImageInfo* image = app->GetResourceManager().GetImage(name, {}, 0, kImagePlain);
  if (image == nullptr || image->dib == nullptr) return nullptr;
  platform::BITMAP info;
  if (!platform::GetObjectW(image->dib.get(), &info) || info.bmBits == nullptr) return nullptr;
  const platform::Bitmap& pixels = *image->dib;
  platform::HRGN region = platform::CreateRectRgn(0, 0, 0, 0);
  platform::HRGN run = platform::CreateRectRgn(0, 0, 0, 0);
  for (int y = 0; y < pixels.height(); ++y) {
    int x = 0;
    while (x < pixels.width()) {
      while (x < pixels.width() && (pixels.pixel(x, y) >> 24) == 0) ++x;
      const int start = x;
      while (x < pixels.width() && (pixels.pixel(x, y) >> 24) != 0) ++x;
      if (x > start) {
        platform::SetRectRgn(run, start, y, x, y + 1);
        platform::CombineRgn(region, region, run, platform::kRgnOr);
      }
    }
  }
  platform::DeleteObject(run);
  return region;
}

}  // namespace norui
