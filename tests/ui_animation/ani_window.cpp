/*
 * Gives the animation tests controls, ticks and pictures they can predict. Class names go to the
 * extended factory first and then to the base window. Ticks are timer events handed straight to a
 * control, without a real timer. Strip files take their pixels from the same colour function the
 * tests compare with, so a pixel on screen tells which frame was drawn.
 */
#include "tests/ui_animation/ani_window.h"

#include "platform/strings.h"
#include "ui/extended/extended_controls.h"

namespace anitest {

norui::CUIControl* AniWindow::CreateControl(std::u16string_view className) {
  if (norui::CUIControl* control = norui::CreateExtendedControl(className)) return control;
  return MarkupWindow::CreateControl(className);
}

std::vector<std::pair<platform::WPARAM, platform::LPARAM>> AniWindow::Params(std::u16string_view type) const {
  std::vector<std::pair<platform::WPARAM, platform::LPARAM>> params;
  for (const auto& n : seen) {
    if (n.type == type) params.emplace_back(n.wParam, n.lParam);
  }
  return params;
}

void Tick(norui::CUIControl& control, int id, int times) {
  for (int i = 0; i < times; ++i) {
    norui::UIEvent tick;
    tick.kind = norui::EventTimer;
    tick.sender = &control;
    tick.wParam = static_cast<platform::WPARAM>(id);
    control.Event(tick);
  }
}

uint32_t FrameColor(int frame) {
  // Frame 5 gives red 20 + 145 = 165, green 230 - 115 = 115 and blue 160. From frame 9 on red no
  // longer fits its byte.
  return 0xFF000000u | static_cast<uint32_t>(20 + frame * 29) << 16 | static_cast<uint32_t>(230 - frame * 23) << 8 |
         static_cast<uint32_t>(frame % 2 == 0 ? 40 : 160);
}

std::u16string WriteStrip(const uitest::TempFolder& folder, const std::string& name, int columns, int rows, int w, int h) {
  const int width = columns * w;
  const int height = rows * h;
  std::vector<uint32_t> pixels(static_cast<size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    // With 4 columns of 32 × 32, pixel (40, 33) lies in column 1 of row 1 and gets frame 1 * 4 + 1
    // = 5.
    for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y * width + x)] = FrameColor(y / h * columns + x / w);
  }
  folder.Write(name, uitest::EncodePng(width, height, pixels));
  return platform::Utf8ToUtf16((folder.path() / name).string());
}

}  // namespace anitest
