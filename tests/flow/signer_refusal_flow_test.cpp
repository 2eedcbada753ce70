// A downloaded package that names the maker but whose signer may not sign code, or does not chain
// to a trusted root, leads to the file-error page and is never started.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/flow/flow_world.h"
#include "tests/support/temp_dir.h"

namespace flowtest {
namespace {

namespace fs = std::filesystem;

struct Signer {
  const char* name;
  RefusedSigner how;
};

void PrintTo(const Signer& signer, std::ostream* out) { *out << signer.name; }

class SignerRefusal : public FlowWorld, public testing::WithParamInterface<Signer> {};

TEST_P(SignerRefusal, LeadsToTheFileErrorPage) {
  const fs::path package = RefusedPackage(GetParam().how);
  const std::string bytes = testsupport::FileContents(package);
  ASSERT_FALSE(bytes.empty()) << "no package " << package;
  PublishStandardManifest();
  server_.SetBody("/files/vesksetupnormal.exe", bytes);
  Create();
  Click(u"main_update");
  ASSERT_TRUE(RunUntil([&] { return Page() != "main_ver_progress"; }));
  EXPECT_GT(server_.AnswerCount("/files/vesksetupnormal.exe"), 0);  // it was downloaded, then refused
  EXPECT_EQ(Page(), "main_ver_fileerror");
  // Refused downloads are deleted before anything could start them.
  EXPECT_FALSE(fs::exists(downloadFolder() / "vesksetupnormal.exe"));
#ifndef _WIN32
  EXPECT_TRUE(Started(0, 0).empty());
#endif
}

INSTANTIATE_TEST_SUITE_P(MakerNamed, SignerRefusal,
                         testing::Values(Signer{"LeafWithoutCodeSigningUsage", RefusedSigner::kNotForCodeSigning},
                                         Signer{"LeafUnderAnUntrustedRoot", RefusedSigner::kUntrustedRoot}),
                         [](const testing::TestParamInfo<Signer>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace flowtest
