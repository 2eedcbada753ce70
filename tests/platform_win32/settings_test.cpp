// Settings on Windows: the file beside the executable, read through its wide name, and the
// environment read wide.
#include "platform/extensions.h"
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/path_append.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "tests/platform_win32/temp_folder.h"
#include "tests/support/scoped_environment.h"

namespace {

class WindowsSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    platform::SetSettingsFilePathForTesting(folder_ / u"upgrade.ini");
  }
  void TearDown() override { platform::SetSettingsFilePathForTesting(std::nullopt); }

  wintest::TempFolder folder_;
  testsupport::ScopedEnvironmentVariable site_{"VESK_PRODUCT_SITE", std::nullopt};
};

TEST_F(WindowsSettings, TheFileLiesBesideTheExecutable) {
  platform::SetSettingsFilePathForTesting(std::nullopt);
  EXPECT_EQ(platform::SettingsFilePath(), platform::PathAppend(platform::ExecutableDirectory(), u"upgrade.ini"));
  EXPECT_EQ(platform::SettingsFilePath().substr(1, 2), u":\\");
}

TEST_F(WindowsSettings, DefaultThenFileInAFolderOfAnyNameThenEnvironment) {
  const std::string builtIn = platform::GetSetting("VESK_PRODUCT_SITE");
  EXPECT_FALSE(builtIn.empty());

  ASSERT_TRUE(
      wintest::WriteFile(folder_ / u"upgrade.ini", "[settings]\r\nVESK_PRODUCT_SITE = http://文件.example/\r\n"));
  EXPECT_EQ(platform::GetSettingText("VESK_PRODUCT_SITE"), u"http://文件.example/");

  // Text beyond the ANSI code page (936) arrives whole from the environment.
  ASSERT_TRUE(site_.Set("http://环境.example/Zoë"));
  EXPECT_EQ(platform::GetSettingText("VESK_PRODUCT_SITE"), u"http://环境.example/Zoë");

  // A variable that is set but empty is a value too.
  ASSERT_TRUE(site_.Set(""));
  EXPECT_EQ(platform::GetSetting("VESK_PRODUCT_SITE"), "");

  ASSERT_TRUE(site_.Set(std::nullopt));
  EXPECT_EQ(platform::GetSettingText("VESK_PRODUCT_SITE"), u"http://文件.example/");
}

}  // namespace
