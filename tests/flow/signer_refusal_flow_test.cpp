// A downloaded package that names the maker but whose signer may not sign code, or does not chain
// to a trusted root, leads to the file-error page and is never started.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/flow/main_frame.h"
#include "tests/flow/flow_world.h"
#include "tests/support/temp_dir.h"

namespace flowtest {
namespace {

namespace fs = std::filesystem;
using testsupport::SigningWorld;
using testsupport::TestCertificate;

const std::vector<std::pair<std::string, std::string>> kMaker = {{"CN", "Lorvane Network Technology Co., Ltd."}};

struct Signer {
  const char* name;
  // Signs the package fixture into the world's folder; the empty path when signing failed.
  std::function<fs::path(SigningWorld&)> sign;
};

void PrintTo(const Signer& signer, std::ostream* out) { *out << signer.name; }

class SignerRefusal : public FlowWorld, public testing::WithParamInterface<Signer> {};

TEST_P(SignerRefusal, LeadsToTheFileErrorPage) {
  const fs::path package = GetParam().sign(signing_);
  ASSERT_FALSE(package.empty()) << "signing failed";
  PublishStandardManifest();
  server_.SetBody("/files/vesksetupnormal.exe", testsupport::FileContents(package));
  Create();
  Click(u"main_update");
  ASSERT_TRUE(RunUntil([&] { return Page() != "main_ver_progress"; }));
  EXPECT_GT(server_.AnswerCount("/files/vesksetupnormal.exe"), 0);  // it was downloaded, then refused
  EXPECT_EQ(Page(), "main_ver_fileerror");
  EXPECT_TRUE(Started(0, 0).empty());
}

INSTANTIATE_TEST_SUITE_P(
    MakerNamed, SignerRefusal,
    testing::Values(Signer{"LeafWithoutCodeSigningUsage",
                           [](SigningWorld& w) {
                             const TestCertificate& leaf = w.Leaf("no-usage", {kMaker, false, ""}, w.root);
                             return w.Signed("no-usage.exe", w.pe32, leaf);
                           }},
                    Signer{"LeafUnderAnUntrustedRoot",
                           [](SigningWorld& w) {
                             const TestCertificate& leaf = w.Leaf("untrusted", {kMaker}, w.untrustedRoot);
                             return w.Signed("untrusted.exe", w.pe32, leaf, "sha256", {&w.untrustedRoot});
                           }}),
    [](const testing::TestParamInfo<Signer>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace flowtest
