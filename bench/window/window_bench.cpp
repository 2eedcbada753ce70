// The upgrader's window: from process start to the first painted frame against the update server on
// loopback, a full repaint of the main window, the repaint of one button that the mouse enters, and
// the peak memory of a process that downloads a 64 MB package in the window. The start and the
// download run in child processes (this program started again with "--first-frame" or
// "--download"), which report the moment of their first frame on the monotonic clock, or their
// peak memory; the repaints run here on the offscreen backend.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/flow/main_frame.h"
#include "app/manifest/manifest_cipher.h"
#include "app/update_app.h"
#include "platform/message_queue.h"
#include "platform/module.h"
#include "platform/settings.h"
#include "platform/window.h"
#include "tools/update_server/update_server.h"
#include "ui/builder/ui_window.h"
#include "ui/core/control.h"
#include "ui/core/message_loop.h"
#include "ui/resources/zip_loader.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr char16_t kTitle[] = u"维斯克浏览器在线升级";
constexpr size_t kPackageBytes = 64u << 20;

int64_t MonotonicNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

// Set when the window's first paint is done.
struct FirstFrame : norui::IUINotify {
  void OnNotify(norui::UINotification& n) override { shown = shown || n.type == u"windowshow"; }
  bool shown = false;
};

void Pump(const std::function<bool()>& done) {
  while (!done()) {
    platform::MSG msg;
    if (!platform::GetMessageW(&msg)) return;
    if (!norui::GetUIApp()->GetMessageLoop(std::this_thread::get_id())->PreTranslateMessage(&msg)) {
      platform::TranslateMessage(msg);
      platform::DispatchMessageW(msg);
    }
  }
}

bool Shows(CMainFrame& frame, std::u16string_view page) {
  norui::CUIControl* c = frame.GetPaintManager().FindControl(page);
  return c != nullptr && c->IsVisible();
}

// The upgrader's start as `upgrade` makes it, up to the first painted frame; with download, then a
// click on main_update and the download to its end. Prints the moment of the first frame and the
// peak memory in kB.
int RunChild(bool download) {
  CUpdateApp app;
  if (!app.Init(platform::ProgramModule())) return 1;
  norui::CUIMessageLoop loop;
  app.AddMessageLoop(&loop);
  CMainFrame frame;
  if (frame.Create(nullptr, kTitle, platform::kWsPopup | platform::kWsVisible | platform::kWsMinimizeBox, 0, 0, 0, 0, 0) ==
      nullptr) {
    return 1;
  }
  FirstFrame first;
  frame.GetPaintManager().AddNotifier(&first);
  Pump([&] { return first.shown; });
  const int64_t shownAt = MonotonicNs();
  if (download) {
    frame.OnNotify(u"main_update", u"lclick");
    Pump([&] { return Shows(frame, u"main_ver_result") || Shows(frame, u"main_ver_fileerror"); });
  }
  frame.GetPaintManager().RemoveNotifier(&first);
  std::ifstream status("/proc/self/status");
  long peakKb = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) peakKb = std::atol(line.c_str() + 6);
  }
  std::printf("%lld %ld\n", static_cast<long long>(shownAt), peakKb);
  std::fflush(stdout);
  // The window and the download workers are not waited for, as the upgrader does not.
  std::_Exit(0);
}

