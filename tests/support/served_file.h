#pragma once
// A test whose update server on loopback serves a patterned body of kSize bytes at "/file.bin".
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "tests/support/temp_dir.h"
#include "tools/update_server/update_server.h"

namespace testsupport {

template <size_t kSize>
class ServedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.SetBody("/file.bin", body_);
    ASSERT_TRUE(server_.Start());
  }

  const std::string body_ = PatternBytes(kSize);
  updateserver::UpdateServer server_;
};

}  // namespace testsupport
