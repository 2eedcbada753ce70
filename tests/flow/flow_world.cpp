/*
 * Runs the upgrade's main window inside a test without drawing it. SetUp clears the program-wide
 * mode flags and starts the server, a test publishes its manifest and then creates the window, and
 * RunUntil dispatches the queued messages on the test's own thread. The view's changes gather in
 * changes_, which Saw searches for a whole matching line.
 */
#include "tests/flow/flow_world.h"

#include <filesystem>

#include "app/command_line.h"
#include "app/manifest/update_entry.h"
#include "platform/message_queue.h"
#include "platform/strings.h"
#include "platform/tick.h"
#include "tests/support/temp_dir.h"

namespace flowtest {
namespace {

// These globals outlive a fixture, so SetUp and TearDown both clear them; otherwise one test's
// silent mode or manifest entries would reach the next.
void ResetModeFlags() {
  SilentMode = X64Build = ManualCheck = SeedLocalStorage = ResetNew = false;
  CommandLine.clear();
  UpdateEntries.clear();
}

}  // namespace

void FlowWorld::SetUp() {
  ResetModeFlags();
  ASSERT_TRUE(server_.Start());
  SetUpSurroundings();
}

void FlowWorld::InstallUpgrader() {
  std::filesystem::create_directories(upgraderFolder());
  std::filesystem::copy_file(VESK_SOURCE_DIR "/tests/fixtures/app/upgrader.exe", upgraderFolder() / "upgrade.exe");
}

void FlowWorld::TearDown() {
  // The window goes before the queue is emptied, so that messages it leaves behind are removed
  // too.
  window_.reset();
  // Whatever the test left in the queue belongs to windows that are gone.
  platform::MSG msg;
  while (platform::PeekMessageW(&msg, true)) {
  }
  TearDownSurroundings();
  ResetModeFlags();
}

std::string FlowWorld::EncipheredManifest(const std::string& inner) { return EncipheredManifestBody(inner); }

std::string FlowWorld::StandardManifest(const std::string& history, const std::string& version) {
  return StandardManifestEntries(history, version);
}

void FlowWorld::PublishManifest(const std::string& inner) {
  server_.SetBody("/vesk/vesk.xml", EncipheredManifest(inner));
}

void FlowWorld::PublishStandardManifest(const std::string& history, const std::string& version) {
  PublishManifest(StandardManifest(history, version));
}

void FlowWorld::Create() {
  CreateWithoutWaiting();
  ASSERT_TRUE(RunUntil([this] { return !window_->Frame().Checking(); })) << "the check never ended";
}

void FlowWorld::CreateWithoutWaiting() {
  window_ = std::make_unique<CHeadlessWindow>();
  const std::string markup = testsupport::FileContents(VESK_SOURCE_DIR "/skin/xmls/mainframe.xml");
  // The callback reaches the view through window_, which therefore has to be set before Create is
  // called.
  ASSERT_NE(window_->Create(platform::Utf8ToUtf16(markup),
                            [this](platform::HWND) {
                              View().SetChangeListener([this](const std::string& line) { changes_.push_back(line); });
                            }),
            nullptr);
}

bool FlowWorld::RunUntil(const std::function<bool()>& done, int timeoutMs) {
  const uint32_t start = platform::GetTickCount();
  // An empty done waits for the quit message alone. Quitting also returns true, so a caller that
  // needs done to hold must check it again.
  while (!quit_ && !(done && done())) {
    // Unsigned subtraction stays right across the wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (platform::GetTickCount() - start > static_cast<uint32_t>(timeoutMs)) return false;
    platform::MSG msg;
    if (!platform::PeekMessageW(&msg, true)) {
      // The wait is bounded so that done and the time-out are looked at again even if no message
      // comes.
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

}  // namespace flowtest
