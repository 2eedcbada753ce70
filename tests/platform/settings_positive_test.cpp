// Settings that are counts (time-outs in seconds): a value that is no positive whole number never
// turns a bound off; the compiled-in default stands in for it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/settings.h"

namespace {

TEST(SettingPositive, DefaultsAreTheProductionBounds) {
  unsetenv("VESK_MANIFEST_CONNECT_TIMEOUT");
  unsetenv("VESK_MANIFEST_RECEIVE_TIMEOUT");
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
  for (const auto& c : cases) {
    setenv("VESK_MANIFEST_RECEIVE_TIMEOUT", c.text, 1);
    EXPECT_EQ(platform::GetSettingPositive("VESK_MANIFEST_RECEIVE_TIMEOUT"), c.value) << '"' << c.text << '"';
  }
  unsetenv("VESK_MANIFEST_RECEIVE_TIMEOUT");
}

}  // namespace
