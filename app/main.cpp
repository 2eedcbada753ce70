// The upgrader's entry point.
#include <cstdio>

#include "app/command_line.h"
#include "app/update_app.h"

int main(int argc, char** argv) {
  CommandLine = JoinArguments(argc, argv);
  // Until the window is drawn, the console shows each change of its pages and texts.
  CUpdateApp app([](CHeadlessWindow& window) {
    window.View().SetChangeListener([](const std::string& line) {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    });
  });
  if (app.Init()) app.Run();
  return 0;
}
