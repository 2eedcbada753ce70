#include "app/update_app.h"

#include "app/command_line.h"
#include "app/install/self_update.h"
#include "app/single_instance.h"

CUpdateApp::CUpdateApp(CHeadlessMainFrame::InitWindowFn initWindow) : initWindow_(std::move(initWindow)) {}

bool CUpdateApp::Init() {
  ParseCommandLine(InstallSelf);
  if (ResetNew) return false;
  if (IsAnotherInstanceRunning()) return false;
  return true;
}

int CUpdateApp::Run() {
  CHeadlessMainFrame frame(initWindow_);
  // Another copy may ask for the window while the initialisation still runs; the request then waits
  // in the queue.
  frame.Create([](platform::HWND hwnd) {
    SetInstanceActivationHandler([hwnd] { platform::PostMessage(hwnd, WM_BRING_TO_FRONT, 0, 0); });
  });
  platform::MSG msg;
  while (platform::GetMessage(&msg)) platform::DispatchMessage(msg);
  SetInstanceActivationHandler({});
  return 0;
}
