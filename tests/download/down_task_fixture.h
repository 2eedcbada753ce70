#pragma once
// A download task aimed at a 2 MB body of the update server on loopback, with a destination in a
// private folder and a message target that keeps every notification.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "download/down_notify.h"
#include "download/down_task.h"
#include "notify_inbox.h"
#include "platform/strings.h"
#include "tests/support/temp_dir.h"
#include "tools/update_server/update_server.h"

namespace downloadtest {

class DownTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    server_.SetBody("/pkg/setup.exe", body_);
    ASSERT_TRUE(server_.Start());
    destination_ = dir_.path() / "setup.exe";
    task_.SetWindow(inbox_.hwnd());
    task_.SetMessage(kNotifyMessage);
    task_.SetId(u"upgrade");
    task_.SetCacheBuster(true);
    task_.SetUrl(platform::Utf8ToUtf16(server_.Url("/pkg/setup.exe")));
    task_.SetDestination(testsupport::PathText(destination_));
  }

  std::filesystem::path DataFile() const { return destination_.string() + ".dlsm"; }
  std::filesystem::path StateFile() const { return destination_.string() + ".cfg"; }

  // The notifications of a run as "status message" lines, for comparing whole sequences. Speed
  // reports are left out: they come about once a second, so how many a run makes depends on the
  // machine's pace.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (const auto& r : inbox_.Drain()) {
      if (r.status == DOWN_STATUS_PROGRESS && r.speed > 0) continue;
      lines.push_back(std::to_string(r.status) + " " + Text(r.message));
    }
    return lines;
  }

  // A state file's record: the id "upgrade" in UTF-16LE, then total, 64-bit little-endian.
  static std::string StateRecord(uint64_t total) {
    std::string record(CDownTask::kStateFileBytes, '\0');
    const std::string id = "upgrade";
    for (size_t i = 0; i < id.size(); ++i) record[2 * i] = id[i];
    for (int i = 0; i < 8; ++i) record[256 + i] = static_cast<char>(total >> (8 * i));
    return record;
  }

  void ExpectCompleteDownload() {
    EXPECT_TRUE(testsupport::FileContents(destination_) == body_);
    EXPECT_FALSE(std::filesystem::exists(DataFile()));
    EXPECT_FALSE(std::filesystem::exists(StateFile()));
    const auto& last = inbox_.Drain().back();
    EXPECT_EQ(last.status, DOWN_STATUS_COMPLETE);
    EXPECT_EQ(last.downloaded, static_cast<int64_t>(body_.size()));
    EXPECT_EQ(last.total, static_cast<int64_t>(body_.size()));
  }

  const std::string body_ = testsupport::PatternBytes(2 * 1024 * 1024 + 333);
  testsupport::TempDir dir_;
  updateserver::UpdateServer server_;
  NotifyInbox inbox_;
  std::filesystem::path destination_;
  CDownTask task_;
};

}  // namespace downloadtest
