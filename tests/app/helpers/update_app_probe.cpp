// Runs the application object's start-up and loop. Prints "window created" when the main window
// exists, then each change of the window, and closes the window when standard input ends.
// Windows: runs on the private registry of the test that started it (tests/support/private_registry.h).
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "app/command_line.h"
#include "app/update_app.h"
#include "platform/program_arguments.h"
#ifdef _WIN32
#include "tests/support/private_registry.h"
#endif

namespace {

void Print(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  if (!testsupport::UseInheritedPrivateRegistry()) return 3;
#endif
  CommandLine = platform::ProgramArguments(argc, argv);
  std::thread closer;
  CUpdateApp app([&closer](CHeadlessWindow& window) {
    Print(SilentMode ? "window created silently" : "window created");
    window.View().SetChangeListener(Print);
    closer = std::thread([hwnd = window.View().GetHWND()] {
      char c;
      while (read(0, &c, 1) > 0) {
      }
      platform::PostMessageW(hwnd, platform::kWmClose, 0, 0);
    });
  });
  if (app.Init(platform::ProgramModule())) {
    app.Run();
    app.Term();
  }
  if (closer.joinable()) closer.join();
  Print("ended");
  return 0;
}
