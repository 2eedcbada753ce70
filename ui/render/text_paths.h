#pragma once
// The render engine's text paths, shared by whole texts and by the runs of markup text.
#include <cstdint>
#include <string_view>

#include "platform/device_context.h"
#include "ui/render/render_host.h"

namespace norui {

enum class TextPath {
  kPlain,        // the device's own text drawing
  kLayered,      // the device's drawing with the alpha of a layered window repaired
  kHighQuality,  // the high-quality string path (`gdiplus`)
  kGlow,         // glowing text on glass
};

// In this order: paint mode 1, `gdiplus`, a layered window, glass or blur in effect, else plain.
TextPath ChooseTextPath(IUIRenderHost* pm, int paintMode);

platform::COLORREF ToColorRef(uint32_t argb);

// The window's font for the id; a window without fonts yet leaves the device's font.
platform::HFONT WindowFont(platform::HDC hdc, IUIRenderHost* pm, std::u16string_view id);

}  // namespace norui
