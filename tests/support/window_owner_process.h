#pragma once
// The window_owner test program (tests/platform/helpers): a process that owns top-level windows.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/subprocess.h"

namespace testsupport {

struct WindowOwner {
  std::unique_ptr<Subprocess> process;
  std::vector<uint64_t> windows;  // in creation order

  // The lines the program printed ("closed <id>", "ignored <id>") until it stays quiet for quietMs.
  std::vector<std::string> Lines(int quietMs = 300);
};

// Starts program with args and waits until its windows are mapped; no windows when it failed.
WindowOwner StartWindowOwner(const std::string& program, const std::vector<std::string>& args);

}  // namespace testsupport
