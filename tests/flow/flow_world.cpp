#include "tests/flow/flow_world.h"

#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app/command_line.h"
#include "app/manifest/update_entry.h"
#include "app/product_key.h"
#include "platform/message_queue.h"
#include "platform/strings.h"
#include "platform/tick.h"
#include "tests/support/temp_dir.h"

namespace flowtest {

namespace fs = std::filesystem;

namespace {

const char* const kSettings[] = {"VESK_DATA_SERVER", "VESK_DOWNLOAD_SERVER", "VESK_TRUSTED_CERTS",
                                 "VESK_LAUNCHER",    "VESK_URL_OPENER",      "VESK_PRODUCT_SITE"};

void ResetModeFlags() {
  SilentMode = X64Build = ManualCheck = SeedLocalStorage = ResetNew = false;
  CommandLine.clear();
  UpdateEntries.clear();
}

}  // namespace

void FlowWorld::SetUp() {
  ResetModeFlags();
  ASSERT_TRUE(server_.Start());
  startLog_ = home_.root() / "started.log";
  const fs::path recorder = home_.root() / "record-start";
  testsupport::WriteFileContents(recorder, "#!/bin/sh\necho \"$*\" >> '" + startLog_.string() + "'\n");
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

void FlowWorld::TearDown() {
  window_.reset();
  // Whatever the test left in the queue belongs to windows that are gone.
  platform::MSG msg;
  while (platform::PeekMessageW(&msg, true)) {
  }
  for (const char* name : kSettings) unsetenv(name);
  ResetModeFlags();
}

std::string FlowWorld::EncipheredManifest(const std::string& inner) { return EncipheredManifestBody(inner); }

std::string FlowWorld::StandardManifest(const std::string& history, const std::string& version) {
  return StandardManifestEntries(history, version);
}

fs::path FlowWorld::SignedPackage(bool byTheMaker) {
  const testsupport::CertificateRequest request{
      {{"CN", byTheMaker ? "Lorvane Network Technology Co., Ltd." : "Someone Else Ltd."}}};
  const std::string name = byTheMaker ? "maker" : "other";
  return signing_.Signed(name + ".exe", signing_.pe32, signing_.Leaf(name, request, signing_.root));
}

void FlowWorld::PublishManifest(const std::string& inner) { server_.SetBody("/vesk/vesk.xml", EncipheredManifest(inner)); }

void FlowWorld::PublishStandardManifest(const std::string& history, const std::string& version) {
  PublishManifest(StandardManifest(history, version));
}

void FlowWorld::PublishSignedPackage(const std::string& path, bool byTheMaker) {
  const fs::path signedFile = SignedPackage(byTheMaker);
  ASSERT_FALSE(signedFile.empty());
  server_.SetBody(path, testsupport::FileContents(signedFile));
}

void FlowWorld::InstallBrowser() {
  const fs::path folder = home_.root() / "browser";
  fs::create_directories(folder);
  fs::copy_file(signing_.pe32, folder / "vesk.exe");
  ASSERT_TRUE(OpenProductKey().WriteString(kInstallPathValue, testsupport::PathText(folder)));
}

void FlowWorld::InstallUpgrader() {
  fs::create_directories(upgraderFolder());
  fs::copy_file(VESK_SOURCE_DIR "/tests/fixtures/app/upgrader.exe", upgraderFolder() / "upgrade.exe");
}

void FlowWorld::Create() {
  CreateWithoutWaiting();
  ASSERT_TRUE(RunUntil([this] { return !window_->Frame().Checking(); })) << "the check never ended";
}

void FlowWorld::CreateWithoutWaiting() {
  window_ = std::make_unique<CHeadlessWindow>();
  const std::string markup = testsupport::FileContents(VESK_SOURCE_DIR "/skin/xmls/mainframe.xml");
  ASSERT_NE(window_->Create(platform::Utf8ToUtf16(markup),
                            [this](platform::HWND) {
                              View().SetChangeListener([this](const std::string& line) { changes_.push_back(line); });
                            }),
            nullptr);
}

bool FlowWorld::RunUntil(const std::function<bool()>& done, int timeoutMs) {
  const uint32_t start = platform::GetTickCount();
  while (!quit_ && !(done && done())) {
    if (platform::GetTickCount() - start > static_cast<uint32_t>(timeoutMs)) return false;
    platform::MSG msg;
    if (!platform::PeekMessageW(&msg, true)) {
      platform::WaitMessage(100);
      continue;
    }
    if (msg.message == platform::kWmQuit) {
      quit_ = true;
      break;
    }
    platform::DispatchMessageW(msg);
  }
  return true;
}

bool FlowWorld::RunUntilQuit(int timeoutMs) { return RunUntil({}, timeoutMs) && quit_; }

std::string FlowWorld::Page() const { return platform::Utf16ToUtf8(window_->View().VisiblePage()); }

std::u16string FlowWorld::Text(std::u16string_view control) const {
  const CHeadlessView::Control* c = window_->View().Find(control);
  return c ? c->Text() : u"<missing>";
}

bool FlowWorld::Saw(const std::string& change) const {
  for (const std::string& line : changes_) {
    if (line == change) return true;
  }
  return false;
}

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
