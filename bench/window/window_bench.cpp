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

#include "app/manifest/manifest_cipher.h"
#include "bench/window/upgrader_window.h"
#include "platform/settings.h"
#include "tools/update_server/update_server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr size_t kPackageBytes = 64u << 20;

int64_t MonotonicNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

// The upgrader's start up to the first painted frame; with download, then the download to its end.
// Prints the moment of the first frame and the peak memory in kB.
int RunChild(bool download) {
  int64_t shownAt = 0;
  if (!windowbench::RunUpgrader(download, [&] { shownAt = MonotonicNs(); })) return 1;
  std::printf("%lld %ld\n", static_cast<long long>(shownAt), windowbench::PeakMemoryKb());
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

void BM_FullRepaint(benchmark::State& state) {
  windowbench::MainWindow& window = windowbench::MainWindow::Get();
  for (auto _ : state) window.FullRepaint();
  windowbench::DropMessages();
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

// Timer messages of the button's fade are not the question: they are dropped between iterations.
void BM_HoverRepaintOfAButton(benchmark::State& state) {
  windowbench::MainWindow& window = windowbench::MainWindow::Get();
  for (auto _ : state) {
    state.PauseTiming();
    window.LeaveButton();
    state.ResumeTiming();
    window.HoverButton();
  }
  windowbench::DropMessages();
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
