#include "app/update_app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/command_line.h"
#include "app/install/self_update.h"
#include "app/single_instance.h"
#include "platform/message_queue.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "ui/core/message_loop.h"
#include "ui/resources/zip_loader.h"

namespace {

constexpr char16_t kTitle[] = u"维斯克浏览器在线升级";

// How long the end of the process waits for the download workers to leave.
constexpr std::chrono::milliseconds kWorkersWait{500};

template <size_t N>
void CopyField(char16_t (&field)[N], std::u16string_view text) {
  text.copy(field, N - 1);
}

// Downloads and the manifest request are not waited for: when a worker is still busy after a short
// wait (a request to a silent server ends only at its time-outs), the process ends here, at once,
// without releasing the frame or running the static destructors, so that the worker never meets
// freed memory.
void EndWithoutWaitingForWorkers(CMainFrame& frame) {
  if (frame.EndWorkWithin(kWorkersWait)) return;
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace

CUpdateApp::CUpdateApp(FrontEnd frontEnd) : frontEnd_(std::move(frontEnd)) {}

bool CUpdateApp::Init(platform::ModuleHandle instance) {
  ParseCommandLine(InstallSelf);
  if (ResetNew) return false;
  if (IsAnotherInstanceRunning()) return false;
  CUIApp::Init(instance);
  norui::tagSkinInfo skin;
  skin.kind = norui::kSkinResource;
  CopyField(skin.name, u"IDR_SKIN");
  CopyField(skin.resourceType, u"SKIN");
  LoadSkin(skin, std::make_unique<norui::CUIZipLoader>());
  return true;
}

int CUpdateApp::Run() {
  norui::CUIMessageLoop loop;
  AddMessageLoop(&loop);
  if (frontEnd_) {
    RunHeadless();
  } else {
    RunDrawn(loop);
  }
  SetInstanceActivationHandler({});
  RemoveMessageLoop();
  return 0;
}

// The frame outlives its window: the window may end deep inside the frame's own handlers, so the
// frame is let go here, after the loop, rather than inside the window's last message.
void CUpdateApp::RunDrawn(norui::CUIMessageLoop& loop) {
  auto frame = std::make_unique<CMainFrame>();
  const platform::DWORD style =
      SilentMode ? 0 : platform::kWsPopup | platform::kWsVisible | platform::kWsClipSiblings | platform::kWsMinimizeBox;
  // Another copy may ask for the window while the initialisation still runs; the request then waits
  // in the queue. The window's size comes from the skin and it centres itself.
  const platform::HWND thread = platform::RegisterWindow(
      [&frame](platform::HWND, platform::UINT msg, platform::WPARAM, platform::LPARAM) -> platform::LRESULT {
        if (msg == WM_BRING_TO_FRONT && frame->GetHWND() != nullptr) {
          platform::PostMessageW(frame->GetHWND(), WM_BRING_TO_FRONT, 0, 0);
        }
        return 0;
      });
  SetInstanceActivationHandler([thread] { platform::PostMessageW(thread, WM_BRING_TO_FRONT, 0, 0); });
  const platform::HWND hwnd = frame->Create(nullptr, kTitle, style, 0, 0, 0, 0, 0);
  if (hwnd != nullptr) {
    SetMainWindow(hwnd);
    loop.Run();
  }
  platform::UnregisterWindow(thread);
  EndWithoutWaitingForWorkers(*frame);
}

void CUpdateApp::RunHeadless() {
  const std::u16string markup = platform::Utf8ToUtf16(GetResourceManager().GetFileData(CMainFrame::kSkinFile));
  CHeadlessWindow window;
  const platform::HWND hwnd = window.Create(markup, [this, &window](platform::HWND created) {
    SetInstanceActivationHandler([created] { platform::PostMessageW(created, WM_BRING_TO_FRONT, 0, 0); });
    frontEnd_(window);
  });
  if (hwnd) {
    platform::MSG msg;
    while (platform::GetMessageW(&msg)) platform::DispatchMessageW(msg);
  }
  EndWithoutWaitingForWorkers(window.Frame());
}
