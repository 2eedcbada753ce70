#pragma once
// The application object: start-up, then the main window with its message loop.
#include <functional>

#include "app/flow/headless_window.h"
#include "platform/module.h"
#include "ui/core/message_loop.h"
#include "ui/core/ui_app.h"

class CUpdateApp : public norui::CUIApp {
 public:
  // Sees the window without drawing once it exists and before its initialisation runs: where a
  // front end attaches itself to the window's controls.
  using FrontEnd = std::function<void(CHeadlessWindow&)>;

  // Without a front end the upgrade runs in its drawn window; with one, in the window without
  // drawing that the front end watches.
  explicit CUpdateApp(FrontEnd frontEnd = {});

  // False ends the process at once: a "-resetnew" start, or another copy of the same user runs.
  // Otherwise the UI library starts and takes the skin embedded in the program.
  bool Init(platform::ModuleHandle instance) override;
  // Creates the main window from the skin, which runs the upgrade's initialisation, then runs the
  // message loop until the quit message. Returns 0; when a download worker is still busy half a
  // second after the loop, the process ends right there (exit code 0) instead of waiting for it.
  int Run() override;

 private:
  void RunDrawn(norui::CUIMessageLoop& loop);
  void RunHeadless();

  FrontEnd frontEnd_;
};
