/*
 * Runs whole downloads through CDownMgr: the local server supplies the bytes, the pool's workers
 * fetch them, and their notifications arrive as window messages that inbox_ collects while a test
 * pumps it. Init comes first in each test, as it hands the manager the window to notify. Records
 * add up from one PumpUntil to the next, which is why a second download is awaited as two
 * completions. Paced bodies keep downloads running long enough for a test to act in the middle of
 * them.
 */
#include "download/down_mgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <sstream>

#include "download/down_task.h"
#include "notify_inbox.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "tests/support/temp_dir.h"
#include "tools/update_server/update_server.h"

namespace {

using downloadtest::NotifyInbox;
using downloadtest::Text;
using downloadtest::kNotifyMessage;
using testsupport::FileContents;
using testsupport::PathText;
using testsupport::PatternBytes;
using testsupport::TempDir;
using updateserver::Fault;
using updateserver::UpdateServer;

class DownMgrTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.Start()); }

  // Serves size bytes at path, the download paced at bytesPerSecond (0: at once).
  void Serve(const std::string& path, size_t size, uint64_t bytesPerSecond = 0) {
    // The body depends on the size alone, so a test can rebuild the expected file with
    // PatternBytes of the same size.
    server_.SetBody(path, PatternBytes(size));
    Fault pace;
    pace.bytesPerSecond = bytesPerSecond;
    pace.from = 2;
    server_.SetFault(path, pace);
  }

  std::u16string Url(const std::string& path) { return platform::Utf8ToUtf16(server_.Url(path)); }

  size_t Completed(const std::vector<tagDownNotify>& records) {
    return static_cast<size_t>(std::count_if(records.begin(), records.end(),
                                             [](const tagDownNotify& r) { return r.status == DOWN_STATUS_COMPLETE; }));
  }

  // Position of the first record for id with the given status (any status when negative).
  static size_t IndexOf(const std::vector<tagDownNotify>& records, const std::string& id, int32_t status = -1) {
    for (size_t i = 0; i < records.size(); ++i) {
      if (Text(records[i].id) == id && (status < 0 || records[i].status == status)) return i;
    }
    // Without a match the result is one past the last record, so a missing record compares as
    // later than any that was found.
    return records.size();
  }

  // Members are destroyed in reverse order, so manager_ goes first, while the window, the server
  // and the folder its downloads use still exist.
  TempDir dir_;
  UpdateServer server_;
  NotifyInbox inbox_;
  CDownMgr manager_;
};

TEST_F(DownMgrTest, DownloadsIntoANewFolderChain) {
  ASSERT_EQ(manager_.Init(inbox_.hwnd()), 1);
  Serve("/setup.exe", 300000);
  const auto destination = dir_.path() / "a" / "b" / "c" / "setup.exe";
  manager_.AddTask(u"upgrade", kNotifyMessage, Url("/setup.exe?skq=7"), PathText(destination));
  EXPECT_TRUE(std::filesystem::is_directory(destination.parent_path()));  // made before the task is queued
  ASSERT_TRUE(inbox_.PumpUntil([&](const auto& records) { return Completed(records) == 1; }));
  EXPECT_TRUE(FileContents(destination) == PatternBytes(300000));
  EXPECT_EQ(server_.Requests().back().target.rfind("/setup.exe?skq=7&", 0), 0u);  // cache buster on
  for (auto message : inbox_.messages()) EXPECT_EQ(message, kNotifyMessage);
}

// AddTask makes the folders during the call, so the relative path is resolved against the
// temporary folder even though the old current folder is restored right afterwards. The
// destination x/y/z with a separator at its end gets the folder x/y only: z is taken for the
// file's name.
TEST_F(DownMgrTest, CreatesFoldersForRelativeAndSeparatorEndedDestinations) {
  ASSERT_EQ(manager_.Init(inbox_.hwnd()), 1);
  server_.Stop();  // the downloads themselves fail; only the folders matter here
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  manager_.AddTask(u"one", kNotifyMessage, u"http://127.0.0.1:1/x", u"rel/sub/setup.exe");
  manager_.AddTask(u"two", kNotifyMessage, u"http://127.0.0.1:1/x",
                   PathText(dir_.path() / "x" / "y" / "z") + platform::kPathSeparator);
  std::filesystem::current_path(previous);
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "rel" / "sub"));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "x" / "y"));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "x" / "y" / "z"));
  // Each failed download sends a single record, so two records mean that both have ended.
  ASSERT_TRUE(inbox_.PumpUntil([](const auto& records) { return records.size() == 2; }));
  for (const auto& r : inbox_.Drain()) EXPECT_EQ(r.status, DOWN_STATUS_FAILED);
}

