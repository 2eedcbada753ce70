#pragma once
// What the animation tests share: a window that makes the animated controls from its markup, timer
// ticks delivered by hand, and strip images of solid frames written as PNG files.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/ui/fixture_files.h"
#include "tests/ui_window/window_harness.h"
#include "ui/core/control.h"

namespace anitest {

// Makes the extended controls ("AniTabLayout", "AniLabel", "AniButton") as the application's window does.
class AniWindow : public wintest::MarkupWindow {
 public:
  using MarkupWindow::MarkupWindow;
  norui::CUIControl* CreateControl(std::u16string_view className) override;

  // The notifications of one type, in order, as (wParam, lParam) pairs.
  std::vector<std::pair<platform::WPARAM, platform::LPARAM>> Params(std::u16string_view type) const;
};

// Delivers one tick of the control's timer id, as the window does when the timer fires.
void Tick(norui::CUIControl& control, int id, int times = 1);

// The colour of frame k in the strips below: every frame is one solid, distinct opaque colour.
uint32_t FrameColor(int frame);

// A strip of frames of w × h, columns × rows of them, written as a PNG file into the folder; the
// result is the file's path as an image name.
std::u16string WriteStrip(const uitest::TempFolder& folder, const std::string& name, int columns, int rows, int w, int h);

}  // namespace anitest
