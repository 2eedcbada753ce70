// Arbitrary text as an image description and as a status image: the fields it gives are drawn as a
// nine-grid of a small image onto a small surface on both drawing paths, and every cell the status
// list names is made.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/device_context.h"
#include "tests/fuzz/render_fuzz_text.h"
#include "ui/render/status_image.h"
#include "ui/render/ui_render.h"

namespace {

struct Canvas {
  Canvas() {
    image = platform::Bitmap::Create(8, 8);
    for (int i = 0; i < 64; ++i) image->pixels()[i] = 0x80402010u * static_cast<uint32_t>(i % 3);
    target = platform::CreateBitmap32(32, 32);
    dc = platform::CreateCompatibleDC(nullptr);
    platform::SelectObject(dc, target);
  }
  std::unique_ptr<platform::Bitmap> image;
  platform::HBITMAP target;
  platform::HDC dc;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Canvas canvas;
  const std::u16string text = RenderFuzzText(data, size);
  const platform::RECT rc{2, 3, 30, 29};
  const platform::RECT paint{0, 0, 32, 32};
  norui::ImageParams params = norui::MakeImageParams(text, rc);
  size_t drawn = 0;
  norui::ApplyImageDescription(params, text, rc, [&](const norui::ImageParams&) { ++drawn; });
  platform::RECT source = params.source;
  if (source == platform::RECT{}) source = platform::RECT{0, 0, 8, 8};
  norui::CUIRender::DrawBitmapNineGrid(canvas.dc, canvas.image.get(), params.dest, paint, source, params.corner,
                                       (size & 1) != 0, params.fade, params.hole, params.xtiled, params.ytiled);
  norui::CUIRender::DrawBitmapNineGridPlus(canvas.dc, canvas.image.get(), params.dest, paint, source, params.corner,
                                           params.hole, params.mask, params.fade / 255.0f, params.xtiled, params.ytiled);

  const norui::tagStatusImage status = norui::ReadStatusImage(text);
  for (int index : status.list) {
    if (index >= 0 && index < status.cellCount) drawn += status.Cell(index).size();
  }
  return drawn == SIZE_MAX ? 1 : 0;
}
