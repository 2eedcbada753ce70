#pragma once
// The tip a window shows for the control under a resting mouse: a small popup of our own, owned by
// the window, that never takes the focus. One tool at a time: its text and the rectangle it belongs to.
#include <string>
#include <string_view>

#include "platform/font_handle.h"
#include "platform/geometry.h"
#include "ui/core/std_window.h"

namespace norui {

class CUITooltipWindow : public CStdWindow {
 public:
  CUITooltipWindow() = default;
  ~CUITooltipWindow() override = default;

  std::u16string_view GetWindowClassName() const override { return u"tooltips_class32"; }
  platform::LRESULT HandleMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

  // Makes the hidden popup, owned by the window.
  bool CreateFor(platform::HWND owner);
  // Longer lines wrap at this width (pixels, text only).
  void SetMaxTipWidth(int width) { maxWidth_ = width; }
  // The tool: its text (line feeds break lines) and its rectangle in the owner's client area.
  void SetToolInfo(std::u16string_view text, const platform::RECT& rect);
  // Shows the tip below the mouse, within the work area, or hides it.
  void TrackActivate(bool show);
  bool IsVisible() const;
  // How long the mouse rests before a tip shows, in milliseconds.
  platform::DWORD GetInitialDelay() const;

  const std::u16string& GetText() const { return text_; }
  const platform::RECT& GetToolRect() const { return toolRect_; }

 private:
  // The size of the popup for the text.
  platform::SIZE Measure();
  void Paint();

  platform::HWND owner_ = nullptr;
  platform::UniqueFont font_;
  std::u16string text_;
  platform::RECT toolRect_;
  int maxWidth_ = 2000;
};

}  // namespace norui
