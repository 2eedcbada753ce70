#pragma once
// Child processes for tests: start with pipes, read lines with a time limit, wait for the exit code.
#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class Subprocess {
 public:
  // env entries "NAME=value" are added to (or replace in) the current environment.
  Subprocess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
  ~Subprocess();
  Subprocess(const Subprocess&) = delete;
  Subprocess& operator=(const Subprocess&) = delete;

  // The next line of standard output without its newline; nullopt at the end or after timeoutMs.
  std::optional<std::string> ReadLine(int timeoutMs = 10000);
  // Everything still to come on standard output, until the child closes it.
  std::string ReadAll(int timeoutMs = 30000);
  void CloseStdin();
  // The exit status, or -1 when it did not end within timeoutMs (it is then killed).
  int Wait(int timeoutMs = 30000);
  pid_t pid() const { return pid_; }

 private:
  bool Fill(int timeoutMs);

  pid_t pid_ = -1;
#ifdef _WIN32
  // Handles of the process and of our ends of its standard input and output.
  void* process_ = nullptr;
  void* in_ = nullptr;
  void* out_ = nullptr;
#else
  int in_ = -1;
  int out_ = -1;
#endif
  std::string buffer_;
  bool eof_ = false;
  std::optional<int> status_;
};

// The status Wait gives for a child that platform::TerminateProcess ended: the exit code the
// system's call sets on Windows, 128 plus SIGKILL on Linux.
#ifdef _WIN32
inline constexpr int kTerminatedStatus = 0;
#else
inline constexpr int kTerminatedStatus = 128 + 9;
#endif

// The id of this process, as process snapshots name it.
int ThisProcessId();

// Runs a program to its end and returns its exit status and standard output.
std::pair<int, std::string> RunAndCapture(const std::vector<std::string>& argv,
                                          const std::vector<std::string>& env = {}, int timeoutMs = 60000);

}  // namespace testsupport
