/*
 * Checks where a setting's text comes from, the environment before the ini file before the
 * built-in default, and which texts count as true. The settings path and the environment belong to
 * the whole process, so the fixture points the path at a folder named after the process id and
 * clears its two variables before and after each test. No ini file exists until a test writes one.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/extensions.h"
#include "platform/paths.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("vesk-settings-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    platform::SetSettingsFilePathForTesting(platform::FromFsPath(dir_ / "upgrade.ini"));
    unsetenv("VESK_PRODUCT_SITE");
    unsetenv("VESK_NO_SUCH_SWITCH");
  }
  void TearDown() override {
    unsetenv("VESK_PRODUCT_SITE");
    unsetenv("VESK_NO_SUCH_SWITCH");
    std::filesystem::remove_all(dir_);
  }
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // next lookup. Each call replaces the whole file.
  void WriteIni(const std::string& text) { std::ofstream(dir_ / "upgrade.ini") << text; }

  std::filesystem::path dir_;
};

TEST_F(SettingsTest, DefaultThenFileThenEnvironment) {
  const std::string builtIn = platform::GetSetting("VESK_PRODUCT_SITE");
  EXPECT_FALSE(builtIn.empty());

  // Only the first "=" splits the line, and the blanks and the carriage return around name and
  // value are dropped. The lookup above ran without a file, so that absence must not be
  // remembered.
  WriteIni("# comment\n[settings]\n VESK_PRODUCT_SITE = https://file.example/a=b \r\nOTHER=1\n");
  EXPECT_EQ(platform::GetSetting("VESK_PRODUCT_SITE"), "https://file.example/a=b");

  setenv("VESK_PRODUCT_SITE", "https://env.example", 1);
  EXPECT_EQ(platform::GetSetting("VESK_PRODUCT_SITE"), "https://env.example");
}

TEST_F(SettingsTest, UnknownNamesAreEmptyAndLaterLinesWin) {
  EXPECT_EQ(platform::GetSetting("VESK_NO_SUCH_SETTING"), "");
  WriteIni("VESK_NO_SUCH_SETTING=first\nVESK_NO_SUCH_SETTING=second\n");
  EXPECT_EQ(platform::GetSetting("VESK_NO_SUCH_SETTING"), "second");
}

TEST_F(SettingsTest, BooleanSpellings) {
  for (const char* yes : {"1", "true", "TRUE", "yes", "On"}) {
    setenv("VESK_NO_SUCH_SWITCH", yes, 1);
    EXPECT_TRUE(platform::GetSettingBool("VESK_NO_SUCH_SWITCH")) << yes;
  }
  for (const char* no : {"0", "false", "", "2"}) {
    setenv("VESK_NO_SUCH_SWITCH", no, 1);
    EXPECT_FALSE(platform::GetSettingBool("VESK_NO_SUCH_SWITCH")) << no;
  }
}

TEST_F(SettingsTest, ManifestKeyDefaultIs48PrintableCharacters) {
  const std::string key = platform::GetSetting("VESK_MANIFEST_KEY");
  ASSERT_EQ(key.size(), 48u);
  // Blanks, control characters and bytes beyond ASCII all fail this range.
  for (char c : key) EXPECT_TRUE(c > 0x20 && c < 0x7F);
}

}  // namespace
