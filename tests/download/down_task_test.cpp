/*
 * Runs complete downloads and compares three traces of each: the notifications, the requests the
 * server saw, and the files left on the disk. A run first checks the address and then requests the
 * body, so the server's first answer belongs to the check, and a fault meant for the download
 * starts at answer 2. Run returns only when the task has ended, so a second thread is used where
 * the server must change its behaviour during a run. The inbox and the request list keep growing
 * within a test, which is why loops remember where a run began.
 */
#include "download/down_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "download/down_notify.h"
#include "immutable_file.h"
#include "down_task_fixture.h"
#include "notify_inbox.h"
#include "platform/strings.h"
#include "tests/support/temp_dir.h"
#include "tools/update_server/update_server.h"

namespace {

using downloadtest::DownTaskTest;
using downloadtest::ImmutableFile;
using downloadtest::NotifyInbox;
using downloadtest::Text;
using downloadtest::kNotifyMessage;
using testsupport::FileContents;
using testsupport::PathText;
using testsupport::PatternBytes;
using testsupport::TempDir;
using updateserver::Fault;
using updateserver::UpdateServer;

TEST_F(DownTaskTest, DownloadsAndMovesTheFileOntoTheDestination) {
  EXPECT_EQ(task_.Run(), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"2 准备下载", "5 下载完成"}));
  ExpectCompleteDownload();
  // Lines() has already drained the inbox, but the records stay available, so they can be looked
  // at again in full.
  const auto& records = inbox_.Drain();
  EXPECT_EQ(records[0].downloaded, 0);
  EXPECT_EQ(records[0].total, static_cast<int64_t>(body_.size()));
  for (const auto& r : records) {
    EXPECT_EQ(Text(r.id), "upgrade");
    EXPECT_EQ(r.speed, 0);
    EXPECT_EQ(Text(r.speedText), "");
  }
  EXPECT_EQ(inbox_.messages(), (std::vector<platform::UINT>{kNotifyMessage, kNotifyMessage}));
  EXPECT_EQ(inbox_.lParams(), (std::vector<platform::LPARAM>{0, 0}));

  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);  // the check, then the download
  const std::regex busted(R"(/pkg/setup\.exe\?\d+)");
  EXPECT_TRUE(std::regex_match(requests[1].target, busted)) << requests[1].target;
  // The number is added once, before the check, so both requests name the same address.
  EXPECT_EQ(requests[0].target, requests[1].target);
  EXPECT_EQ(requests[1].Header("Pragma").value_or(""), "no-cache");
  EXPECT_EQ(requests[1].Header("Accept").value_or(""), "*/*");
  EXPECT_EQ(requests[1].Header("Connection").value_or(""), "Keep-Alive");
  EXPECT_FALSE(requests[1].Header("Range").has_value());
  EXPECT_FALSE(requests[0].Header("Pragma").has_value());  // the check asks without the refresh flag
}

TEST_F(DownTaskTest, CacheBusterJoinsAnExistingQueryAndCanBeOff) {
  task_.SetUrl(platform::Utf8ToUtf16(server_.Url("/pkg/setup.exe?skq=5")));
  task_.Run();
  EXPECT_TRUE(std::regex_match(server_.Requests().back().target, std::regex(R"(/pkg/setup\.exe\?skq=5&\d+)")));
  // The address with the number replaces the task's own address; GetUrl gives it back after the
  // run.
  EXPECT_TRUE(std::regex_match(platform::Utf16ToUtf8(task_.GetUrl()), std::regex(R"(.*\?skq=5&\d+)")));

  // A task adds no number unless told to, so this address goes out unchanged.
  CDownTask plain;
  plain.SetWindow(inbox_.hwnd());
  plain.SetMessage(kNotifyMessage);
  plain.SetUrl(platform::Utf8ToUtf16(server_.Url("/pkg/setup.exe?skq=6")));
  plain.SetDestination(PathText(destination_));
  plain.Run();
  EXPECT_EQ(server_.Requests().back().target, "/pkg/setup.exe?skq=6");

  // The field holds 2047 units. The tick count has 1 to 10 digits, whatever the machine's uptime:
  // after 2036 units it always fits with its "?", after 2046 never.
  const auto runWithLength = [&](size_t length) {
    CDownTask task;
    // server_.Url() is the part before the path, so the path fills the address up to exactly
    // length units.
    std::string longPath(length - server_.Url().size(), 'a');
    longPath[0] = '/';
    const std::u16string longUrl = platform::Utf8ToUtf16(server_.Url(longPath));
    // Escaping or a doubled slash would change the length and make the limits below meaningless.
    EXPECT_EQ(longUrl.size(), length);
    task.SetWindow(inbox_.hwnd());
    task.SetMessage(kNotifyMessage);
    task.SetCacheBuster(true);
    task.SetUrl(longUrl);
    task.SetDestination(PathText(dir_.path() / "long.exe"));
    task.Run();
    return std::pair(longUrl, platform::Utf16ToUtf8(task.GetUrl()));
  };
  // 2036 units, the "?" and up to 10 digits make at most 2047, which just fits.
  const auto [roomy, busted] = runWithLength(2036);
  EXPECT_TRUE(std::regex_match(busted, std::regex(R"(.*/a+\?\d{1,10})"))) << busted.size();
  EXPECT_EQ(busted.rfind(platform::Utf16ToUtf8(roomy) + "?", 0), 0u);
  // 2046 units and the "?" already fill the 2047, leaving no place for even one digit. The address
  // is then kept whole, without a number, rather than cut.
  const auto [full, kept] = runWithLength(2046);
  EXPECT_EQ(kept, platform::Utf16ToUtf8(full));
}

