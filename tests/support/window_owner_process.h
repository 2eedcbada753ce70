#pragma once
// The window_owner test program (tests/platform/helpers): a process that owns top-level windows.
// "--name NAME" runs it under another process name: on Linux the program restarts itself under
// that name; on Windows, which names a process after its executable file, a copy of the program
// named after NAME's last part runs from a folder of its own, removed after the process.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/subprocess.h"

namespace testsupport {

// A folder removed, with everything in it, when the object ends; empty when there is none.
class RemovedFolder {
 public:
  RemovedFolder() = default;
  explicit RemovedFolder(std::filesystem::path path) : path_(std::move(path)) {}
  RemovedFolder(RemovedFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  RemovedFolder& operator=(RemovedFolder&& other) noexcept;
  ~RemovedFolder();

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct WindowOwner {
  RemovedFolder copy;  // first, so that it goes after the process
  std::unique_ptr<Subprocess> process;
  std::vector<uint64_t> windows;  // in creation order

  // The lines the program printed ("closed <id>", "ignored <id>") until it stays quiet for quietMs.
  std::vector<std::string> Lines(int quietMs = 300);
};

// Starts program with args and waits until its windows are mapped; no windows when it failed.
WindowOwner StartWindowOwner(const std::string& program, const std::vector<std::string>& args);

}  // namespace testsupport
