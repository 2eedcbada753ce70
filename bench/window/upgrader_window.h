// The upgrader's window as the window benchmarks drive it, on whatever window system the platform
// layer runs: the upgrader's own start up to its first painted frame (and on to the end of a
// download), and the main window of the shipped skin showing its history page for repaints.
#pragma once

#include <functional>

#include "ui/builder/ui_window.h"
#include "ui/core/control.h"

namespace windowbench {

// The upgrader's start as `upgrade` makes it (switches, single-instance lock, UI library, skin, main
// window with the manifest fetched, layout), calling shown once the first frame is painted; with
// download, then a click on main_update once the history page shows, and the download to the result
// or file-error page. False
// when the upgrader would not start or its window could not be made.
bool RunUpgrader(bool download, const std::function<void()>& shown);

// The peak resident memory of this process so far, in kB; 0 when the system does not say.
long PeakMemoryKb();

// The main window of the shipped skin with the history page, made and painted on first use.
class MainWindow : public norui::CUIWindow {
 public:
  std::u16string_view GetWindowClassName() const override { return u"BenchMainWindow"; }
  std::u16string_view GetSkinFile() const override { return u"IDX_MAINFRAME"; }

  static MainWindow& Get();

  // Invalidates and repaints the whole window.
  void FullRepaint();
  // Moves the mouse off main_update with its fade stopped and the window painted: the state that
  // HoverButton starts from.
  void LeaveButton();
  // Moves the mouse onto main_update and paints the first frame of its fade.
  void HoverButton();

 private:
  norui::CUIControl* button_ = nullptr;
};

// Drops the messages waiting in this thread's queue (the fades' timers between measures).
void DropMessages();

}  // namespace windowbench
