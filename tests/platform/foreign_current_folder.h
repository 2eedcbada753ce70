#pragma once
// A test that runs in a current folder of its own holding a settings file, which must never be
// read: whoever starts the upgrader from a folder could name the product site, the data server or
// the launcher there. Beside it a folder for the program the test names. The settings file is the
// one beside the program again, and the current folder the one before, when the test ends.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/extensions.h"
#include "tests/support/temp_dir.h"

class ForeignCurrentFolder : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetSettingsFilePathForTesting(std::nullopt);
    unsetenv("VESK_PRODUCT_SITE");
    before_ = std::filesystem::current_path();
    std::filesystem::current_path(current_.path());
    testsupport::WriteFileContents(current_.path() / "upgrade.ini", "VESK_PRODUCT_SITE=https://current.example\n");
  }
  void TearDown() override { std::filesystem::current_path(before_); }

  testsupport::TempDir current_, program_;
  std::filesystem::path before_;
};