TEST_F(DownTaskTest, ContinuesACutBodyWithARangeRequest) {
  Fault cut;
  cut.cutAfter = 1000000;
  cut.from = 2;  // the download request; the check is the first answer
  cut.times = 1;
  server_.SetFault("/pkg/setup.exe", cut);
  EXPECT_EQ(task_.Run(), 0);
  // The retry after the cut is announced with speed 0. Lines() leaves out only progress with a
  // speed above 0, so this line remains.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"2 准备下载", "4 0MB/s", "5 下载完成"}));
  const auto& records = inbox_.Drain();
  const auto& retry = *std::find_if(records.begin(), records.end(), [](const tagDownNotify& r) {
    return r.status == DOWN_STATUS_PROGRESS && r.speed == 0;
  });
  // The count goes on from what was received and does not fall back to 0.
  EXPECT_EQ(retry.downloaded, 1000000);
  EXPECT_EQ(retry.speed, 0);
  EXPECT_EQ(Text(retry.speedText), "0MB/s");
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].Header("Range").value_or(""), "bytes=1000000-");
  // The retry uses the same number as before; a new one would make it a different address to a
  // cache.
  EXPECT_EQ(requests[2].target, requests[1].target);
  ExpectCompleteDownload();
}

TEST_F(DownTaskTest, StartsOverWhenARangeRequestIsAnsweredWithTheWholeFile) {
  // Answers 2 and 3 are cut after 700000 bytes and answer range requests with the whole file; the
  // fourth is served properly.
  Fault whole;
  // The second answer brings 700000 bytes. The third ignores the range and brings the same 700000
  // again, so the task must drop what it has and write from the start.
  whole.cutAfter = 700000;
  whole.ignoreRange = true;
  whole.from = 2;
  whole.times = 2;
  server_.SetFault("/pkg/setup.exe", whole);
  EXPECT_EQ(task_.Run(), 0);
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[2].Header("Range").value_or(""), "bytes=700000-");
  // Had the second copy been appended, the file would hold 1400000 bytes and this request would
  // ask for bytes=1400000-.
  EXPECT_EQ(requests[3].Header("Range").value_or(""), "bytes=700000-");  // not after a second copy of the head
  EXPECT_EQ(Lines(), (std::vector<std::string>{"2 准备下载", "4 0MB/s", "4 0MB/s", "5 下载完成"}));
  ExpectCompleteDownload();
}

