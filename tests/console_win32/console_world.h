#pragma once
// One upgrade through vesk-console.exe under Windows, as a user's machine has it: a copy of the
// program in a folder whose name the ANSI code page cannot carry, its upgrade.ini beside it naming
// the update server on loopback, the product's values in the user's real registry, and the signed
// forms of a small installer program (the signing catalogue made for it, whose root the user's Root
// store trusts) to publish as the package.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/platform_win32/temp_folder.h"
#include "tests/support/product_key_of_the_test.h"
#include "tools/update_server/update_server.h"

namespace consoletest {

class ConsoleWorld : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Serves the usual manifest: a history and the browser's packages, none of them installed.
  void PublishStandardManifest();
  // Serves a file of the program catalogue (tests/support/signing_catalogue.h) as the package that
  // the upgrade picks on this Windows.
  void PublishPackage(std::string_view catalogueFile);

  // Runs the copy of vesk-console.exe to its end: its exit code and standard output.
  std::pair<int, std::string> RunConsole();
  // The arguments of each start of the installer, waiting up to timeoutMs for a first one; empty
  // when it did not start.
  std::vector<std::string> InstallerStarts(int timeoutMs) const;

  // Where the upgrade downloads, and the package there.
  std::u16string DownloadFolder() const;
  std::u16string PackagePath() const;

 private:
  wintest::TempFolder folder_;
  testsupport::ProductKeyOfTheTest productKey_;
  updateserver::UpdateServer server_;
  std::u16string program_;
  std::u16string userData_;
};

}  // namespace consoletest
