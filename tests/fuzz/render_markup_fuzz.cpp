// Arbitrary text as markup text: measured and drawn, word-wrapped and on one line with an ellipsis,
// with links recorded; the layout must end and stay within its buffers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "tests/fuzz/render_fuzz_text.h"
#include "tests/render/render_support.h"
#include "ui/render/ui_render.h"

namespace {

struct Window {
  std::unique_ptr<norui::CUIResManager> skin = rendertest::LoadTestSkin();
  rendertest::TestHost host{skin.get()};
  rendertest::Surface surface{120, 60, 0xFFFFFFFF};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Window window;
  if (size > 4096) return 0;
  const std::u16string text = RenderFuzzText(data, size);
  const platform::UINT styles[] = {
      platform::kDtWordBreak | platform::kDtCalcRect,
      platform::kDtWordBreak | platform::kDtVCenter | platform::kDtCenter,
      platform::kDtSingleLine | platform::kDtEndEllipsis | platform::kDtRight,
  };
  for (platform::UINT style : styles) {
    platform::RECT rc{4, 4, 116, 56};
    platform::RECT links[3];
    std::u16string names[3];
    int count = 3;
    norui::CUIRender::PaintMarkupText(window.surface.dc(), &window.host, rc, text, 0xFF000000, links, names, &count,
                                      u"sans14", style, 0, norui::kPaintNormal);
    if (count < 0 || count > 3) __builtin_trap();
  }
  return 0;
}
