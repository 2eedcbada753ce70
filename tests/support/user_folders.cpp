#include "tests/support/user_folders.h"

#include <stdlib.h>

#include <cstdlib>

namespace testsupport {
namespace {

std::optional<std::string> Get(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void Restore(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

}  // namespace

TemporaryUserFolders::TemporaryUserFolders() : oldConfig_(Get("XDG_CONFIG_HOME")), oldData_(Get("XDG_DATA_HOME")) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vesk-home-XXXXXX").string();
  if (mkdtemp(pattern.data())) root_ = pattern;
  setenv("XDG_CONFIG_HOME", config().c_str(), 1);
  setenv("XDG_DATA_HOME", data().c_str(), 1);
}

TemporaryUserFolders::~TemporaryUserFolders() {
  Restore("XDG_CONFIG_HOME", oldConfig_);
  Restore("XDG_DATA_HOME", oldData_);
  std::error_code ignored;
  if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
}

}  // namespace testsupport
