// The running program is named by the link /proc/self/exe: what the link names is the program, and
// a link that cannot be read or names a relative path names nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/extensions.h"
#include "platform/linux/extensions.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "tests/platform/foreign_current_folder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class ExecutableLink : public ForeignCurrentFolder {
 protected:
  void TearDown() override {
    platform::SetExecutableLinkForTesting({});
    ForeignCurrentFolder::TearDown();
  }
};

TEST_F(ExecutableLink, TheLinkNamesTheProgramAndTheFolderOfItsSettingsFile) {
  // A link of our own that names a program file in a folder of its own stands for /proc/self/exe;
  // the folder's name is no ASCII, as the text the link holds need not be.
  const fs::path folder = program_.path() / platform::ToFsPath(u"测试 Zoë \U0001F600");
  testsupport::WriteFileContents(folder / "upgrade.ini", "VESK_PRODUCT_SITE=https://beside.example\n");
  fs::create_symlink(folder / "upgrade", folder / "self");
  platform::SetExecutableLinkForTesting(testsupport::PathText(folder / "self"));
  EXPECT_EQ(platform::ExecutablePath(), testsupport::PathText(program_.path()) + u"/测试 Zoë \U0001F600/upgrade");
  EXPECT_EQ(platform::ExecutableDirectory(), testsupport::PathText(folder));
  EXPECT_EQ(platform::SettingsFilePath(), testsupport::PathText(folder / "upgrade.ini"));
  EXPECT_EQ(platform::GetSetting("VESK_PRODUCT_SITE"), "https://beside.example");
}

TEST_F(ExecutableLink, AnUnreadableExecutableLinkGivesNoFolderAndNoSettingsFile) {
  const std::string builtIn = platform::GetSetting("VESK_PRODUCT_SITE");
  for (const fs::path& link : {program_.path() / "missing", program_.path() / "relative"}) {
    SCOPED_TRACE(link);
    if (link.filename() == "relative") fs::create_symlink("upgrade", link);
    platform::SetExecutableLinkForTesting(testsupport::PathText(link));
    EXPECT_EQ(platform::ExecutablePath(), u"");
    EXPECT_EQ(platform::ExecutableDirectory(), u"");
    EXPECT_EQ(platform::SettingsFilePath(), u"");
    EXPECT_EQ(platform::GetSetting("VESK_PRODUCT_SITE"), builtIn);
  }
}

TEST_F(ExecutableLink, APathGivenByATestGoesBeforeTheLink) {
  fs::create_symlink(program_.path() / "upgrade", program_.path() / "self");
  platform::SetExecutableLinkForTesting(testsupport::PathText(program_.path() / "self"));
  platform::SetExecutablePathForTesting(testsupport::PathText(current_.path() / "named"));
  EXPECT_EQ(platform::ExecutablePath(), testsupport::PathText(current_.path() / "named"));
  platform::SetExecutablePathForTesting(std::nullopt);
  EXPECT_EQ(platform::ExecutablePath(), testsupport::PathText(program_.path() / "upgrade"));
}

}  // namespace
