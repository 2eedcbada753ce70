#pragma once
// A private home for the product's values that the programs a test starts read as the test does.
// Linux: a private home (tests/support/user_folders.h), whose environment the children inherit.
// Windows: a fresh folder and the product's key in the user's own registry
// (tests/support/product_key_of_the_test.h): the tests that use it run one at a time.
#include <filesystem>

#ifdef _WIN32
#include "tests/support/product_key_of_the_test.h"
#include "tests/support/temp_dir.h"
#else
#include "tests/support/user_folders.h"
#endif

namespace testsupport {

class ProgramHome {
 public:
  // False when the home could not be made, or (Windows) the product's key is someone else's.
#ifdef _WIN32
  bool ready() const { return key_.ours() && !root_.path().empty(); }
  const std::filesystem::path& root() const { return root_.path(); }

 private:
  TempDir root_;
  ProductKeyOfTheTest key_;
#else
  bool ready() const { return !home_.root().empty(); }
  const std::filesystem::path& root() const { return home_.root(); }

 private:
  TemporaryUserFolders home_;
#endif
};

}  // namespace testsupport
