/*
 * Provides the process-wide objects behind the control tests, an application and a window class,
 * each set up once on first use. A TestWindow makes sure of both before it creates its window,
 * attaches its paint manager, shows the window and drops the first pending paint. TakeUpdateRect
 * then reads and clears the pending area, so successive calls report separate changes.
 */
#include "tests/ui_controls/harness.h"

#include <cstdlib>
#include <memory>

#include "platform/module.h"
#include "platform/strings.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace ctltest {
namespace {

// Linux chooses its window backend once per process, at the first window call; Windows has one.
const bool kOffscreen = testsupport::SetEnvironmentVariableUtf8("VESK_WINDOW_BACKEND", "offscreen");

constexpr char16_t kClassName[] = u"ControlTestWindow";

void RegisterWindowClass() {
  // A static local runs the registration once, however many windows the tests open.
  static const bool registered = [] {
    platform::WNDCLASSEXW cls;
    cls.lpfnWndProc = platform::DefWindowProcW;
    cls.lpszClassName = kClassName;
    return platform::RegisterClassExW(cls);
  }();
  (void)registered;
}

}  // namespace

TestApp& App() {
  static TestApp app;
  static const bool initialised = app.Init(platform::ProgramModule());
  (void)initialised;
  return app;
}

void UseShippedSkin() { testsupport::UseShippedSkin(App().GetResourceManager()); }

void UseFolderSkin(const std::vector<std::pair<std::string, std::string>>& files) {
  // The static keeps the files on disk after the call; the next call replaces the folder.
  static std::unique_ptr<testsupport::TempDir> folder;
  folder = std::make_unique<testsupport::TempDir>();
  for (const auto& [path, content] : files) folder->Write(path, content);
  norui::CUIResManager& resources = App().GetResourceManager();
  resources.SetLoader(nullptr);
  resources.Init(nullptr, platform::Utf8ToUtf16(folder->path().string() + "/"), {});
}

TestWindow::TestWindow(int width, int height) {
  (void)kOffscreen;
  App();
  RegisterWindowClass();
  hwnd_ = platform::CreateWindowExW(0, kClassName, u"", platform::kWsPopup, 0, 0, width, height, nullptr, nullptr);
  manager_.AttachWindow(hwnd_);
  // Windows keeps what waits to be painted only for a window that shows.
  platform::ShowWindow(hwnd_, platform::kSwShowNoActivate);
  TakeUpdateRect();
}

TestWindow::~TestWindow() {
  // The manager lets go while the window handle is still valid.
  manager_.DetachWindow();
  platform::DestroyWindow(hwnd_);
}

platform::RECT TestWindow::TakeUpdateRect() {
  platform::RECT r;
  if (!platform::GetUpdateRect(hwnd_, &r, false)) return platform::RECT{};
  // A null rectangle validates the whole window, so nothing stays pending.
  platform::ValidateRect(hwnd_, nullptr);
  return r;
}

int Recorder::Count(std::u16string_view type) const {
  int n = 0;
  for (const auto& notification : seen) n += notification.type == type ? 1 : 0;
  return n;
}

}  // namespace ctltest
