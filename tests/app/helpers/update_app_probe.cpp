// Runs the application object's start-up and loop with a window whose initialisation prints
// "window created" and which closes when standard input ends.
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "app/command_line.h"
#include "app/update_app.h"

int main(int argc, char** argv) {
  CommandLine = JoinArguments(argc, argv);
  std::thread closer;
  CUpdateApp app([&closer](platform::HWND hwnd) {
    std::printf("window created%s\n", SilentMode ? " silently" : "");
    std::fflush(stdout);
    closer = std::thread([hwnd] {
      char c;
      while (read(0, &c, 1) > 0) {
      }
      platform::PostMessage(hwnd, platform::WM_CLOSE, 0, 0);
    });
  });
  if (app.Init()) app.Run();
  if (closer.joinable()) closer.join();
  std::printf("ended\n");
  return 0;
}
