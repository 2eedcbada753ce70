// Arbitrary text as an image description and as a status image: the fields it gives are drawn as a
// nine-grid of a small image onto a small surface on both drawing paths, and every cell the status
// list names is made.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/device_context.h"
#include "ui/render/nine_grid.h"
#include "ui/render/status_image.h"
#include "ui/render/ui_render.h"

namespace {

// Bytes below 0x80 are ASCII; the others stand for a CJK character, or a lone surrogate.
std::u16string Text(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t b = data[i];
    text.push_back(b < 0x80 ? char16_t{b} : b < 0xF0 ? static_cast<char16_t>(0x4E00 + b) : static_cast<char16_t>(0xD800 + b));
  }
  return text;
}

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
  const std::u16string text = Text(data, size);
  const platform::RECT rc{2, 3, 30, 29};
  const platform::RECT paint{0, 0, 32, 32};
  norui::ImageSpec spec = norui::MakeImageSpec(text, rc);
  size_t drawn = 0;
  norui::ApplyImageDescription(spec, text, rc, [&](const norui::ImageSpec&) { ++drawn; });
  platform::RECT source = spec.source;
  if (source == platform::RECT{}) source = platform::RECT{0, 0, 8, 8};
  norui::CUIRender::DrawBitmapNineGrid(canvas.dc, canvas.image.get(), spec.dest, paint, source, spec.corner,
                                       (size & 1) != 0, spec.fade, spec.hole, spec.xtiled, spec.ytiled);
  norui::CUIRender::DrawBitmapNineGridPlus(canvas.dc, canvas.image.get(), spec.dest, paint, source, spec.corner,
                                           spec.hole, spec.mask, spec.fade / 255.0f, spec.xtiled, spec.ytiled);

  const norui::tagStatusImage status = norui::ReadStatusImage(text);
  for (int index : status.list) {
    if (index >= 0 && index < status.cellCount) drawn += status.Cell(index).size();
  }
  return drawn == SIZE_MAX ? 1 : 0;
}
