/*
 * Checks that byte counts added with tick times give a speed in KB/s once a second has passed, and
 * none before.
 */
#include "download/speed_window.h"

#include <gtest/gtest.h>

#include "platform/strings.h"

namespace {

TEST(SpeedWindow, GivesTheSpeedOfEachWindowOfASecondOrMore) {
  CSpeedWindow window(5000);
  EXPECT_FALSE(window.Add(1024 * 1024, 5400));
  EXPECT_FALSE(window.Add(2 * 1024 * 1024, 5999));
  EXPECT_EQ(window.Add(0, 6000), 3072.0);  // 3 MB in one second
  EXPECT_FALSE(window.Add(100 * 1024, 6500));  // a new window started at 6000
  EXPECT_EQ(window.Add(300 * 1024, 8000), 200.0);  // 400 KB in two seconds
}

TEST(SpeedWindow, MeasuresAcrossTheWrapOfTheTickCount) {
  // The wrap is 256 ms away, so 0x100 is 256 + 256 = 512 ms on, and 0x2E8 is 256 + 744 = 1000 ms.
  CSpeedWindow window(0xFFFFFF00u);
  EXPECT_FALSE(window.Add(4096, 0x100));  // 512 ms
  EXPECT_EQ(window.Add(4096, 0x2E8), 8.0);  // 8 KB in 1000 ms
}

TEST(SpeedWindow, WritesMegabytesFromAThousandAndTwentyFourKilobytes) {
  const struct {
    double speed;
    const char* text;
  } cases[] = {
      {3072, "3.00 MB/s"}, {1024, "1.00 MB/s"}, {1023.995, "1024.00 KB/s"}, {200, "200.00 KB/s"},
      {0, "0.00 KB/s"},    {12.345, "12.35 KB/s"}, {1e12, "976562500.00 MB"},  // cut to 15 characters
  };
  // The unit is chosen before rounding: 1023.995 stays in KB/s although it is written as 1024.00.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    EXPECT_EQ(platform::Utf16ToUtf8(SpeedText(c.speed)), c.text);
  }
}

}  // namespace
