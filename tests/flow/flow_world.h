#pragma once
// One upgrade's surroundings for the controller tests: private product values and data folders,
// the update server on loopback publishing an enciphered manifest and signed packages, and the main
// window without drawing, built from the shipped markup. On Linux (flow_world_linux.cpp) a private
// home, packages signed at test time and a launcher and a web-address opener that record what they
// were asked to start; on Windows (tests/flow_win32/) a private registry, a folder beyond the ANSI
// code page and the signed forms of the signing catalogue, with no launcher to stand in.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/flow/headless_window.h"
#include "tests/flow/output_lines.h"
#include "tests/flow/published_manifest.h"
#include "tools/update_server/update_server.h"
#ifdef _WIN32
#include "tests/platform_win32/temp_folder.h"
#include "tests/support/private_registry.h"
#include "tests/support/scoped_environment.h"
#else
#include "tests/support/signing_fixtures.h"
#include "tests/support/user_folders.h"
#endif

namespace flowtest {

// How a package that names the maker is signed so that the check refuses it: with a certificate
// that may not sign code, or under a root that nobody trusts.
enum class RefusedSigner { kNotForCodeSigning, kUntrustedRoot };

class FlowWorld : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The published form of <UpdateList>inner</UpdateList>: enciphered with the manifest key.
  static std::string EncipheredManifest(const std::string& inner);
  // The usual manifest's children: the history, the upgrader at 1.0.0.2 and both browser packages at version.
  static std::string StandardManifest(const std::string& history = "a|b", const std::string& version = kFixtureVersion);
#ifndef _WIN32
  // A copy of the 32-bit fixture signed by the maker (or by someone else); empty when signing failed.
  std::filesystem::path SignedPackage(bool byTheMaker = true);
#endif

  // Enciphers <UpdateList>inner</UpdateList> and serves it as the manifest.
  void PublishManifest(const std::string& inner);
  // Serves the usual manifest.
  void PublishStandardManifest(const std::string& history = "a|b", const std::string& version = kFixtureVersion);
  // A program signed by the maker (or by someone else), served at path: on Linux a copy of the
  // 32-bit fixture, on Windows the catalogue's program.
  void PublishSignedPackage(const std::string& path, bool byTheMaker = true);
  // A package with the announced version and no signature: on Linux the 32-bit fixture, on Windows
  // the catalogue's program as built.
  std::filesystem::path UnsignedPackage() const;
  // A package that names the maker and that the signer check refuses: on Linux signed now, on
  // Windows the catalogue's program in that form.
  std::filesystem::path RefusedPackage(RefusedSigner how);
#ifndef _WIN32
  // The browser as installed: vesk.exe with the fixture's version in the install folder.
  void InstallBrowser();
#endif
  // The installed upgrader copy (product version 1.0.0.1).
  void InstallUpgrader();
  // "NAME=value" entries that give a program the test starts its product values.
  std::vector<std::string> ChildEnvironment() const;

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
#ifndef _WIN32
  // Lines the launcher and the opener wrote, one per start, waiting up to timeoutMs for count lines.
  std::vector<std::string> Started(size_t count, int timeoutMs = 10000) const;
#endif

  std::filesystem::path userData() const;
  std::filesystem::path upgraderFolder() const { return userData() / "Default" / "upgrade"; }
  std::filesystem::path downloadFolder() const { return upgraderFolder() / "files"; }

  // The platform's part of SetUp and TearDown, with the server started.
  void SetUpSurroundings();
  void TearDownSurroundings();

#ifdef _WIN32
  testsupport::PrivateRegistry registry_;
  wintest::TempFolder folder_;
  // The settings the flow reads, each set while a test runs and put back after it.
  std::vector<std::unique_ptr<testsupport::ScopedEnvironmentVariable>> settings_;
#else
  testsupport::TemporaryUserFolders home_;
  testsupport::SigningWorld signing_;
  std::filesystem::path startLog_;
#endif
  updateserver::UpdateServer server_;
  std::unique_ptr<CHeadlessWindow> window_;
  std::vector<std::string> changes_;
  bool quit_ = false;
};

}  // namespace flowtest
