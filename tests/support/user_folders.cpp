/*
 * Points the XDG variables into a new temporary home and deletes that home in the destructor.
 */
#include "tests/support/user_folders.h"

#include <stdlib.h>

namespace testsupport {
namespace {

std::filesystem::path MakeRoot() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vesk-home-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in pattern.
  return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

}  // namespace

TemporaryUserFolders::TemporaryUserFolders()
    : root_(MakeRoot()), config_("XDG_CONFIG_HOME", config().string()), data_("XDG_DATA_HOME", data().string()) {}

bool TemporaryUserFolders::NameDataFolder(const std::filesystem::path& folder) { return data_.Set(folder.string()); }

TemporaryUserFolders::~TemporaryUserFolders() {
  std::error_code ignored;
  if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
}

}  // namespace testsupport
