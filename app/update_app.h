#pragma once
// The application object: start-up, then the main window with its message loop.
#include "app/headless_main_frame.h"

class CUpdateApp {
 public:
  explicit CUpdateApp(CHeadlessMainFrame::InitWindowFn initWindow);

  // False ends the process at once: a "-resetnew" start, or another copy of the same user runs.
  bool Init();
  // Creates the main window, which runs the upgrade's initialisation, then runs the message loop
  // until the quit message. Returns 0.
  int Run();

 private:
  CHeadlessMainFrame::InitWindowFn initWindow_;
};
