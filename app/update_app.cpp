#include "app/update_app.h"

#include "app/command_line.h"
#include "app/install/self_update.h"
#include "app/single_instance.h"
#include "platform/module.h"
#include "platform/strings.h"
#include "ui/core/res_manager.h"
#include "ui/core/zip_loader.h"

CUpdateApp::CUpdateApp(FrontEnd frontEnd) : frontEnd_(std::move(frontEnd)) {}

bool CUpdateApp::Init() {
  ParseCommandLine(InstallSelf);
  if (ResetNew) return false;
  if (IsAnotherInstanceRunning()) return false;
  return true;
}

int CUpdateApp::Run() {
  norui::CUIResManager skin;
  skin.SetLoader(std::make_unique<norui::CUIZipLoader>());
  if (!skin.Init(platform::ProgramModule(), u"IDR_SKIN", u"SKIN")) return 0;
  const std::u16string markup = platform::Utf8ToUtf16(skin.GetFileData(CMainFrame::GetSkinFile()));

  CHeadlessWindow window;
  // Another copy may ask for the window while the initialisation still runs; the request then waits
  // in the queue.
  const platform::HWND hwnd = window.Create(markup, [this, &window](platform::HWND created) {
    SetInstanceActivationHandler([created] { platform::PostMessage(created, WM_BRING_TO_FRONT, 0, 0); });
    if (frontEnd_) frontEnd_(window);
  });
  if (hwnd) {
    platform::MSG msg;
    while (platform::GetMessage(&msg)) platform::DispatchMessage(msg);
  }
  SetInstanceActivationHandler({});
  return 0;
}