// At 400 KiB a second, f0 takes about one second and f1 to f4 about three. The sixth download
// therefore has about two seconds in which it can start after f0 has ended and before any of the
// other four has.
TEST_F(DownMgrTest, RunsFiveDownloadsAtOnceAndTheSixthWhenOneEnds) {
  ASSERT_EQ(manager_.Init(inbox_.hwnd()), 1);
  Serve("/f0", 400 * 1024, 400 * 1024);
  for (int i = 1; i <= 4; ++i) Serve("/f" + std::to_string(i), 1200 * 1024, 400 * 1024);
  Serve("/f5", 1000);
  for (int i = 0; i <= 5; ++i) {
    const std::string n = std::to_string(i);
    manager_.AddTask(platform::Utf8ToUtf16("id" + n), kNotifyMessage, Url("/f" + n), PathText(dir_.path() / ("f" + n)));
  }
  ASSERT_TRUE(inbox_.PumpUntil([&](const auto& records) { return Completed(records) == 6; }));
  const auto& records = inbox_.Drain();
  // Positions in the record list stand for order in time. All six completions are in by now, so
  // each position looked up below belongs to a real record.
  const size_t firstDone = IndexOf(records, "id0", DOWN_STATUS_COMPLETE);
  const size_t sixthStart = IndexOf(records, "id5");
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(IndexOf(records, "id" + std::to_string(i)), firstDone);  // started together with id0
    EXPECT_LT(sixthStart, IndexOf(records, "id" + std::to_string(i), DOWN_STATUS_COMPLETE));
  }
  EXPECT_GT(sixthStart, firstDone);  // waited for a free worker
}

// The first download lasts about a second, which leaves time for a second request while it runs.
// Ids match without regard to case, so UpGrade names the running download, and the new address,
// destination and message number are all dropped.
TEST_F(DownMgrTest, ASecondRequestForARunningIdLetsTheFirstGoOn) {
  ASSERT_EQ(manager_.Init(inbox_.hwnd()), 1);
  Serve("/first.exe", 600 * 1024, 600 * 1024);
  Serve("/second.exe", 1000);
  const auto first = dir_.path() / "first.exe";
  manager_.AddTask(u"upgrade", kNotifyMessage, Url("/first.exe"), PathText(first));
  // The first record proves that a worker is running the task, so the next request meets a running
  // download and not a queued one.
  ASSERT_TRUE(inbox_.PumpUntil([](const auto& records) { return !records.empty(); }));
  manager_.AddTask(u"UpGrade", kNotifyMessage + 1, Url("/second.exe"), PathText(dir_.path() / "second.exe"));
  ASSERT_TRUE(inbox_.PumpUntil([&](const auto& records) { return Completed(records) == 1; }));
  EXPECT_TRUE(FileContents(first) == PatternBytes(600 * 1024));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "second.exe"));
  EXPECT_EQ(server_.AnswerCount("/second.exe"), 0);
  for (auto message : inbox_.messages()) EXPECT_EQ(message, kNotifyMessage);

  // Once it has ended, the id starts a new download.
  ASSERT_TRUE(inbox_.PumpUntil([&](const auto&) { return manager_.GetPool().FindTask(u"upgrade") == nullptr; }));
  manager_.AddTask(u"upgrade", kNotifyMessage + 1, Url("/second.exe"), PathText(dir_.path() / "second.exe"));
  ASSERT_TRUE(inbox_.PumpUntil([&](const auto& records) { return Completed(records) == 2; }));
  EXPECT_TRUE(FileContents(dir_.path() / "second.exe") == PatternBytes(1000));
  EXPECT_EQ(inbox_.messages().back(), kNotifyMessage + 1);
}

