// The upgrader as a whole Windows program, with the console front end that answers its pages: one
// upgrade from the check to the started installer, and the packages whose signature the upgrade
// refuses, each of which ends on the file-error page with nothing started.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/authenticode.h"
#include "platform/paths.h"
#include "tests/console_win32/console_world.h"
#include "tests/flow/output_lines.h"
#include "tests/support/signing_catalogue.h"

namespace consoletest {
namespace {

using ConsoleUpgrade = ConsoleWorld;

TEST_F(ConsoleUpgrade, RunsAWholeUpgradeAndStartsTheInstallerSilently) {
  PublishStandardManifest();
  PublishPackage(testsupport::kProgramMakerSigned);
  const auto [status, out] = RunConsole();
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(
      flowtest::LinesStartingWith(out, {"page ", "click ", "window "}),
      (std::vector<std::string>{"window shown", "page main_ver_history", "click main_update", "page main_ver_progress",
                                "page main_ver_result", "click main_result_update", "window hidden"}))
      << out;
  EXPECT_NE(out.find("value main_progress: 100\n"), std::string::npos) << out;
  // One start, with the silent switch.
  EXPECT_EQ(InstallerStarts(20000), std::vector<std::string>{"/silentprovesk"});
}

struct Refusal {
  const char* name;
  std::string_view file;
  platform::SignatureError verdict;  // what the trust check says of it; the publisher's name does the rest
};

// The case's name in test listings, rather than its bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class SignatureRefused : public ConsoleWorld, public testing::WithParamInterface<Refusal> {};

TEST_P(SignatureRefused, EndsOnTheFileErrorPageAndStartsNothing) {
  const Refusal& refusal = GetParam();
  // The package is what its name says, or the test would prove nothing.
  const auto package = testsupport::TrustedSigningCatalogue().Path(refusal.file);
  ASSERT_EQ(platform::VerifyEmbeddedSignature(platform::FromFsPath(package)), refusal.verdict);

  PublishStandardManifest();
  PublishPackage(refusal.file);
  const auto [status, out] = RunConsole();
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(flowtest::LinesStartingWith(out, {"page ", "click "}),
            (std::vector<std::string>{"page main_ver_history", "click main_update", "page main_ver_progress",
                                      "page main_ver_fileerror", "click close"}))
      << out;
  // The refused download is deleted, so that no later run takes it for a finished one, and it never ran.
  std::error_code error;
  EXPECT_FALSE(std::filesystem::exists(platform::ToFsPath(PackagePath()), error));
  EXPECT_EQ(InstallerStarts(0), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Packages, SignatureRefused,
    testing::Values(
        Refusal{"AnotherPublisher", testsupport::kProgramOtherPublisher, platform::SignatureError::kNone},
        Refusal{"Unsigned", testsupport::kProgramUnsigned, platform::SignatureError::kNoSignature},
        Refusal{"ChangedAfterSigning", testsupport::kProgramTampered, platform::SignatureError::kDigestMismatch},
        Refusal{"UntrustedRoot", testsupport::kProgramUntrustedRoot, platform::SignatureError::kUntrustedChain}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace consoletest
