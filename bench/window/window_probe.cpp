// The upgrader's window measured from outside, built for every platform (no Google Benchmark on
// Windows), so that one script runs the same measures on Linux and under Wine:
//   window_probe first-frame     the upgrader's start; prints "shown" the moment its first frame is
//                                painted, for the caller to time from the process's start
//   window_probe download        then a click on main_update and the download; prints the peak
//                                memory in kB at the first frame and at the download's end
//   window_probe repaint ROUNDS  prints the medians, in microseconds, of ROUNDS full repaints of the
//                                main window and of ROUNDS repaints after the mouse enters a button
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/window/upgrader_window.h"

namespace {

double MedianUs(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

template <typename Measure>
double TimedUs(Measure measure) {
  const auto start = std::chrono::steady_clock::now();
  measure();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

int Repaint(int rounds) {
  windowbench::MainWindow& window = windowbench::MainWindow::Get();
  std::vector<double> full;
  std::vector<double> hover;
  for (int i = 0; i < rounds; ++i) {
    full.push_back(TimedUs([&] { window.FullRepaint(); }));
    windowbench::DropMessages();
  }
  for (int i = 0; i < rounds; ++i) {
    window.LeaveButton();
    hover.push_back(TimedUs([&] { window.HoverButton(); }));
  }
  windowbench::DropMessages();
  return std::printf("full_repaint_us %.1f\nhover_repaint_us %.1f\n", MedianUs(full), MedianUs(hover)) > 0 &&
                 std::fflush(stdout) == 0
             ? 0
             : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "first-frame" || mode == "download") {
    const bool download = mode == "download";
    long shownPeakKb = 0;
    const bool ran = windowbench::RunUpgrader(download, [&] {
      shownPeakKb = windowbench::PeakMemoryKb();
      if (!download) {
        std::puts("shown");
        std::fflush(stdout);
      }
    });
    if (!ran) return 1;
    if (download && (std::printf("shown_peak_kb %ld\npeak_kb %ld\n", shownPeakKb, windowbench::PeakMemoryKb()) < 0 ||
                     std::fflush(stdout) != 0)) {
      return 1;
    }
    // The window and the download workers are not waited for, as the upgrader does not.
    std::_Exit(0);
  }
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 0;
  if (mode == "repaint" && rounds > 0) return Repaint(rounds);
  std::fprintf(stderr, "usage: window_probe first-frame | download | repaint ROUNDS\n");
  return 2;
}