TEST_F(DownTaskTest, LeavesDataAndStateFilesWhenTheRunEndsEarly) {
  Fault cut;
  cut.cutAfter = 5000;
  cut.from = 2;
  cut.times = 1;
  server_.SetFault("/pkg/setup.exe", cut);
  // The retry after the cut is answered 404: the run ends without a word.
  std::thread refuse([&] {
    while (server_.AnswerCount("/pkg/setup.exe") < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The server goes on counting answers when a fault is replaced, so from = 3 means the retry:
    // answer 1 was the check and answer 2 the cut body.
    Fault missing;
    missing.status = 404;
    missing.from = 3;
    server_.SetFault("/pkg/setup.exe", missing);
  });
  EXPECT_EQ(task_.Run(), 0);
  refuse.join();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"2 准备下载", "4 0MB/s"}));
  EXPECT_FALSE(std::filesystem::exists(destination_));
  // Exactly the bytes that arrived before the cut, so that a later run can continue behind them.
  EXPECT_TRUE(FileContents(DataFile()) == body_.substr(0, 5000));

  // The record holds the task's id and the full size of the body, not the 5000 bytes received; how
  // far the download got is told by the size of the data file.
  EXPECT_TRUE(FileContents(StateFile()) == StateRecord(body_.size()));
}

TEST_F(DownTaskTest, CarriesSizesBeyondFourGigabytes) {
  // The server announces 5 GB and cuts every answer after 10000 bytes; the retry is refused.
  const uint64_t announced = 5000000000ull;
  // 5000000000 needs more than 32 bits: cut to 32 it would become 705032704, which the totals and
  // the state file below would show.
  Fault huge;
  huge.headers = {{"Content-Length", std::to_string(announced)}};
  huge.cutAfter = 10000;
  // Without a from, the fault applies to the check as well, so the check reads the announced size
  // too.
  server_.SetFault("/pkg/setup.exe", huge);
  std::thread refuse([&] {
    while (server_.AnswerCount("/pkg/setup.exe") < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Fault missing;
    missing.status = 404;
    missing.from = 3;
    server_.SetFault("/pkg/setup.exe", missing);
  });
  EXPECT_EQ(task_.Run(), 0);
  refuse.join();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"2 准备下载", "4 0MB/s"}));
  for (const auto& r : inbox_.Drain()) EXPECT_EQ(r.total, static_cast<int64_t>(announced));
  EXPECT_EQ(server_.Requests().back().Header("Range").value_or(""), "bytes=10000-");
  const std::string state = FileContents(StateFile());
  ASSERT_EQ(state.size(), 264u);
  uint64_t stored = 0;
  // Reads the total from its highest byte at 263 down to the lowest at 256. 5000000000 is
  // 0x12A05F200, so byte 257 is F2; without the cast to unsigned char, a signed char would make it
  // negative and spoil the bytes above it.
  for (int i = 7; i >= 0; --i) stored = stored << 8 | static_cast<unsigned char>(state[256 + i]);
  EXPECT_EQ(stored, announced);
}

TEST_F(DownTaskTest, ABodyWithoutLengthIsDownloadedWhole) {
  // Ended by the server closing the connection, or by the last chunk of chunked coding.
  for (const bool chunked : {false, true}) {
    SCOPED_TRACE(chunked ? "chunked" : "closed");
    Fault noLength;
    noLength.noContentLength = !chunked;
    noLength.chunked = chunked;
    server_.SetFault("/pkg/setup.exe", noLength);
    // Records and lines are counted separately, because Lines() leaves speed reports out and the
    // two can differ.
    const size_t recordsBefore = inbox_.Drain().size();
    const size_t linesBefore = Lines().size();
    EXPECT_EQ(task_.Run(), 0);
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<ptrdiff_t>(linesBefore), lines.end()),
              (std::vector<std::string>{"2 准备下载", "5 下载完成"}));
    const auto& records = inbox_.Drain();
    // The last record is left out of the loop: once the body has ended its size is known, and
    // ExpectCompleteDownload checks that the final total equals it.
    for (size_t i = recordsBefore; i + 1 < records.size(); ++i) EXPECT_EQ(records[i].total, 0);  // unknown while it runs
    ExpectCompleteDownload();
  }
}

TEST_F(DownTaskTest, FollowsAFoundRedirectWithTheNewAddressAsItStands) {
  server_.AddRedirect("/latest", server_.Url("/pkg/setup.exe"));
  task_.SetUrl(platform::Utf8ToUtf16(server_.Url("/latest")));
  EXPECT_EQ(task_.Run(), 0);
  ExpectCompleteDownload();
  const auto requests = server_.Requests();
  // The check follows the redirect by itself, which makes two requests. The download does not: on
  // its 302 the task takes over the new address and begins again with a check of its own.
  ASSERT_EQ(requests.size(), 5u);  // check (two hops), download (302), check, download
  EXPECT_EQ(requests[2].target.rfind("/latest?", 0), 0u);
  EXPECT_EQ(requests[3].target, "/pkg/setup.exe");
  EXPECT_EQ(requests[4].target, "/pkg/setup.exe");
  EXPECT_EQ(platform::Utf16ToUtf8(task_.GetUrl()), server_.Url("/pkg/setup.exe"));
  // The number is switched off for the new address, which therefore reaches the server exactly as
  // the redirect gave it.
  EXPECT_FALSE(task_.GetCacheBuster());
  // The first line comes before the redirected download request, the second from the new start.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"2 准备下载", "2 准备下载", "5 下载完成"}));
}

