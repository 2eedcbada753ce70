// Package addresses that carry a query of their own, as file hosts sign their links: the request
// keeps the query and adds one cache-buster to it, and the file is saved under the name of the path.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "tests/flow/flow_world.h"

namespace flowtest {
namespace {

using PackageAddress = FlowWorld;

TEST_F(PackageAddress, ASignedAddressIsAskedForWithItsQueryAndOneCacheBuster) {
  PublishManifest("<history>a</history><upgrade><v>1.0.0.1</v><f>/files/upgrade.exe</f></upgrade>"
                  "<vesksetupnormal><v>2.1.3.4</v>"
                  "<f>/files/vesksetupnormal.exe?Expires=1700000000&amp;Signature=abc</f></vesksetupnormal>");
  PublishSignedPackage("/files/vesksetupnormal.exe");
  Create();
  Click(u"main_update");
  ASSERT_TRUE(RunUntil([&] { return Page() != "main_ver_progress"; }));
  EXPECT_EQ(Page(), "main_ver_result");

  const std::regex once(R"(/files/vesksetupnormal\.exe\?Expires=1700000000&Signature=abc&[0-9]+)");
  int packageRequests = 0;
  for (const auto& request : server_.Requests()) {
    if (request.target.rfind("/files/vesksetupnormal.exe", 0) != 0) continue;
    ++packageRequests;
    EXPECT_TRUE(std::regex_match(request.target, once)) << request.target;
  }
  EXPECT_EQ(packageRequests, 2);  // the check, then the download
  std::vector<std::string> saved;
  for (const auto& file : std::filesystem::directory_iterator(downloadFolder())) {
    saved.push_back(file.path().filename().string());
  }
  EXPECT_EQ(saved, std::vector<std::string>{"vesksetupnormal.exe"});
}

}  // namespace
}  // namespace flowtest
