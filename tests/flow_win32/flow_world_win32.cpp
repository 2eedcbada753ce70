// The surroundings of the flow tests on Windows: the test's own registry, its folders under a name
// beyond the ANSI code page, the settings in the process's environment, and the signed forms of the
// catalogue's program (whose root the user's Root store trusts) as the packages.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/product_key.h"
#include "platform/paths.h"
#include "tests/flow/flow_world.h"
#include "tests/support/signing_catalogue.h"
#include "tests/support/temp_dir.h"

namespace flowtest {

namespace fs = std::filesystem;

void FlowWorld::SetUpSurroundings() {
  ASSERT_TRUE(registry_.ready()) << "no private registry";
  ASSERT_FALSE(folder_.path().empty()) << "no temporary folder";
  ASSERT_TRUE(testsupport::TrustedSigningCatalogue().ok()) << "no signing catalogue beside the test program";
  const std::pair<const char*, std::string> values[] = {{"VESK_DATA_SERVER", server_.Url()},
                                                        {"VESK_DOWNLOAD_SERVER", server_.Url()},
                                                        {"VESK_PRODUCT_SITE", "http://www.vesk.test/"}};
  for (const auto& [name, value] : values) {
    settings_.push_back(std::make_unique<testsupport::ScopedEnvironmentVariable>(name, value));
    ASSERT_TRUE(settings_.back()->ok()) << name;
  }
  std::error_code error;
  fs::create_directories(userData(), error);
  ASSERT_FALSE(error) << error.message();
  ASSERT_TRUE(OpenProductKey().WriteString(kUserDataPathValue, testsupport::PathText(userData())));
}

void FlowWorld::TearDownSurroundings() { settings_.clear(); }

fs::path FlowWorld::userData() const { return platform::ToFsPath(folder_ / u"用户数据"); }

void FlowWorld::PublishSignedPackage(const std::string& path, bool byTheMaker) {
  const std::string_view file = byTheMaker ? testsupport::kProgramMakerSigned : testsupport::kProgramOtherPublisher;
  const std::string bytes = testsupport::FileContents(testsupport::TrustedSigningCatalogue().Path(file));
  ASSERT_FALSE(bytes.empty()) << "the catalogue has no " << file;
  server_.SetBody(path, bytes);
}

std::vector<std::string> FlowWorld::ChildEnvironment() const { return registry_.childEnvironment(); }

fs::path FlowWorld::UnsignedPackage() const {
  return testsupport::TrustedSigningCatalogue().Path(testsupport::kProgramUnsigned);
}

fs::path FlowWorld::RefusedPackage(RefusedSigner how) {
  return testsupport::TrustedSigningCatalogue().Path(
      how == RefusedSigner::kNotForCodeSigning ? testsupport::kProgramNoUsage : testsupport::kProgramUntrustedRoot);
}

}  // namespace flowtest
