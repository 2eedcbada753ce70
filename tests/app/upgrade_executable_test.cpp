#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/version_text.h"
#include "platform/strings.h"

namespace {

// What the installed upgrader copy is compared by, and what the local-storage mode writes, travel
// inside the executable itself.
TEST(UpgradeExecutable, CarriesItsVersion) {
  EXPECT_EQ(GetProductVersion(platform::Utf8ToUtf16(UPGRADE_EXECUTABLE)), platform::Utf8ToUtf16(VESK_BUILT_VERSION));
}

// The window's look travels inside the program as the zipped skin.
TEST(UpgradeExecutable, CarriesTheSkin) {
  std::ifstream in(UPGRADE_EXECUTABLE, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* entry : {"resources.xml", "xmls/mainframe.xml", "images/button.png"}) {
    EXPECT_NE(bytes.find(entry), std::string::npos) << entry;
  }
  EXPECT_NE(bytes.find(std::string("PK\x05\x06", 4)), std::string::npos);  // the archive's end record
}

}  // namespace
