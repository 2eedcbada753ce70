#pragma once
// One upgrade's surroundings for the controller tests: a private home (product values, data
// folders), the update server on loopback publishing an enciphered manifest and signed packages, a
// launcher and a web-address opener that record what they were asked to start, and the main window
// without drawing, built from the shipped markup.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/flow/headless_window.h"
#include "tests/flow/output_lines.h"
#include "tests/flow/published_manifest.h"
#include "tests/support/signing_fixtures.h"
#include "tests/support/user_folders.h"
#include "tools/update_server/update_server.h"

namespace flowtest {

class FlowWorld : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The published form of <UpdateList>inner</UpdateList>: enciphered with the manifest key.
  static std::string EncipheredManifest(const std::string& inner);
  // The usual manifest's children: the history, the upgrader at 1.0.0.2 and both browser packages at version.
  static std::string StandardManifest(const std::string& history = "a|b", const std::string& version = kFixtureVersion);
  // A copy of the 32-bit fixture signed by the maker (or by someone else); empty when signing failed.
  std::filesystem::path SignedPackage(bool byTheMaker = true);

  // Enciphers <UpdateList>inner</UpdateList> and serves it as the manifest.
  void PublishManifest(const std::string& inner);
  // Serves the usual manifest.
  void PublishStandardManifest(const std::string& history = "a|b", const std::string& version = kFixtureVersion);
  // A copy of the 32-bit fixture signed by the maker (or by someone else), served at path.
  void PublishSignedPackage(const std::string& path, bool byTheMaker = true);
  // The browser as installed: vesk.exe with the fixture's version in the install folder.
  void InstallBrowser();
  // The installed upgrader copy (product version 1.0.0.1).
  void InstallUpgrader();

  // Creates the window and waits until its check has handled the manifest request's result.
  void Create();
  // Creates the window; its initialisation has run, and its manifest request may still be running.
  void CreateWithoutWaiting();
  // Runs the message loop until the quit message or until done holds; false after the time-out.
  bool RunUntilQuit(int timeoutMs = 60000);
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 60000);
  // A user's click on a control.
  void Click(std::u16string_view name) { window_->Frame().OnNotify(name, u"lclick"); }

  CHeadlessView& View() { return window_->View(); }
  std::string Page() const;
  std::u16string Text(std::u16string_view control) const;
  bool Saw(const std::string& change) const;
  // Lines the launcher and the opener wrote, one per start, waiting up to timeoutMs for count lines.
  std::vector<std::string> Started(size_t count, int timeoutMs = 10000) const;

  std::filesystem::path userData() const { return home_.root() / "userdata"; }
  std::filesystem::path upgraderFolder() const { return userData() / "Default" / "upgrade"; }
  std::filesystem::path downloadFolder() const { return upgraderFolder() / "files"; }

  testsupport::TemporaryUserFolders home_;
  testsupport::SigningWorld signing_;
  updateserver::UpdateServer server_;
  std::unique_ptr<CHeadlessWindow> window_;
  std::vector<std::string> changes_;
  std::filesystem::path startLog_;
  bool quit_ = false;
};

}  // namespace flowtest