TEST_F(DownTaskTest, RedirectChainsEndAfterTen) {
  // Each address from /r0 to /r10 is one redirect. Starting at /r0 takes 11 of them to reach the
  // file, one too many; starting at /r1 takes 10, which is still followed.
  for (int i = 0; i < 10; ++i) server_.AddRedirect("/r" + std::to_string(i), "/r" + std::to_string(i + 1));
  server_.AddRedirect("/r10", "/pkg/setup.exe");
  task_.SetUrl(platform::Utf8ToUtf16(server_.Url("/r0")));
  EXPECT_EQ(task_.Run(), 0);
  // The check gives up on a redirect answer, so the failure carries that answer's status, 302.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"32 下载地址错误:302"}));

  CDownTask shorter;
  shorter.SetWindow(inbox_.hwnd());
  shorter.SetMessage(kNotifyMessage);
  shorter.SetUrl(platform::Utf8ToUtf16(server_.Url("/r1")));
  shorter.SetDestination(PathText(destination_));
  EXPECT_EQ(shorter.Run(), 0);
  EXPECT_TRUE(FileContents(destination_) == body_);
}

TEST_F(DownTaskTest, ReportsAFailedCheckWithItsStatus) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* line;
  };
  // Sets the same status for each answer from now on. A status of 0 takes back the error of the
  // case before.
  const auto failWith = [&](int status) {
    Fault f;
    f.status = status;
    server_.SetFault("/pkg/setup.exe", f);
  };
  // The order matters: the cases share one server, "page" first clears the 500 left by "500", and
  // "no server" stops it for good and so comes last. An HTML page in place of the package counts
  // as a failed check, reported with 0 like a server that cannot be reached.
  const Case cases[] = {
      {"404", [&] { failWith(404); }, "32 下载地址错误:404"},
      {"500", [&] { failWith(500); }, "32 下载地址错误:500"},
      {"page", [&] { failWith(0); server_.SetBody("/pkg/setup.exe", "<html><body>moved</body></html>", "text/html"); },
       "32 下载地址错误:0"},
      {"no server", [&] { server_.Stop(); }, "32 下载地址错误:0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    inbox_.Drain();
    const size_t before = inbox_.Drain().size();
    EXPECT_EQ(task_.Run(), 0);
    const auto& records = inbox_.Drain();
    // Exactly one notification: a failed check ends the run before the preparation is announced.
    ASSERT_EQ(records.size(), before + 1);
    EXPECT_EQ(std::to_string(records.back().status) + " " + Text(records.back().message), c.line);
    EXPECT_EQ(records.back().downloaded, 0);
    EXPECT_FALSE(std::filesystem::exists(destination_));
    EXPECT_FALSE(std::filesystem::exists(DataFile()));
  }
}

TEST_F(DownTaskTest, EndsSilentlyWhenTheDownloadRequestIsRefused) {
  Fault missing;
  missing.status = 404;
  // All answers after the check are 404. The refusal of the download request is neither retried
  // nor reported, unlike a refusal of the check.
  missing.from = 2;
  server_.SetFault("/pkg/setup.exe", missing);
  EXPECT_EQ(task_.Run(), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"2 准备下载"}));
  EXPECT_FALSE(std::filesystem::exists(destination_));
}

TEST_F(DownTaskTest, RetriesTheSendWhileTheServerDoesNotAnswer) {
  Fault silent;
  silent.noAnswer = true;
  silent.from = 2;
  // Answers 2 and 3 never come and the fourth is served. Each of the three sends announces the
  // preparation anew, hence the three equal lines.
  silent.times = 2;
  server_.SetFault("/pkg/setup.exe", silent);
  EXPECT_EQ(task_.Run(), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"2 准备下载", "2 准备下载", "2 准备下载", "5 下载完成"}));
  ExpectCompleteDownload();
}

