#include <gtest/gtest.h>

#include "app/version_text.h"
#include "platform/strings.h"

namespace {

// What the installed upgrader copy is compared by, and what the local-storage mode writes, travel
// inside the executable itself.
TEST(UpgradeExecutable, CarriesItsVersion) {
  EXPECT_EQ(GetProductVersion(platform::Utf8ToUtf16(UPGRADE_EXECUTABLE)), platform::Utf8ToUtf16(VESK_BUILT_VERSION));
}

}  // namespace
