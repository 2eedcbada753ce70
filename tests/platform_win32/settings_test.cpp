// Settings on Windows: the file beside the executable, read through its wide name, and the
// environment read wide.
#include "platform/extensions.h"
#include "platform/settings.h"

#include <gtest/gtest.h>

#include "platform/path_append.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "tests/platform_win32/temp_folder.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace {

constexpr wchar_t kSite[] = L"VESK_PRODUCT_SITE";

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    SetEnvironmentVariableW(kSite, nullptr);
    platform::SetSettingsFilePathForTesting(folder_ / u"upgrade.ini");
  }
  void TearDown() override {
    SetEnvironmentVariableW(kSite, nullptr);
    platform::SetSettingsFilePathForTesting(std::nullopt);
  }
  wintest::TempFolder folder_;
};

TEST_F(SettingsTest, TheFileLiesBesideTheExecutable) {
  platform::SetSettingsFilePathForTesting(std::nullopt);
  EXPECT_EQ(platform::SettingsFilePath(), platform::PathAppend(platform::ExecutableDirectory(), u"upgrade.ini"));
  EXPECT_EQ(platform::SettingsFilePath().substr(1, 2), u":\\");
}

TEST_F(SettingsTest, DefaultThenFileInAFolderOfAnyNameThenEnvironment) {
  const std::string builtIn = platform::GetSetting("VESK_PRODUCT_SITE");
  EXPECT_FALSE(builtIn.empty());

  ASSERT_TRUE(
      wintest::WriteFile(folder_ / u"upgrade.ini", "[settings]\r\nVESK_PRODUCT_SITE = http://文件.example/\r\n"));
  EXPECT_EQ(platform::GetSettingText("VESK_PRODUCT_SITE"), u"http://文件.example/");

  // Text beyond the ANSI code page (936) arrives whole from the environment.
  SetEnvironmentVariableW(kSite, L"http://环境.example/Zoë");
  EXPECT_EQ(platform::GetSettingText("VESK_PRODUCT_SITE"), u"http://环境.example/Zoë");

  // A variable that is set but empty is a value too.
  SetEnvironmentVariableW(kSite, L"");
  EXPECT_EQ(platform::GetSetting("VESK_PRODUCT_SITE"), "");

  SetEnvironmentVariableW(kSite, nullptr);
  EXPECT_EQ(platform::GetSettingText("VESK_PRODUCT_SITE"), u"http://文件.example/");
}

}  // namespace