// The window answers a download's last notification at once, often before the worker has left the
// task: the next download of the same id must start all the same. The test holds the worker between
// its last notification and its leaving by holding the tasks lock.
TEST_F(DownMgrTest, TheNextDownloadOfAnIdStartsInAnswerToTheLastNotificationOfThePrevious) {
  ASSERT_EQ(manager_.Init(inbox_.hwnd()), 1);
  Serve("/first.exe", 1000);
  Serve("/second.exe", 2000);
  // The worker fulfils reached when it arrives at the file remover, and the test fulfils go to let
  // it continue. Both waits end after 60 seconds, so a missed signal cannot hang the test.
  std::promise<void> reached;
  std::promise<void> go;
  {
    // The hook must be in place before a worker runs the task, so the task is added, found and
    // given its remover under one hold of the lock. AddTask is thus called by the lock's owner and
    // must not block on it.
    const auto lock = manager_.GetPool().LockTasks();  // no worker takes the task meanwhile
    manager_.AddTask(u"upgrade", kNotifyMessage, Url("/first.exe"), PathText(dir_.path() / "first.exe"));
    auto* first = dynamic_cast<CDownTask*>(manager_.GetPool().FindTask(u"upgrade"));
    ASSERT_NE(first, nullptr);
    // The first removal of the run comes after the address check: the worker waits there for the test.
    first->SetFileRemover([&, once = std::make_shared<std::once_flag>()](const std::u16string& path) {
      std::call_once(*once, [&] {
        reached.set_value();
        go.get_future().wait_for(std::chrono::seconds(60));
      });
      return platform::DeleteFileW(path);
    });
  }
  ASSERT_EQ(reached.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
  {
    // The lock is taken before go is fulfilled; the other way round, the worker could finish and
    // leave the task first. The download needs no tasks lock to reach its last notification, so
    // the completion arrives while the old task is still in the pool, and the second AddTask meets
    // it there.
    const auto lock = manager_.GetPool().LockTasks();  // the worker cannot leave the task now
    go.set_value();
    ASSERT_TRUE(inbox_.PumpUntil([&](const auto& records) { return Completed(records) == 1; }));
    manager_.AddTask(u"upgrade", kNotifyMessage, Url("/second.exe"), PathText(dir_.path() / "second.exe"));
  }
  ASSERT_TRUE(inbox_.PumpUntil([&](const auto& records) { return Completed(records) == 2; }));
  EXPECT_TRUE(FileContents(dir_.path() / "second.exe") == PatternBytes(2000));
}

// Five downloads of about one second each occupy the five workers, so the sixth stays queued while
// the test sets its pause flag. A repeated request for its id, in other case, clears the flag but
// keeps the first address.
TEST_F(DownMgrTest, ClearsThePauseFlagOfAQueuedDownload) {
  ASSERT_EQ(manager_.Init(inbox_.hwnd()), 1);
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i);
    Serve("/busy" + n, 300 * 1024, 300 * 1024);
    manager_.AddTask(platform::Utf8ToUtf16("busy" + n), kNotifyMessage, Url("/busy" + n), PathText(dir_.path() / ("busy" + n)));
  }
  Serve("/waiting", 1000);
  manager_.AddTask(u"waiting", kNotifyMessage, Url("/waiting"), PathText(dir_.path() / "waiting"));
  {
    // Holding the lock keeps a worker from taking the task while the test uses the pointer from
    // FindTask.
    const auto lock = manager_.GetPool().LockTasks();
    auto* queued = dynamic_cast<CDownTask*>(manager_.GetPool().FindTask(u"waiting"));
    ASSERT_NE(queued, nullptr);
    queued->SetPauseFlag(true);
  }
  manager_.AddTask(u"WAITING", kNotifyMessage, Url("/elsewhere"), PathText(dir_.path() / "elsewhere"));
  {
    const auto lock = manager_.GetPool().LockTasks();
    auto* queued = dynamic_cast<CDownTask*>(manager_.GetPool().FindTask(u"waiting"));
    ASSERT_NE(queued, nullptr);
    EXPECT_FALSE(queued->GetPauseFlag());
    EXPECT_EQ(platform::Utf16ToUtf8(queued->GetUrl()), server_.Url("/waiting"));
  }
  // Six completions are the five busy downloads and the waiting one; the request for /elsewhere
  // adds none.
  ASSERT_TRUE(inbox_.PumpUntil([&](const auto& records) { return Completed(records) == 6; }));
  EXPECT_TRUE(FileContents(dir_.path() / "waiting") == PatternBytes(1000));
}

// At 200 KiB a second the 4 MiB file needs about 20 seconds, so it is still running at the
// shutdown. Shutdown returns with no worker alive and no file under the destination's name, and a
// later AddTask leaves nothing in the pool.
TEST_F(DownMgrTest, ShutdownStopsRunningDownloadsAndRefusesNewOnes) {
  ASSERT_EQ(manager_.Init(inbox_.hwnd()), 1);
  Serve("/slow.exe", 4 * 1024 * 1024, 200 * 1024);
  manager_.AddTask(u"slow", kNotifyMessage, Url("/slow.exe"), PathText(dir_.path() / "slow.exe"));
  ASSERT_TRUE(inbox_.PumpUntil([](const auto& records) { return !records.empty(); }));
  manager_.Shutdown();
  EXPECT_EQ(manager_.GetPool().LiveWorkers(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "slow.exe"));
  manager_.AddTask(u"late", kNotifyMessage, Url("/slow.exe"), PathText(dir_.path() / "late.exe"));
  EXPECT_EQ(manager_.GetPool().FindTask(u"late"), nullptr);
}

}  // namespace
