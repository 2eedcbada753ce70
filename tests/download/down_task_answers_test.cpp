// Answers whose body is not what a plain download expects: no length, a chunked body cut before
// its last chunk, a partial answer that does not start at the byte asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "down_task_fixture.h"

namespace {

using downloadtest::DownTaskTest;
using updateserver::Fault;

TEST_F(DownTaskTest, AChunkedBodyCutBeforeItsLastChunkIsABrokenTransfer) {
  // The check and the download are chunked and cut; the retry is answered properly.
  Fault cut;
  cut.chunked = true;
  cut.cutAfter = 1000000;
  cut.times = 2;
  server_.SetFault("/pkg/setup.exe", cut);
  EXPECT_EQ(task_.Run(), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"2 准备下载", "4 0MB/s", "5 下载完成"}));
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].Header("Range").value_or(""), "bytes=1000000-");
  ExpectCompleteDownload();
}

TEST_F(DownTaskTest, APartialAnswerThatDoesNotStartAtTheByteAskedForStartsTheFileOver) {
  // The download is cut; the range request's answer names another first byte, or none.
  for (const char* contentRange : {"bytes 12345-2097484/2097485", ""}) {
    SCOPED_TRACE(contentRange);
    server_.ClearRequests();
    inbox_.Drain();
    const size_t before = Lines().size();
    Fault misplaced;
    misplaced.cutAfter = 1000000;
    misplaced.headers = {{"Content-Range", contentRange}};
    misplaced.from = server_.AnswerCount("/pkg/setup.exe") + 2;  // after the check
    misplaced.times = 2;
    server_.SetFault("/pkg/setup.exe", misplaced);
    EXPECT_EQ(task_.Run(), 0);
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<ptrdiff_t>(before), lines.end()),
              (std::vector<std::string>{"2 准备下载", "4 0MB/s", "4 0MB/s", "5 下载完成"}));
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[2].Header("Range").value_or(""), "bytes=1000000-");
    EXPECT_FALSE(requests[3].Header("Range").has_value());  // from the first byte again
    ExpectCompleteDownload();
  }
}

}  // namespace
