// The upgrader's entry point.
#include "app/command_line.h"
#include "app/update_app.h"
#include "platform/module.h"
#include "platform/program_arguments.h"

int main(int argc, char** argv) {
  CommandLine = platform::ProgramArguments(argc, argv);
  CUpdateApp app;
  // Run and Term need a successful Init; the exit code is 0 either way.
  if (app.Init(platform::ProgramModule())) {
    app.Run();
    app.Term();
  }
  return 0;
}
