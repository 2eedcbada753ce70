#pragma once
// The application object: start-up, then the main window with its message loop.
#include <functional>

#include "app/flow/headless_window.h"

class CUpdateApp {
 public:
  // Sees the main window once it exists and before its initialisation runs: where a front end
  // attaches itself to the window's controls.
  using FrontEnd = std::function<void(CHeadlessWindow&)>;

  explicit CUpdateApp(FrontEnd frontEnd = {});

  // False ends the process at once: a "-resetnew" start, or another copy of the same user runs.
  bool Init();
  // Creates the main window from the embedded skin, which runs the upgrade's initialisation, then
  // runs the message loop until the quit message. Returns 0.
  int Run();

 private:
  FrontEnd frontEnd_;
};
