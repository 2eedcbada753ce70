#include "platform/settings.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/extensions.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetSettingsFilePathForTesting(testsupport::PathText(dir_.path() / "upgrade.ini")); }
  void TearDown() override { platform::SetSettingsFilePathForTesting(std::nullopt); }
  void WriteIni(const std::string& text) { dir_.Write("upgrade.ini", text); }

  testsupport::TempDir dir_;
  testsupport::ScopedEnvironmentVariable site_{"VESK_PRODUCT_SITE", std::nullopt};
  testsupport::ScopedEnvironmentVariable switch_{"VESK_NO_SUCH_SWITCH", std::nullopt};
};

TEST_F(SettingsTest, DefaultThenFileThenEnvironment) {
  const std::string builtIn = platform::GetSetting("VESK_PRODUCT_SITE");
  EXPECT_FALSE(builtIn.empty());

  WriteIni("# comment\n[settings]\n VESK_PRODUCT_SITE = https://file.example/a=b \r\nOTHER=1\n");
  EXPECT_EQ(platform::GetSetting("VESK_PRODUCT_SITE"), "https://file.example/a=b");

  ASSERT_TRUE(site_.Set("https://env.example"));
  EXPECT_EQ(platform::GetSetting("VESK_PRODUCT_SITE"), "https://env.example");
}

TEST_F(SettingsTest, UnknownNamesAreEmptyAndLaterLinesWin) {
  EXPECT_EQ(platform::GetSetting("VESK_NO_SUCH_SETTING"), "");
  WriteIni("VESK_NO_SUCH_SETTING=first\nVESK_NO_SUCH_SETTING=second\n");
  EXPECT_EQ(platform::GetSetting("VESK_NO_SUCH_SETTING"), "second");
}

TEST_F(SettingsTest, BooleanSpellings) {
  for (const char* yes : {"1", "true", "TRUE", "yes", "On"}) {
    ASSERT_TRUE(switch_.Set(yes));
    EXPECT_TRUE(platform::GetSettingBool("VESK_NO_SUCH_SWITCH")) << yes;
  }
  for (const char* no : {"0", "false", "", "2"}) {
    ASSERT_TRUE(switch_.Set(no));
    EXPECT_FALSE(platform::GetSettingBool("VESK_NO_SUCH_SWITCH")) << no;
  }
}

TEST_F(SettingsTest, ManifestKeyDefaultIs48PrintableCharacters) {
  const std::string key = platform::GetSetting("VESK_MANIFEST_KEY");
  ASSERT_EQ(key.size(), 48u);
  for (char c : key) EXPECT_TRUE(c > 0x20 && c < 0x7F);
}

}  // namespace
