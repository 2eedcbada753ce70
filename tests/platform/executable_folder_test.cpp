// When the system cannot name the running executable, there is no executable folder: no settings
// file is read, least of all one in the current directory, which may be any folder of the user's.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/extensions.h"
#include "platform/linux/extensions.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class ExecutableFolder : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetSettingsFilePathForTesting(std::nullopt);
    unsetenv("VESK_PRODUCT_SITE");
    before_ = fs::current_path();
    fs::current_path(current_.path());
    // Whoever starts the upgrader from this folder could name the product site, the data server or
    // the launcher here.
    testsupport::WriteFileContents(current_.path() / "upgrade.ini", "VESK_PRODUCT_SITE=https://current.example\n");
  }
  void TearDown() override {
    fs::current_path(before_);
    platform::SetExecutableLinkForTesting({});
  }

  testsupport::TempDir current_, program_;
  fs::path before_;
};

TEST_F(ExecutableFolder, TheSettingsFileBesideTheProgramIsRead) {
  // A link of our own that names a program file in a folder of its own stands for /proc/self/exe.
  testsupport::WriteFileContents(program_.path() / "upgrade.ini", "VESK_PRODUCT_SITE=https://beside.example\n");
  fs::create_symlink(program_.path() / "upgrade", program_.path() / "self");
  platform::SetExecutableLinkForTesting(testsupport::PathText(program_.path() / "self"));
  EXPECT_EQ(platform::ExecutablePath(), testsupport::PathText(program_.path() / "upgrade"));
  EXPECT_EQ(platform::ExecutableDirectory(), testsupport::PathText(program_.path()));
  EXPECT_EQ(platform::GetSetting("VESK_PRODUCT_SITE"), "https://beside.example");
}

TEST_F(ExecutableFolder, AFolderOfAnyNameHoldsTheProgramAndItsSettingsFile) {
  const std::u16string names[] = {u"plain", u"测试 folder", u"Zoë's Ärger", u"\U0001F600"};
  for (size_t i = 0; i < std::size(names); ++i) {
    SCOPED_TRACE(platform::Utf16ToUtf8(names[i]));
    const fs::path folder = program_.path() / platform::ToFsPath(names[i]);
    const std::string site = "https://case" + std::to_string(i) + ".example";
    testsupport::WriteFileContents(folder / "upgrade.ini", "VESK_PRODUCT_SITE=" + site + "\n");
    fs::create_symlink(folder / "upgrade", folder / "self");
    platform::SetExecutableLinkForTesting(testsupport::PathText(folder / "self"));
    const std::u16string expected = testsupport::PathText(program_.path()) + u"/" + names[i];
    EXPECT_EQ(platform::ExecutableDirectory(), expected);
    EXPECT_EQ(platform::ExecutablePath(), expected + u"/upgrade");
    EXPECT_EQ(platform::SettingsFilePath(), expected + u"/upgrade.ini");
    EXPECT_EQ(platform::GetSetting("VESK_PRODUCT_SITE"), site);
  }
}

TEST_F(ExecutableFolder, AnUnreadableExecutableLinkGivesNoFolderAndNoSettingsFile) {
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

}  // namespace
