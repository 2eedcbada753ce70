/*
 * Runs one download task at a time against an update server on loopback and interferes with it
 * while it works: by stopping, cancelling or pausing it, or by letting the server fall silent. The
 * fixture slows the answers down so that a transfer lasts long enough to be caught in the middle.
 * The task runs on a worker thread where a test has to act during the run, while the test's own
 * thread pumps the inbox. The last two tests need no server: they check what a notification record
 * carries and where long texts are cut.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "download/down_notify.h"
#include "download/down_task.h"
#include "download/speed_window.h"
#include "notify_inbox.h"
#include "platform/strings.h"
#include "tests/support/temp_dir.h"
#include "tools/update_server/update_server.h"

namespace {

using downloadtest::NotifyInbox;
using downloadtest::Text;
using downloadtest::kNotifyMessage;
using testsupport::PathText;
using testsupport::PatternBytes;
using testsupport::TempDir;
using updateserver::Fault;
using updateserver::UpdateServer;

class DownTaskControlTest : public ::testing::Test {
 protected:
  // Points the task at a body of size bytes sent at the given pace. The server is started before
  // its address is taken. An ASSERT that fails in here leaves only this function, not the test
  // that called it.
  void Prepare(CDownTask& task, size_t size, uint64_t bytesPerSecond) {
    server_.SetBody("/setup.exe", PatternBytes(size));
    Fault trickle;
    trickle.bytesPerSecond = bytesPerSecond;
    trickle.from = 2;  // the check gets its first block at once
    server_.SetFault("/setup.exe", trickle);
    ASSERT_TRUE(server_.Start());
    task.SetWindow(inbox_.hwnd());
    task.SetMessage(kNotifyMessage);
    task.SetId(u"package");
    task.SetUrl(platform::Utf8ToUtf16(server_.Url("/setup.exe")));
    task.SetDestination(PathText(destination_));
  }

  // The inbox hands out earlier records again with each Drain, so this list covers the whole test
  // so far and not just the latest run.
  std::vector<tagDownNotify> Progress() {
    std::vector<tagDownNotify> progress;
    for (const auto& r : inbox_.Drain()) {
      if (r.status == DOWN_STATUS_PROGRESS) progress.push_back(r);
    }
    return progress;
  }

  // Runs the task on a worker thread until the first progress notification, then applies stop.
  void InterruptAfterFirstProgress(CDownTask& task, const std::function<void()>& stop) {
    std::thread worker([&] { task.Run(); });
    // The result is kept and checked only after the join. Leaving the function while the thread is
    // still joinable would end the whole process.
    const bool progressed = inbox_.PumpUntil([](const std::vector<tagDownNotify>& records) {
      return !records.empty() && records.back().status == DOWN_STATUS_PROGRESS;
    });
    stop();
    worker.join();
    EXPECT_TRUE(progressed);
  }

  TempDir dir_;
  UpdateServer server_;
  NotifyInbox inbox_;
  // Initialised from dir_, so it has to stay declared after it.
  std::filesystem::path destination_ = dir_.path() / "setup.exe";
};

// A paced transfer reports its speed about once a second. How near the pace each window comes
// depends on how the machine schedules the two ends, so only what holds under any load is checked
// here; the speed and its texts from given windows are checked in speed_window_test.cpp.
TEST_F(DownTaskControlTest, ReportsTheSpeedOfATransferWhileItRuns) {
  // Both cases last a little over two and a half seconds: 8 MiB at 3 MiB/s take about 2.7 s, 520
  // KiB at 200 KiB/s take 2.6 s. With a report about once a second, at least one falls within the
  // run.
  const struct {
    size_t size;
    uint64_t bytesPerSecond;
  } cases[] = {{8 * 1024 * 1024, 3 * 1024 * 1024}, {520 * 1024, 200 * 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytesPerSecond);
    CDownTask task;
    Prepare(task, c.size, c.bytesPerSecond);
    inbox_.Drain();
    // Counts the reports of the case before, which the inbox still holds, so that they can be
    // skipped below.
    const size_t before = Progress().size();
    task.Run();
    const auto all = Progress();
    const std::vector<tagDownNotify> progress(all.begin() + static_cast<ptrdiff_t>(before), all.end());
    ASSERT_GE(progress.size(), 1u);  // the transfer lasts over two seconds
    int64_t previous = 0;
    for (const auto& p : progress) {
      SCOPED_TRACE(Text(p.speedText));
      EXPECT_GT(p.speed, 0);
      EXPECT_EQ(Text(p.speedText), platform::Utf16ToUtf8(SpeedText(p.speed)));
      EXPECT_EQ(Text(p.message), Text(p.speedText));
      // Strictly greater: each report must show new bytes since the one before, and the first must
      // show more than 0.
      EXPECT_GT(p.downloaded, previous);
      EXPECT_EQ(p.total, static_cast<int64_t>(c.size));
      previous = p.downloaded;
    }
    EXPECT_EQ(inbox_.Drain().back().status, DOWN_STATUS_COMPLETE);
    // Prepare starts the server again for the next case.
    server_.Stop();
  }
}

TEST_F(DownTaskControlTest, StopEndsTheTransferQuietlyAndKeepsTheFiles) {
  CDownTask task;
  // 4 MiB at 256 KiB/s would take 16 s, so the stop after the first speed report lands well inside
  // the transfer.
  Prepare(task, 4 * 1024 * 1024, 256 * 1024);
  InterruptAfterFirstProgress(task, [&] { EXPECT_EQ(task.Stop(), 0); });
  EXPECT_FALSE(task.CanContinue());
  const size_t seen = inbox_.Drain().size();
  // The last record is still a speed report: a stop announces neither completion nor failure.
  EXPECT_EQ(inbox_.Drain().back().status, DOWN_STATUS_PROGRESS);
  EXPECT_FALSE(std::filesystem::exists(destination_));
  EXPECT_GT(std::filesystem::file_size(destination_.string() + ".dlsm"), 0u);
  // 256 bytes for the id and 8 for the total size.
  EXPECT_EQ(std::filesystem::file_size(destination_.string() + ".cfg"), 264u);
  EXPECT_EQ(task.Notify(DOWN_STATUS_PROGRESS, 0, 0, 0, u"", nullptr), 0);  // silent from now on
  EXPECT_EQ(inbox_.Drain().size(), seen);
}

// Without the stop reaching the wait for the server, this would take the 30 s receive time-out.
TEST_F(DownTaskControlTest, StopEndsATransferWhoseServerHasFallenSilent) {
  CDownTask task;
  Prepare(task, 4 * 1024 * 1024, 0);
  Fault silent;
  // The server sends 64 KiB of the 4 MiB and then keeps the connection open without sending more.
  silent.cutAfter = 64 * 1024;
  silent.stall = true;
  silent.from = 2;
  server_.SetFault("/setup.exe", silent);
  std::thread worker([&] { task.Run(); });
  ASSERT_TRUE(inbox_.PumpUntil([](const std::vector<tagDownNotify>& records) {
    return !records.empty() && records.back().status == DOWN_STATUS_PREPARE;
  }));
  // Gives the task time to take the 64 KiB and settle into waiting for more before the stop comes.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto stopped = std::chrono::steady_clock::now();
  task.Stop();
  worker.join();
  // Far below the 30 s time-out, yet with room for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(10));
  EXPECT_FALSE(std::filesystem::exists(destination_));
}

TEST_F(DownTaskControlTest, CancelRemovesTheDataAndStateFiles) {
  CDownTask task;
  Prepare(task, 4 * 1024 * 1024, 256 * 1024);
  // Unlike Stop, which keeps both files for later, the cancel flag has the run delete them before
  // it returns; the join comes before the checks.
  InterruptAfterFirstProgress(task, [&] { task.SetCancelFlag(true); });
  EXPECT_FALSE(std::filesystem::exists(destination_.string() + ".dlsm"));
  EXPECT_FALSE(std::filesystem::exists(destination_.string() + ".cfg"));
  EXPECT_FALSE(std::filesystem::exists(destination_));
}

TEST_F(DownTaskControlTest, APausedTaskTransfersNothingAndSaysNothing) {
  CDownTask task;
  Prepare(task, 100000, 0);
  task.SetPauseFlag(true);
  EXPECT_FALSE(task.CanContinue());
  EXPECT_EQ(task.Run(), 0);
  EXPECT_TRUE(inbox_.Drain().empty());
  // The data file is created although nothing is transferred. file_size throws for a missing file,
  // so this line also proves that it exists.
  EXPECT_EQ(std::filesystem::file_size(destination_.string() + ".dlsm"), 0u);
  EXPECT_FALSE(std::filesystem::exists(destination_));
  task.SetPauseFlag(false);
  EXPECT_TRUE(task.CanContinue());
}

TEST(DownTask, NotifyFillsTheRecordAndCutsLongTexts) {
  NotifyInbox inbox;
  CDownTask task;
  task.SetWindow(inbox.hwnd());
  task.SetMessage(kNotifyMessage);
  task.SetId(std::u16string(40, u'i'));
  task.SetExtraText(u"extra");
  EXPECT_EQ(task.GetName(), std::u16string(31, u'i'));
  // Both sizes are beyond 32 bits, so a narrower field would show. 12.5 has an exact binary form
  // and can be compared with ==.
  EXPECT_EQ(task.Notify(DOWN_STATUS_PROGRESS, 5000000000ll, 6000000000ll, 12.5, u"12.50 KB/s", u"12.50 KB/s"), 1);
  // Texts too long for their fields are cut and the record is still posted: 100 units become 63,
  // and 200 become 127.
  EXPECT_EQ(task.Notify(DOWN_STATUS_FAILED, 1, 2, 0, std::u16string(100, u's'), std::u16string(200, u'm').c_str()), 1);
  EXPECT_EQ(task.Notify(DOWN_STATUS_COMPLETE, 2, 2, 0, u"", nullptr), 1);
  const auto& records = inbox.Drain();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].status, DOWN_STATUS_PROGRESS);
  EXPECT_EQ(records[0].downloaded, 5000000000ll);
  EXPECT_EQ(records[0].total, 6000000000ll);
  EXPECT_EQ(records[0].speed, 12.5);
  EXPECT_EQ(Text(records[0].id), std::string(31, 'i'));
  EXPECT_EQ(Text(records[0].speedText), "12.50 KB/s");
  EXPECT_EQ(Text(records[0].extraText), "extra");
  EXPECT_EQ(Text(records[1].speedText), std::string(63, 's'));
  EXPECT_EQ(Text(records[1].message), std::string(127, 'm'));
  // A null message arrives as an empty text.
  EXPECT_EQ(Text(records[2].message), "");

  CDownTask orphan;  // its window is gone: nothing posted, nothing leaked
  orphan.SetMessage(kNotifyMessage);
  platform::HWND gone = platform::RegisterWindow([](platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM) {
    return platform::LRESULT{0};
  });
  // Leaves a handle that was valid once but no longer has a window behind it.
  platform::UnregisterWindow(gone);
  orphan.SetWindow(gone);
  EXPECT_EQ(orphan.Notify(DOWN_STATUS_COMPLETE, 0, 0, 0, u"", nullptr), 0);
}

TEST(DownTask, KeepsItsTextsWithinTheirFields) {
  CDownTask task;
  task.SetUrl(std::u16string(3000, u'u'));
  task.SetDestination(std::u16string(2000, u'd'));
  EXPECT_EQ(task.GetUrl().size(), 2047u);
  EXPECT_EQ(task.GetDestination().size(), 1023u);
  // From here on, the defaults of a task on which only texts were set.
  EXPECT_EQ(task.GetWindow(), nullptr);
  EXPECT_EQ(task.GetMessage(), 0u);
  EXPECT_FALSE(task.GetCacheBuster());
  EXPECT_TRUE(task.CanContinue());
}

}  // namespace
