/*
 * Looks up resources by name and type without regard to case, and tells an empty resource (a
 * pointer, size 0) from a missing one (a null pointer).
 */
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Resources, FoundByNameAndTypeWithoutCase) {
  const auto data = platform::FindResourceW(u"idr_sample", u"Sample");
  ASSERT_NE(data.data(), nullptr);
  // The length is explicit because of the inner zero: 8 + 1 + 5 + 1 = 15 bytes.
  EXPECT_EQ(std::string(data.begin(), data.end()), std::string("embedded\0bytes\xff", 15));
}

TEST(Resources, NumericIdsAndEmptyFiles) {
  const auto data = platform::FindResourceW(u"#202", u"LOCALSTORAGE");
  EXPECT_NE(data.data(), nullptr);
  EXPECT_EQ(data.size(), 0u);
}

TEST(Resources, MissingNameOrWrongTypeIsEmpty) {
  EXPECT_EQ(platform::FindResourceW(u"IDR_SAMPLE", u"SKIN").data(), nullptr);
  EXPECT_EQ(platform::FindResourceW(u"IDR_OTHER", u"SAMPLE").data(), nullptr);
}

}  // namespace
