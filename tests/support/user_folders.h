#pragma once
// A private home for one test: a fresh temporary folder with XDG_CONFIG_HOME and XDG_DATA_HOME
// pointed into it (so the per-user registry and application data live there), put back and
// removed when the object ends.
#include <filesystem>
#include <string>

#include "tests/support/scoped_environment.h"

namespace testsupport {

class TemporaryUserFolders {
 public:
  TemporaryUserFolders();
  ~TemporaryUserFolders();
  TemporaryUserFolders(const TemporaryUserFolders&) = delete;
  TemporaryUserFolders& operator=(const TemporaryUserFolders&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path config() const { return root_ / "config"; }
  std::filesystem::path data() const { return root_ / "data"; }
  // The registry file the platform store uses under this home.
  std::filesystem::path registryFile() const { return config() / "Lorvane" / "Vesk" / "registry.ini"; }
  // "NAME=value" entries that give a child process the same folders.
  std::string configEntry() const { return "XDG_CONFIG_HOME=" + config().string(); }
  std::string dataEntry() const { return "XDG_DATA_HOME=" + data().string(); }

 private:
  std::filesystem::path root_;
  ScopedEnvironmentVariable config_;
  ScopedEnvironmentVariable data_;
};

}  // namespace testsupport