// A release on the loopback server and a private home, shared by every child.
class World {
 public:
  World() {
    char pattern[] = "/tmp/vesk-window-bench-XXXXXX";
    home_ = mkdtemp(pattern);
    fs::create_directories(home_ / "release" / "files");
    std::ofstream(home_ / "release" / "files" / "vesksetupnormal.exe", std::ios::binary)
        << std::string(kPackageBytes, '\x5A');
    server_ = std::make_unique<updateserver::UpdateServer>(home_ / "release");
    server_->Start();
    const std::string manifest =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><UpdateList><history>修复了若干问题|提升了启动速度</history>"
        "<upgrade><v>1.0.0.2</v><f>/files/upgrade.exe</f></upgrade>"
        "<vesksetupnormal><v>2.1.3.4</v><f>/files/vesksetupnormal.exe</f></vesksetupnormal>"
        "<vesksetup64normal><v>2.1.3.4</v><f>/files/vesksetup64normal.exe</f></vesksetup64normal></UpdateList>";
    server_->SetBody("/vesk/vesk.xml",
                     EncipherManifestText(manifest, ManifestDesKey(platform::GetSetting("VESK_MANIFEST_KEY"))).value());
    setenv("VESK_DATA_SERVER", server_->Url().c_str(), 1);
    setenv("VESK_DOWNLOAD_SERVER", server_->Url().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
  }
  ~World() {
    server_.reset();
    std::error_code ec;
    fs::remove_all(home_, ec);
  }

  // Starts this program again in a child mode; returns its one line of output.
  static std::string Child(const char* mode) {
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(mode), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    if (spawned == 0) waitpid(pid, nullptr, 0);
    return text;
  }

  // The download folder of a previous child would hold the finished package. The folder the
  // upgrader is installed in exists, as on a machine that has it; only the download folder is new.
  void ForgetDownloads() {
    std::error_code ec;
    fs::remove_all(home_ / "data", ec);
    fs::remove_all(home_ / "config", ec);
    fs::create_directories(home_ / "data" / "Lorvane" / "Vesk", ec);
  }

 private:
  fs::path home_;
  std::unique_ptr<updateserver::UpdateServer> server_;
};

World& TheWorld() {
  static World world;
  return world;
}

void BM_StartToFirstFrame(benchmark::State& state) {
  World& world = TheWorld();
  for (auto _ : state) {
    world.ForgetDownloads();
    const int64_t start = MonotonicNs();
    const std::string line = World::Child("--first-frame");
    const long long shown = std::atoll(line.c_str());
    if (shown <= 0) {
      state.SkipWithError("the child showed no frame");
      return;
    }
    state.SetIterationTime(static_cast<double>(shown - start) / 1e9);
  }
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_PeakMemoryOfADownload(benchmark::State& state) {
  World& world = TheWorld();
  long peak = 0;
  for (auto _ : state) {
    world.ForgetDownloads();
    const std::string line = World::Child("--download");
    peak = std::atol(line.c_str() + line.find(' ') + 1);
  }
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_PeakMemoryOfADownload)->Iterations(1)->Unit(benchmark::kMillisecond);

// The main window of the shipped skin with the history page, on the offscreen backend.
class MainWindow : public norui::CUIWindow {
 public:
  std::u16string_view GetWindowClassName() const override { return u"BenchMainWindow"; }
  std::u16string_view GetSkinFile() const override { return u"IDX_MAINFRAME"; }

  static MainWindow& Get() {
    static MainWindow window;
    static const bool made = [] {
      static norui::CUIMessageLoop loop;
      static struct : norui::CUIApp {
        int Run() override { return 0; }
      } app;
      app.Init(platform::ProgramModule());
      app.GetResourceManager().SetLoader(std::make_unique<norui::CUIZipLoader>());
      app.GetResourceManager().Init(platform::ProgramModule(), u"IDR_SKIN", u"SKIN");
      app.AddMessageLoop(&loop);
      window.Create(nullptr, kTitle, platform::kWsPopup | platform::kWsVisible, 0, 0, 0, 0, 0);
      norui::CUIPaintManager& pm = window.GetPaintManager();
      pm.FindControl(u"main_ver_check")->SetVisible(false);
      pm.FindControl(u"main_ver_history")->SetVisible(true);
      pm.FindControl(u"main_history")->SetText(u"修复了若干问题\r\n提升了启动速度");
      platform::UpdateWindow(window.GetHWND());
      return true;
    }();
    (void)made;
    return window;
  }
};

// Timer messages of the button's fade are not the question: they are dropped between iterations.
void DropMessages() {
  platform::MSG msg;
  while (platform::PeekMessageW(&msg, true)) {
  }
}

void BM_FullRepaint(benchmark::State& state) {
  MainWindow& window = MainWindow::Get();
  for (auto _ : state) {
    platform::InvalidateRect(window.GetHWND(), nullptr, false);
    platform::UpdateWindow(window.GetHWND());
  }
  DropMessages();
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

void BM_HoverRepaintOfAButton(benchmark::State& state) {
  MainWindow& window = MainWindow::Get();
  const platform::HWND hwnd = window.GetHWND();
  norui::CUIControl* button = window.GetPaintManager().FindControl(u"main_update");
  const platform::RECT r = button->GetPos();
  const platform::LPARAM over = platform::MakePointLParam((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  const platform::LPARAM away = platform::MakePointLParam(2, 2);
  for (auto _ : state) {
    state.PauseTiming();
    platform::SendMessageW(hwnd, platform::kWmMouseMove, 0, away);
    button->StopEffect(false, true);
    platform::UpdateWindow(hwnd);
    DropMessages();
    state.ResumeTiming();
    platform::SendMessageW(hwnd, platform::kWmMouseMove, 0, over);
    platform::UpdateWindow(hwnd);
  }
  DropMessages();
}
BENCHMARK(BM_HoverRepaintOfAButton)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("VESK_WINDOW_BACKEND", "offscreen", 1);
  if (argc > 1 && std::string(argv[1]) == "--first-frame") return RunChild(false);
  if (argc > 1 && std::string(argv[1]) == "--download") return RunChild(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
