// A release made by the release tool and served by an ordinary web server, nginx, as in production: the
// console front end runs a whole upgrade against it, reads its chunked manifest, and resumes a package
// download that the server's end cut with a range request that nginx answers with 206.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <thread>

#include "tests/flow/flow_world.h"
#include "tests/flow/nginx_origin.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace flowtest {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kWholeUpgrade = {"window shown",          "page main_ver_history", "click main_update",
                                                "page main_ver_progress", "page main_ver_result",
                                                "click main_result_update", "window hidden"};

class NginxRelease : public FlowWorld {
 protected:
  void SetUp() override {
    FlowWorld::SetUp();
    const std::optional<fs::path> nginx = FindNginx();
    ASSERT_TRUE(nginx) << "nginx is not installed: scripts/setup.sh installs the Debian package nginx";

    // The release folder as the maker publishes it: the signed package and its description, from
    // which the release tool writes the enciphered manifest (versions and sizes read from the
    // package); a compressed copy of the manifest beside it, as servers that precompress keep one.
    package_ = SignedPackage();
    ASSERT_FALSE(package_.empty());
    const fs::path files = release_.path() / "files";
    testsupport::WriteFileContents(files / "vesksetupnormal.exe", testsupport::FileContents(package_));
    const fs::path upgrader = signing_.Signed(
        "upgrade.exe", fs::path(VESK_SOURCE_DIR) / "tests" / "fixtures" / "app" / "upgrader.exe",
        signing_.Leaf("maker", {{{"CN", "Lorvane Network Technology Co., Ltd."}}}, signing_.root));
    ASSERT_FALSE(upgrader.empty());
    testsupport::WriteFileContents(files / "upgrade.exe", testsupport::FileContents(upgrader));
    testsupport::WriteFileContents(files / "release.txt",
                                   "folder = /files\n"
                                   "history = 1. 更快的启动\n"
                                   "upgrade = upgrade.exe\n"
                                   "vesksetupnormal = vesksetupnormal.exe\n");
    const fs::path manifest = release_.path() / "vesk" / "vesk.xml";
    fs::create_directories(manifest.parent_path());
    const auto [built, report] = testsupport::RunAndCapture(
        {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", VESK_MANIFEST_TOOL, "build", files.string(),
         (release_.path() / "UpdateList.xml").string(), manifest.string()});
    ASSERT_EQ(built, 0) << report;
    ASSERT_EQ(testsupport::RunAndCapture({"gzip", "--keep", "--no-name", manifest.string()}).first, 0);
    origin_ = std::make_unique<NginxOrigin>(*nginx, release_.path());
  }
  void TearDown() override {
    origin_.reset();
    FlowWorld::TearDown();
  }

  std::vector<std::string> ServerSettings() const {
    return {"VESK_DATA_SERVER=" + origin_->Url(), "VESK_DOWNLOAD_SERVER=" + origin_->Url()};
  }
  // The access log's lines for the package.
  std::vector<std::string> PackageRequests() const {
    std::vector<std::string> lines;
    for (const std::string& line : origin_->AccessLog()) {
      if (line.starts_with("GET /files/vesksetupnormal.exe ")) lines.push_back(line);
    }
    return lines;
  }

  testsupport::TempDir release_;
  fs::path package_;
  std::unique_ptr<NginxOrigin> origin_;
};

TEST_F(NginxRelease, RunsAWholeUpgradeAndReadsTheChunkedManifest) {
  ASSERT_EQ(origin_->Start({}), "");
  const auto [status, out] = testsupport::RunAndCapture({VESK_CONSOLE}, ServerSettings(), 120000);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(LinesStartingWith(out, {"page ", "click ", "window "}), kWholeUpgrade) << out;
  EXPECT_NE(out.find("value main_progress: 100\n"), std::string::npos) << out;
  const fs::path downloaded = downloadFolder() / "vesksetupnormal.exe";
  EXPECT_EQ(Started(1), std::vector<std::string>{downloaded.string() + " /silentprovesk"});
  EXPECT_TRUE(testsupport::FileContents(downloaded) == testsupport::FileContents(package_));

  ASSERT_TRUE(origin_->Stop());
  const std::vector<std::string> log = origin_->AccessLog();
  // nginx unpacked the stored gzip for a client that does not ask for it, into a chunked answer.
  EXPECT_THAT(log, testing::Contains("GET /vesk/vesk.xml range=- status=200 transfer=chunked encoding=-"));
  // With gzip on for its type the package still comes as stored, so that byte ranges line up.
  EXPECT_THAT(PackageRequests(), testing::Contains("GET /files/vesksetupnormal.exe range=- status=200 transfer=- encoding=-"));
  EXPECT_THAT(PackageRequests(), testing::Each(testing::HasSubstr(" encoding=-")));
}

TEST_F(NginxRelease, ResumesADownloadCutByTheServerWithARangeRequest) {
  // The package trickles after its first kilobyte, so that the server can be ended part way.
  ASSERT_EQ(origin_->Start({.filesRate = 100}), "");
  testsupport::Subprocess console({VESK_CONSOLE}, ServerSettings());
  // The progress bar shows part of the package (the data file is written through a buffer, so its
  // size on disk does not tell): the stored bytes are at least that part.
  const std::string progressPrefix = "value main_progress: ";
  std::string out;
  int progress = 0;
  while (progress == 0) {
    const std::optional<std::string> line = console.ReadLine(60000);
    ASSERT_TRUE(line) << "the package download never got under way:\n" << out;
    out += *line + "\n";
    if (line->starts_with(progressPrefix)) progress = std::stoi(line->substr(progressPrefix.size()));
  }
  ASSERT_LT(progress, 100) << "the download ended before the server did:\n" << out;
  origin_->Kill();
  const uintmax_t size = fs::file_size(package_);

  // The upgrader keeps asking while the server is down; the restarted one answers the rest.
  ASSERT_EQ(origin_->Start({}), "");
  out += console.ReadAll(120000);
  EXPECT_EQ(console.Wait(30000), 0);
  EXPECT_EQ(LinesStartingWith(out, {"page ", "click ", "window "}), kWholeUpgrade) << out;
  const fs::path downloaded = downloadFolder() / "vesksetupnormal.exe";
  EXPECT_EQ(Started(1), std::vector<std::string>{downloaded.string() + " /silentprovesk"});
  EXPECT_TRUE(testsupport::FileContents(downloaded) == testsupport::FileContents(package_));

  ASSERT_TRUE(origin_->Stop());
  // The one ranged request starts at the bytes stored before the cut (the part that the progress bar
  // showed, or more), and nginx answers with 206.
  std::vector<uintmax_t> resumedFrom;
  const std::regex ranged("GET /files/vesksetupnormal\\.exe range=bytes=([0-9]+)- status=206 transfer=- encoding=-");
  for (const std::string& line : PackageRequests()) {
    std::smatch match;
    if (std::regex_match(line, match, ranged)) resumedFrom.push_back(std::stoull(match[1].str()));
    else EXPECT_THAT(line, testing::HasSubstr(" range=- status=200 ")) << "a request of the first server";
  }
  ASSERT_EQ(resumedFrom.size(), 1u) << testing::PrintToString(origin_->AccessLog());
  EXPECT_GE(resumedFrom[0] * 100, static_cast<uintmax_t>(progress) * size);
  EXPECT_LT(resumedFrom[0], size);
}

}  // namespace
}  // namespace flowtest
