// The surroundings of the flow tests on Linux: a private home, signed copies of the PE fixtures
// made with OpenSSL, and a launcher and an opener that record what they were asked to start.
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app/product_key.h"
#include "tests/flow/flow_world.h"
#include "tests/support/temp_dir.h"

namespace flowtest {

namespace fs = std::filesystem;

namespace {

// SetUpSurroundings sets these six variables and TearDownSurroundings clears them. A variable
// added there belongs here too, or its value stays in the process environment for the next test.
const char* const kSettings[] = {"VESK_DATA_SERVER", "VESK_DOWNLOAD_SERVER", "VESK_TRUSTED_CERTS",
                                 "VESK_LAUNCHER",    "VESK_URL_OPENER",      "VESK_PRODUCT_SITE"};

}  // namespace

void FlowWorld::SetUpSurroundings() {
  startLog_ = home_.root() / "started.log";
  const fs::path recorder = home_.root() / "record-start";
  // The script appends its arguments, joined by spaces, as one line for each start, which is the
  // form Started hands back. The log path sits between single quotes in the script, so it must not
  // contain one itself.
  testsupport::WriteFileContents(recorder, "#!/bin/sh\necho \"$*\" >> '" + startLog_.string() + "'\n");
  // The recorder is started as a program, so it needs the execute bit.
  fs::permissions(recorder, fs::perms::owner_all);
  setenv("VESK_DATA_SERVER", server_.Url().c_str(), 1);
  setenv("VESK_DOWNLOAD_SERVER", server_.Url().c_str(), 1);
  setenv("VESK_TRUSTED_CERTS", signing_.bundle.c_str(), 1);
  setenv("VESK_LAUNCHER", recorder.c_str(), 1);
  setenv("VESK_URL_OPENER", recorder.c_str(), 1);
  setenv("VESK_PRODUCT_SITE", "http://www.vesk.test/", 1);
  fs::create_directories(userData());
  ASSERT_TRUE(OpenProductKey().WriteString(kUserDataPathValue, testsupport::PathText(userData())));
}

void FlowWorld::TearDownSurroundings() {
  for (const char* name : kSettings) unsetenv(name);
}

fs::path FlowWorld::userData() const { return home_.root() / "userdata"; }

fs::path FlowWorld::SignedPackage(bool byTheMaker) {
  const testsupport::CertificateRequest request{
      {{"CN", byTheMaker ? "Lorvane Network Technology Co., Ltd." : "Someone Else Ltd."}}};
  const std::string name = byTheMaker ? "maker" : "other";
  return signing_.Signed(name + ".exe", signing_.pe32, signing_.Leaf(name, request, signing_.root));
}

// Both refused packages carry the maker's name, so a refusal cannot come from the name: one leaf
// differs in its key usage, the other in the root that issued it.
fs::path FlowWorld::RefusedPackage(RefusedSigner how) {
  const testsupport::CertificateRequest maker{{{"CN", "Lorvane Network Technology Co., Ltd."}}};
  if (how == RefusedSigner::kNotForCodeSigning) {
    testsupport::CertificateRequest withoutUsage = maker;
    withoutUsage.extendedKeyUsage = "";
    return signing_.Signed("no-usage.exe", signing_.pe32, signing_.Leaf("no-usage", withoutUsage, signing_.root));
  }
  const testsupport::TestCertificate& leaf = signing_.Leaf("untrusted", maker, signing_.untrustedRoot);
  return signing_.Signed("untrusted.exe", signing_.pe32, leaf, "sha256", {&signing_.untrustedRoot});
}

void FlowWorld::PublishSignedPackage(const std::string& path, bool byTheMaker) {
  const fs::path signedFile = SignedPackage(byTheMaker);
  ASSERT_FALSE(signedFile.empty());
  server_.SetBody(path, testsupport::FileContents(signedFile));
}

fs::path FlowWorld::UnsignedPackage() const { return signing_.pe32; }

void FlowWorld::InstallBrowser() {
  const fs::path folder = home_.root() / "browser";
  fs::create_directories(folder);
  // Without an overwrite option copy_file throws when vesk.exe exists, so this can run once per
  // home.
  fs::copy_file(signing_.pe32, folder / "vesk.exe");
  ASSERT_TRUE(OpenProductKey().WriteString(kInstallPathValue, testsupport::PathText(folder)));
}

std::vector<std::string> FlowWorld::ChildEnvironment() const { return home_.childEnvironment(); }

// Rereads the whole log every 20 ms until it holds count lines or the sleeps add up to timeoutMs,
// because a started program writes its line in its own time. On a timeout it returns what is
// there, and it may return more than count lines. Started(0, 0) reads once without waiting, and a
// log that does not exist yet gives an empty list.
std::vector<std::string> FlowWorld::Started(size_t count, int timeoutMs) const {
  std::vector<std::string> lines;
  for (int waited = 0;; waited += 20) {
    lines.clear();
    std::ifstream in(startLog_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() >= count || waited >= timeoutMs) return lines;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace flowtest
