// The package download as the window shows it: the bar's values for a package of realistic size,
// and a body in chunked coding, whose length is unknown until it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/flow/flow_world.h"
#include "tests/support/temp_dir.h"

namespace flowtest {
namespace {

using PackageDownload = FlowWorld;

TEST_F(PackageDownload, TheBarShowsTheShareOfALargePackage) {
  // 40,000,000 bytes announced; the download stops after 30,000,000 and its continuation finds
  // only one byte more, so the bar stays at three quarters.
  PublishStandardManifest();
  server_.SetBody("/files/vesksetupnormal.exe", testsupport::PatternBytes(30000001));
  updateserver::Fault announced;
  announced.headers = {{"Content-Length", "40000000"}};
  announced.cutAfter = 30000000;
  announced.times = 2;  // the check and the download
  server_.SetFault("/files/vesksetupnormal.exe", announced);
  Create();
  Click(u"main_update");
  ASSERT_TRUE(RunUntil([&] { return Saw("value main_progress: 75"); }, 180000));
  EXPECT_EQ(Page(), "main_ver_progress");
  int previous = 0;
  for (const std::string& line : changes_) {
    if (!line.starts_with("value main_progress: ")) continue;
    const int value = std::stoi(line.substr(21));
    EXPECT_GE(value, previous) << line;
    EXPECT_LE(value, 75) << line;
    previous = value;
  }
}

TEST_F(PackageDownload, AChunkedPackageIsDownloadedWholeWithTheBarAtZeroUntilItEnds) {
  PublishStandardManifest();
  PublishSignedPackage("/files/vesksetupnormal.exe");
  updateserver::Fault chunked;
  chunked.chunked = true;
  server_.SetFault("/files/vesksetupnormal.exe", chunked);
  Create();
  Click(u"main_update");
  ASSERT_TRUE(RunUntil([&] { return Page() != "main_ver_progress"; }));
  EXPECT_EQ(Page(), "main_ver_result");
  std::vector<std::string> values;
  for (const std::string& line : changes_) {
    if (line.starts_with("value main_progress")) values.push_back(line);
  }
  EXPECT_EQ(values, std::vector<std::string>{"value main_progress: 100"});
}

}  // namespace
}  // namespace flowtest
