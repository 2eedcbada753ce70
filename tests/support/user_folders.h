#pragma once
// A private home for one test: a fresh temporary folder that the per-user registry and the local
// application data of the product live in, put back and removed when the object ends.
// Linux: XDG_CONFIG_HOME and XDG_DATA_HOME pointed into it (the registry file lives below the one,
// the application data below the other).
// Windows: a private registry (tests/support/private_registry.h) in which the user's shell folders
// name the local application data inside it, as a relocated profile folder does.
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include "tests/support/private_registry.h"
#else
#include "tests/support/scoped_environment.h"
#endif

namespace testsupport {

class TemporaryUserFolders {
 public:
  TemporaryUserFolders();
  ~TemporaryUserFolders();
  TemporaryUserFolders(const TemporaryUserFolders&) = delete;
  TemporaryUserFolders& operator=(const TemporaryUserFolders&) = delete;

  // Empty when the home could not be made.
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path data() const { return root_ / "data"; }
  // Names another folder as the local application data from now on; false when the system refused.
  bool NameDataFolder(const std::filesystem::path& folder);
#ifdef _WIN32
  // "NAME=value" entries that give a child process the same registry (and so the same folders).
  std::vector<std::string> childEnvironment() const { return registry_.childEnvironment(); }
#else
  // "NAME=value" entries that give a child process the same folders, also when it is started with
  // an environment of its own.
  std::vector<std::string> childEnvironment() const { return {configEntry(), dataEntry()}; }
  std::filesystem::path config() const { return root_ / "config"; }
  // The registry file the platform store uses under this home.
  std::filesystem::path registryFile() const { return config() / "Lorvane" / "Vesk" / "registry.ini"; }
  // "NAME=value" entries that give a child process the same folders.
  std::string configEntry() const { return "XDG_CONFIG_HOME=" + config().string(); }
  std::string dataEntry() const { return "XDG_DATA_HOME=" + data().string(); }
#endif

 private:
  std::filesystem::path root_;
#ifdef _WIN32
  PrivateRegistry registry_;
#else
  ScopedEnvironmentVariable config_;
  ScopedEnvironmentVariable data_;
#endif
};

}  // namespace testsupport
