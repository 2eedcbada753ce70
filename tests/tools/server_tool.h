#pragma once
// The vesk-update-server program as a test runs it: started with its arguments, its first line
// read for the address, stopped with SIGTERM.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/subprocess.h"

namespace servertest {

class ServerTool {
 public:
  explicit ServerTool(const std::vector<std::string>& arguments);
  // "http://127.0.0.1:PORT", or empty when the program did not say where it listens.
  const std::string& base() const { return base_; }
  uint16_t port() const { return port_; }
  // The next line of its standard output (the request log).
  std::optional<std::string> ReadLine() { return process_.ReadLine(30000); }
  // SIGTERM, then its exit status (-1 when it did not end in time).
  int Stop();

 private:
  testsupport::Subprocess process_;
  std::string base_;
  uint16_t port_ = 0;
};

// Runs the program to its end: its exit status, standard output and standard error.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};
ToolRun RunTool(const std::vector<std::string>& arguments);

}  // namespace servertest
