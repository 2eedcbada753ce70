// Settings that are counts (time-outs in seconds): a value that is no positive whole number never
// turns a bound off; the compiled-in default stands in for it.
#include <gtest/gtest.h>

#include <optional>

#include "platform/settings.h"
#include "tests/support/scoped_environment.h"

namespace {

TEST(SettingPositive, DefaultsAreTheProductionBounds) {
  const testsupport::ScopedEnvironmentVariable connect("VESK_MANIFEST_CONNECT_TIMEOUT", std::nullopt);
  const testsupport::ScopedEnvironmentVariable receive("VESK_MANIFEST_RECEIVE_TIMEOUT", std::nullopt);
  EXPECT_EQ(platform::GetSettingPositive("VESK_MANIFEST_CONNECT_TIMEOUT"), 60);
  EXPECT_EQ(platform::GetSettingPositive("VESK_MANIFEST_RECEIVE_TIMEOUT"), 30);
  EXPECT_EQ(platform::GetSettingPositive("VESK_NO_SUCH_SETTING"), 0);
}

TEST(SettingPositive, OnlyAPositiveWholeNumberReplacesTheDefault) {
  const struct {
    const char* text;
    long value;
  } cases[] = {{"5", 5}, {"120", 120}, {"0", 30}, {"-3", 30}, {"", 30}, {"12s", 30}, {" 7", 30}, {"1.5", 30},
               {"99999999999999999999999", 30}};
  testsupport::ScopedEnvironmentVariable receive("VESK_MANIFEST_RECEIVE_TIMEOUT", std::nullopt);
  for (const auto& c : cases) {
    ASSERT_TRUE(receive.Set(c.text));
    EXPECT_EQ(platform::GetSettingPositive("VESK_MANIFEST_RECEIVE_TIMEOUT"), c.value) << '"' << c.text << '"';
  }
}

}  // namespace
