#pragma once
// What the registry tests share: a private registry for each test (a private home), shorthands for
// keys and values, and the values of every type and of data that a store must keep exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"
#include "platform/strings.h"
#include "tests/support/user_folders.h"

namespace registrytest {

inline platform::RegistryKeyHandle Create(std::u16string_view path, uint32_t access = platform::kKeyAllAccess) {
  platform::RegistryKeyHandle key;
  EXPECT_EQ(platform::CreateRegistryKey(platform::RegistryRoot::kCurrentUser, path, access, &key),
            platform::kErrorSuccess);
  return key;
}

inline platform::RegistryValue Query(const platform::RegistryKeyHandle& key, std::u16string_view name) {
  platform::RegistryValue value;
  EXPECT_EQ(platform::QueryRegistryValue(key, name, &value), platform::kErrorSuccess) << platform::Utf16ToUtf8(name);
  return value;
}

class PrivateRegistry : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(home_.root().empty()); }
  testsupport::TemporaryUserFolders home_;
};

struct ValueCase {
  std::u16string name;
  uint32_t type;
  std::vector<uint8_t> data;
};

// Texts of any kind, every type, data that is no proper text of its type, and names with the
// characters that mark the parts of a line.
inline std::vector<ValueCase> ValueCases() {
  using namespace platform;
  const auto bytes = [](std::initializer_list<uint8_t> list) { return std::vector<uint8_t>(list); };
  return {
      {u"Text", kRegSz, RegistryTextData(u"/home/a b/\u7ef4\u65af\u514b")},
      {u"Escapes", kRegSz, RegistryTextData(u"a\\b\nc\rd")},
      {u"Empty", kRegSz, RegistryTextData(u"")},
      {u"Spaces", kRegSz, RegistryTextData(u"  padded  ")},
      {u"Expand", kRegExpandSz, RegistryTextData(u"%HOME%/x")},
      {u"Multi", kRegMultiSz, bytes({'a', 0, 0, 0, 'b', 0, 'c', 0, 0, 0, 0, 0})},
      {u"NoTexts", kRegMultiSz, bytes({0, 0})},
      {u"Count", kRegDword, bytes({10, 0, 0, 0})},
      {u"Big", kRegQword, bytes({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff})},
      {u"Blob", kRegBinary, bytes({0x00, 0xab, 0x10})},
      {u"Nothing", kRegNone, {}},
      {u"ShortDword", kRegDword, bytes({1, 2})},
      {u"Unterminated", kRegSz, bytes({'a', 0})},
      {u"OddSize", kRegSz, bytes({'a', 0, 0})},
      {u"InnerZero", kRegSz, bytes({'a', 0, 0, 0, 'b', 0, 0, 0})},
      {u"LoneSurrogate", kRegSz, bytes({0x00, 0xd8, 0, 0})},
      {u"EmptyInsideMulti", kRegMultiSz, bytes({'a', 0, 0, 0, 0, 0, 'b', 0, 0, 0, 0, 0})},
      {u"Custom", 0x12345, bytes({1})},
      {u"a=b:c", kRegSz, RegistryTextData(u"v=w:x")},
      {u";comment-like", kRegSz, RegistryTextData(u"1")},
      {u"[section-like]", kRegSz, RegistryTextData(u"2")},
      {u"", kRegSz, RegistryTextData(u"default")},
  };
}

}  // namespace registrytest
