/*
 * Launches the server program for the tests, with its path put in front of the given arguments,
 * either as a running process to talk to or as one run to its end whose status and two outputs are
 * collected.
 */
#include "server_tool.h"

#include <signal.h>

#include "tests/support/temp_dir.h"

namespace servertest {
namespace {

std::vector<std::string> WithProgram(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {UPDATE_SERVER_EXE};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

}  // namespace

ServerTool::ServerTool(const std::vector<std::string>& arguments) : process_(WithProgram(arguments)) {
  const std::string prefix = "listening on http://127.0.0.1:";
  const auto line = process_.ReadLine(30000);
  // Without the expected line base_ stays empty and port_ stays 0, so a test checks base() before
  // it sends anything.
  if (!line || !line->starts_with(prefix)) return;
  base_ = line->substr(std::string("listening on ").size());
  port_ = static_cast<uint16_t>(std::stoi(line->substr(prefix.size())));
}

int ServerTool::Stop() {
  if (kill(process_.pid(), SIGTERM) != 0) return -1;
  return process_.Wait(30000);
}

ToolRun RunTool(const std::vector<std::string>& arguments) {
  // Standard error goes to a file of its own: the shell names it, the program writes it.
  testsupport::TempDir dir;
  const std::string errFile = (dir.path() / "stderr").string();
  // After -c the shell takes the next argument as $0, here the program's path, and "$@" passes the
  // rest on unsplit. With exec the program replaces the shell, so the status is its own.
  std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>\"$ERR_FILE\""};
  const auto program = WithProgram(arguments);
  argv.insert(argv.end(), program.begin(), program.end());
  ToolRun run;
  std::tie(run.status, run.out) = testsupport::RunAndCapture(argv, {"ERR_FILE=" + errFile});
  run.err = testsupport::FileContents(errFile);
  return run;
}

}  // namespace servertest
