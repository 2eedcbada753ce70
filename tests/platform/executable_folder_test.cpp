// The settings file lies beside the running program, and when the system cannot name the program
// there is no executable folder: no settings file is read, least of all one in the current
// directory, which may be any folder of the user's.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/extensions.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "tests/platform/foreign_current_folder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class ExecutableFolder : public ForeignCurrentFolder {
 protected:
  // The path set for testing is kept outside the fixture and would carry over into the next test.
  // Passing nullopt drops it, so the system's own answer is back before the base class tears down.
  void TearDown() override {
    platform::SetExecutablePathForTesting(std::nullopt);
    ForeignCurrentFolder::TearDown();
  }
};

TEST_F(ExecutableFolder, AFolderOfAnyNameHoldsTheProgramAndItsSettingsFile) {
  const std::u16string names[] = {u"plain", u"测试 folder", u"Zoë's Ärger", u"\U0001F600"};
  for (size_t i = 0; i < std::size(names); ++i) {
    SCOPED_TRACE(platform::Utf16ToUtf8(names[i]));
    const fs::path folder = program_.path() / platform::ToFsPath(names[i]);
    // Each pass has its own value, case0 for the first folder and case1 for the second, so a
    // setting remembered from the previous folder fails the comparison.
    const std::string site = "https://case" + std::to_string(i) + ".example";
    testsupport::WriteFileContents(folder / "upgrade.ini", "VESK_PRODUCT_SITE=" + site + "\n");
    // No file named upgrade is written here: the folder and the settings path follow from the
    // path's text alone.
    platform::SetExecutablePathForTesting(testsupport::PathText(folder / "upgrade"));
    const std::u16string expected = testsupport::PathText(folder);
    EXPECT_EQ(platform::ExecutablePath(), testsupport::PathText(folder / "upgrade"));
    EXPECT_EQ(platform::ExecutableDirectory(), expected);
    EXPECT_EQ(platform::SettingsFilePath(), testsupport::PathText(folder / "upgrade.ini"));
    EXPECT_EQ(platform::GetSetting("VESK_PRODUCT_SITE"), site);
  }
}

TEST_F(ExecutableFolder, AProgramTheSystemCannotNameGivesNoFolderAndNoSettingsFile) {
  // Read before the override, while the program's path is still known. An empty path stands for a
  // program that cannot be named, whereas nullopt means no override at all.
  const std::string builtIn = platform::GetSetting("VESK_PRODUCT_SITE");
  platform::SetExecutablePathForTesting(u"");
  EXPECT_EQ(platform::ExecutablePath(), u"");
  EXPECT_EQ(platform::ExecutableDirectory(), u"");
  EXPECT_EQ(platform::SettingsFilePath(), u"");
  EXPECT_EQ(platform::GetSetting("VESK_PRODUCT_SITE"), builtIn);
}

TEST_F(ExecutableFolder, TheSystemsOwnAnswerComesBack) {
  const std::u16string own = platform::ExecutablePath();
  ASSERT_NE(own, u"");
  EXPECT_TRUE(fs::is_regular_file(platform::ToFsPath(own)));
  // Another path has to be in force first, or the reset below would prove nothing.
  platform::SetExecutablePathForTesting(testsupport::PathText(program_.path() / "upgrade"));
  platform::SetExecutablePathForTesting(std::nullopt);
  EXPECT_EQ(platform::ExecutablePath(), own);
}

}  // namespace
