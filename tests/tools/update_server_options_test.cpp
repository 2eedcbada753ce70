// The command line of the vesk-update-server program: --help, and a message with exit status 2 for
// every mistake.
#include <gtest/gtest.h>

#include "server_tool.h"
#include "tests/support/temp_dir.h"

namespace {

using servertest::RunTool;
using servertest::ToolRun;

// Asking for help is a success: the text goes to standard output and standard error stays empty.
TEST(UpdateServerOptions, HelpListsEveryOptionAndSucceeds) {
  const ToolRun run = RunTool({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  for (const char* option : {"--root DIR", "--port N", "--log", "--redirect FROM=TO", "--pace BYTES_PER_SECOND",
                             "--pace PATH:BYTES_PER_SECOND", "--cut PATH:BYTES", "--stall PATH", "--status PATH:CODE",
                             "--no-answer PATH", "--no-length PATH", "--chunked PATH", "--ignore-range PATH", "--help"}) {
    // The newline and two spaces tie the match to the start of a help line, and the space after it
    // keeps an option from matching as the beginning of a longer word.
    EXPECT_NE(run.out.find("\n  " + std::string(option) + " "), std::string::npos) << option << " in\n" << run.out;
  }
  // Help ends the reading of the command line: a mistake before it counts, a missing root does not.
  EXPECT_EQ(RunTool({"--cut", "nonsense", "--help"}).status, 2);
  // Whether the root exists may therefore be checked only after the whole command line is read;
  // checked while reading, /nowhere would give status 2 here.
  EXPECT_EQ(RunTool({"--root", "/nowhere", "--help"}).status, 0);
}

// Runs the program once per row and compares the start of standard error, so the wording of these
// messages is fixed by the table.
TEST(UpdateServerOptions, NamesEachMistakeAndExitsWithStatus2) {
  testsupport::TempDir dir;
  // With a root that exists, the mistake named in a row is the one thing left to complain about.
  const std::string root = dir.path().string();
  // An existing path that is no folder, which needs a message different from that of a missing
  // path.
  const std::string file = dir.Write("file.txt", "x").string();
  struct Case {
    std::vector<std::string> arguments;
    // The text between the program's name and the usage line, without the newline.
    std::string message;
  };
  // The number rows show an order of checks: a leading minus is reported as negative before any
  // range is considered, so --port -1 does not get the 0 to 65535 message, while '+10', ' 10' and
  // an empty text are not whole numbers at all. 99999999999999999999 is above the largest 64-bit
  // value, 18446744073709551615, and must be refused, not wrapped. For --pace both ':' and '='
  // part the path from the number: "=100" gives an empty path and "/a.exe=1.5" gives the number
  // 1.5.
  const Case cases[] = {
      {{}, "--root DIR is required"},
      {{"--port", "80"}, "--root DIR is required"},
      {{"--root"}, "--root needs a value"},
      {{"--root", root + "/missing"}, "the root folder '" + root + "/missing' does not exist"},
      {{"--root", file}, "the root '" + file + "' is not a folder"},
      {{"--root", root, "--verbose"}, "unknown option '--verbose'"},
      {{"--root", root, "extra"}, "unknown option 'extra'"},
      {{"--root", root, "--port", "70000"}, "--port: N must be from 0 to 65535, not '70000'"},
      {{"--root", root, "--port", "-1"}, "--port: N must not be negative, not '-1'"},
      {{"--root", root, "--port", "80x"}, "--port: N must be a whole number, not '80x'"},
      {{"--root", root, "--redirect", "nothing"}, "--redirect takes FROM=TO, not 'nothing'"},
      {{"--root", root, "--pace", "fast"}, "--pace: BYTES_PER_SECOND must be a whole number, not 'fast'"},
      {{"--root", root, "--pace", "0"}, "--pace: BYTES_PER_SECOND must be at least 1, not '0'"},
      {{"--root", root, "--pace", "-5"}, "--pace: BYTES_PER_SECOND must not be negative, not '-5'"},
      {{"--root", root, "--pace", "/a.exe:-5"}, "--pace: BYTES_PER_SECOND must not be negative, not '-5'"},
      {{"--root", root, "--pace", "a.exe:100"}, "--pace: PATH must start with '/', not 'a.exe'"},
      {{"--root", root, "--pace", "=100"}, "--pace: PATH must start with '/', not ''"},
      {{"--root", root, "--pace", "/a.exe=1.5"}, "--pace: BYTES_PER_SECOND must be a whole number, not '1.5'"},
      {{"--root", root, "--cut", "/a.exe"}, "--cut takes PATH:BYTES, not '/a.exe'"},
      {{"--root", root, "--cut", "/a.exe:-1"}, "--cut: BYTES must not be negative, not '-1'"},
      {{"--root", root, "--cut", "/a.exe:"}, "--cut: BYTES must be a whole number, not ''"},
      {{"--root", root, "--cut", "/a.exe: 10"}, "--cut: BYTES must be a whole number, not ' 10'"},
      {{"--root", root, "--cut", "/a.exe:+10"}, "--cut: BYTES must be a whole number, not '+10'"},
      {{"--root", root, "--cut", "/a.exe:99999999999999999999"},
       "--cut: BYTES must be at most 18446744073709551615, not '99999999999999999999'"},
      {{"--root", root, "--cut"}, "--cut needs a value"},
      {{"--root", root, "--status", "/a.exe"}, "--status takes PATH:CODE, not '/a.exe'"},
      {{"--root", root, "--status", "/a.exe:abc"}, "--status: CODE must be a whole number, not 'abc'"},
      {{"--root", root, "--status", "/a.exe:99"}, "--status: CODE must be from 200 to 599, not '99'"},
      {{"--root", root, "--status", "/a.exe:600"}, "--status: CODE must be from 200 to 599, not '600'"},
      {{"--root", root, "--status", "/a.exe:-404"}, "--status: CODE must not be negative, not '-404'"},
      {{"--root", root, "--stall", "a.exe"}, "--stall: PATH must start with '/', not 'a.exe'"},
      {{"--root", root, "--stall"}, "--stall needs a value"},
      {{"--root", root, "--no-answer", ""}, "--no-answer: PATH must start with '/', not ''"},
      {{"--root", root, "--no-length", "x"}, "--no-length: PATH must start with '/', not 'x'"},
      {{"--root", root, "--chunked", "x"}, "--chunked: PATH must start with '/', not 'x'"},
      {{"--root", root, "--ignore-range", "x"}, "--ignore-range: PATH must start with '/', not 'x'"},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& argument : c.arguments) trace += argument + " ";
    // Names the failing row by its command line; the row without arguments has an empty trace.
    SCOPED_TRACE(trace);
    const ToolRun run = RunTool(c.arguments);
    EXPECT_EQ(run.status, 2);
    // Mistakes leave standard output empty, so whoever reads it never takes a message for a
    // result.
    EXPECT_EQ(run.out, "");
    // The newline right after the message makes the comparison cover its end too: extra words
    // after it would fail, although starts_with leaves the rest of the usage text open.
    EXPECT_TRUE(run.err.starts_with("vesk-update-server: " + c.message + "\nusage: vesk-update-server --root DIR"))
        << run.err;
  }
}

}  // namespace