TEST_F(DownTaskTest, DownloadsAgainOverARemovableDestinationOfTheSameSize) {
  // Same size, other content. A destination that can be removed is not taken for a finished
  // download, so the body is fetched again.
  std::ofstream(destination_, std::ios::binary) << std::string(body_.size(), 'o');
  EXPECT_EQ(task_.Run(), 0);
  ExpectCompleteDownload();
  EXPECT_EQ(server_.Requests().size(), 2u);
}

TEST_F(DownTaskTest, AcceptsADestinationThatCannotBeRemovedAndHasTheSize) {
  std::ofstream(destination_, std::ios::binary) << std::string(body_.size(), 'o');
  std::ofstream(StateFile(), std::ios::binary) << "stale";
  ImmutableFile locked(destination_);
  if (!locked.set()) GTEST_SKIP() << "files cannot be made immutable here";
  // The one case here where Run returns 1: the file in place has the announced size and cannot be
  // removed, so the task reports completion without a download, with an empty message and 0 bytes
  // received.
  EXPECT_EQ(task_.Run(), 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"5 "}));
  EXPECT_EQ(inbox_.Drain()[0].downloaded, 0);
  EXPECT_EQ(inbox_.Drain()[0].total, static_cast<int64_t>(body_.size()));
  EXPECT_FALSE(std::filesystem::exists(StateFile()));
  EXPECT_EQ(server_.Requests().size(), 1u);  // only the check
}

TEST_F(DownTaskTest, ResumesADataFileThatCannotBeRemovedFromItsSize) {
  std::ofstream(DataFile(), std::ios::binary) << body_.substr(0, 4321);
  // The state record has to match the id and the size; otherwise the leftover bytes would not be
  // continued.
  std::ofstream(StateFile(), std::ios::binary) << StateRecord(body_.size());
  ImmutableFile locked(DataFile());
  if (!locked.set()) GTEST_SKIP() << "files cannot be made immutable here";
  EXPECT_EQ(task_.Run(), 0);
  // The request asks for the rest; the data file cannot be written, which ends the run.
  EXPECT_EQ(server_.Requests().back().Header("Range").value_or(""), "bytes=4321-");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"2 准备下载", "32 创建下载文件失败"}));
  // The first notification already counts the 4321 bytes found on the disk.
  EXPECT_EQ(inbox_.Drain()[0].downloaded, 4321);
}

TEST_F(DownTaskTest, ReportsFailureWhenTheFileCannotBePutInPlace) {
  // A folder with something in it can neither be deleted like a file nor replaced by one, so only
  // the final move fails, after the whole body has arrived.
  std::filesystem::create_directories(destination_ / "occupied");
  EXPECT_EQ(task_.Run(), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"2 准备下载", "32 创建下载文件失败"}));
  EXPECT_EQ(inbox_.Drain().back().downloaded, static_cast<int64_t>(body_.size()));
  EXPECT_TRUE(FileContents(DataFile()) == body_);  // the data stays for a later attempt
}

TEST_F(DownTaskTest, FailsWhenTheDataFileCannotBeCreated) {
  // The task does not create missing folders. The check has passed and the preparation is
  // announced before the failure shows.
  task_.SetDestination(PathText(dir_.path() / "no" / "such" / "folder" / "setup.exe"));
  EXPECT_EQ(task_.Run(), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"2 准备下载", "32 创建下载文件失败"}));
}

TEST_F(DownTaskTest, RefusesAnAddressItCannotSplitWithoutDecoding) {
  // The check decodes the escapes and fits; the download splits the address as it stands.
  std::string path(172, 'a');
  path[0] = '/';
  server_.SetBody(path, body_);
  std::string escaped = "/";
  // Each "%61" is an escaped "a". As it stands the path has 1 + 171 * 3 = 514 characters, but only
  // 172 once decoded.
  for (int i = 0; i < 171; ++i) escaped += "%61";
  task_.SetUrl(platform::Utf8ToUtf16(server_.Url(escaped)));
  EXPECT_EQ(task_.Run(), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"32 分解网址失败CrackUrl"}));
  // Only the check reached the server; the download failed while splitting the address, before
  // sending anything.
  EXPECT_EQ(server_.Requests().size(), 1u);
}

}  // namespace
