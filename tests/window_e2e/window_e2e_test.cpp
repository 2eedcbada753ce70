// The real upgrade program in its window on an X server, against the update server on loopback:
// pages compared with the build's reference screenshots, clicks with xdotool, the download's
// progress, the installer start, and a second copy that brings the first back. The same tests drive
// the Linux program on a private Xvfb and the Windows one under wine64 (upgrader_host.h).
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/module.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "tests/app/manifest_samples.h"
#include "tests/support/screen.h"
#include "tests/support/signing_fixtures.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_folders.h"
#include "tests/window_e2e/upgrader_host.h"
#include "tools/update_server/update_server.h"
#include "ui/builder/ui_window.h"
#include "ui/core/control.h"
#include "ui/core/ui_app.h"
#include "ui/resources/zip_loader.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Subprocess;

// The share of pixels a page may differ from its reference by: room for text antialiasing, while
// two pages that differ only in a line of text and a button's label still differ by about 2%.
constexpr double kTolerance = 0.003;

// This process lays the main window out offscreen to learn where its buttons are (the skin is the
// same in every build); the upgrader runs on the X server.
const bool kOffscreen = (setenv("VESK_WINDOW_BACKEND", "offscreen", 1), true);

class TestApp : public norui::CUIApp {
 public:
  int Run() override { return 0; }
};

// The main window's markup laid out with the pages of one step visible.
class Layout : public norui::CUIWindow {
 public:
  std::u16string_view GetWindowClassName() const override { return u"E2eLayout"; }
  std::u16string_view GetSkinFile() const override { return u"IDX_MAINFRAME"; }

  // The centre of the named control with only the given pages shown.
  static platform::POINT Centre(std::u16string_view control, std::initializer_list<std::u16string_view> shown) {
    (void)kOffscreen;
    static TestApp app;
    static const bool ready = [] {
      app.Init(platform::ProgramModule());
      app.GetResourceManager().SetLoader(std::make_unique<norui::CUIZipLoader>());
      return app.GetResourceManager().Init(platform::ProgramModule(), u"IDR_SKIN", u"SKIN");
    }();
    EXPECT_TRUE(ready);
    Layout window;
    window.Create(nullptr, u"", platform::kWsPopup, 0, 0, 0, 0, 0);
    norui::CUIPaintManager& pm = window.GetPaintManager();
    for (const char16_t* page : {u"main_ver_check", u"main_ver_noupgrade", u"main_ver_history", u"main_ver_progress",
                                 u"main_ver_result", u"main_ver_fileerror", u"main_ver_updatetip"}) {
      bool visible = false;
      for (std::u16string_view s : shown) visible = visible || s == page;
      pm.FindControl(page)->SetVisible(visible);
    }
    platform::ShowWindow(window.GetHWND(), platform::kSwShowNoActivate);
    platform::UpdateWindow(window.GetHWND());
    // Several controls may share the name (the pages' cancel buttons): the visible one counts.
    norui::CUIControl* found = pm.GetRoot()->FindControl(
        [](norui::CUIControl* c, void* name) {
          return c->GetName() == *static_cast<std::u16string_view*>(name) ? c : nullptr;
        },
        &control, norui::FindVisible);
    EXPECT_NE(found, nullptr) << platform::Utf16ToUtf8(control);
    if (found == nullptr) return platform::POINT{};
    const platform::RECT r = found->GetPos();
    return platform::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

class WindowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    testsupport::CertificateRequest authority{{{"CN", "Vesk Test Root"}}, true, ""};
    authority.rsa = true;
    root_ = testsupport::IssueCertificate(certificates_.path(), "root", authority, nullptr);
    ASSERT_EQ(host_.Prepare(server_.Url(), root_), "");
    const char* display = std::getenv("DISPLAY");
    ASSERT_NE(display, nullptr);
    display_ = display;
    // The pointer where no window comes: an earlier test leaves it over a button, which a new window
    // there shows hot at once on Windows.
    ASSERT_TRUE(e2e::MoveMouse("root", 0, 0));
    env_ = host_.environment();
    // The run's screenshots, in a folder of the build per program under test.
    shots_ =
        fs::path(VESK_BINARY_DIR) / UPGRADER_SHOTS / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(shots_);
  }

  void TearDown() override { EXPECT_EQ(host_.Release(), ""); }

  void PublishRelease(const std::string& history = "修复了若干问题|提升了启动速度|新的下载管理") {
    const std::string manifest =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><UpdateList><history>" + history + "</history>"
        "<upgrade><v>1.0.0.2</v><f>/files/upgrade.exe</f></upgrade>"
        "<vesksetupnormal><v>2.1.3.4</v><f>/files/vesksetupnormal.exe</f></vesksetupnormal>"
        "<vesksetup64normal><v>2.1.3.4</v><f>/files/vesksetup64normal.exe</f></vesksetup64normal></UpdateList>";
    server_.SetBody("/vesk/vesk.xml", manifesttest::Encipher(manifesttest::Utf8Text(manifest),
                                                             platform::GetSetting("VESK_MANIFEST_KEY")));
    // RSA keys: Wine's trust check verifies no ECDSA signature.
    testsupport::CertificateRequest maker{{{"CN", "Lorvane Network Technology Co., Ltd."}}};
    maker.rsa = true;
    const testsupport::TestCertificate signer =
        testsupport::IssueCertificate(certificates_.path(), "maker", maker, &root_);
    const fs::path package = certificates_.path() / "maker.exe";
    ASSERT_TRUE(testsupport::SignExecutable(host_.packageProgram(), package, signer)) << host_.packageProgram();
    const std::string bytes = testsupport::FileContents(package);
    server_.SetBody("/files/vesksetupnormal.exe", bytes);
    // Slow enough for the progress page to be seen moving.
    updateserver::Fault trickle;
    trickle.bytesPerSecond = std::max<uint64_t>(bytes.size() / 4, 1);
    server_.SetFault("/files/vesksetupnormal.exe", trickle);
  }

  // Compares the window with the reference of the page.
  void ExpectPage(const std::string& window, const std::string& page) {
    const std::optional<e2e::Shot> shot = e2e::SteadyShot(window, shots_ / (page + ".png"));
    ASSERT_TRUE(shot.has_value()) << page << " never settled";
    const fs::path reference = host_.references() / (page + ".png");
    const std::optional<e2e::Shot> expected = e2e::Reference(shots_ / (page + ".png"), reference);
    ASSERT_TRUE(expected.has_value()) << reference;
    EXPECT_LE(e2e::Difference(*shot, *expected), kTolerance) << page << ": see " << (shots_ / (page + ".png"));
  }

  // Waits until the window shows what the reference of the page shows.
  bool ReachesPage(const std::string& window, const std::string& page, int timeoutMs = 60000) {
    const fs::path reference = host_.references() / (page + ".png");
    const std::optional<e2e::Shot> expected = e2e::LoadPng(reference);
    for (int waited = 0; waited <= timeoutMs; waited += 200) {
      const std::optional<e2e::Shot> now = e2e::TakeShot(window, shots_ / "latest.png");
      if (now && expected && e2e::Difference(*now, *expected) <= kTolerance) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }

  testsupport::TemporaryUserFolders home_;
  e2e::UpgraderHost host_{home_.root()};
  testsupport::TemporaryFolder certificates_{"vesk-e2e-signing"};
  testsupport::TestCertificate root_;
  updateserver::UpdateServer server_;
  std::string display_;
  fs::path shots_;
  std::vector<std::string> env_;
};

// The green of the progress bar's fill, counted along the bar's row.
int FilledPixels(const e2e::Shot& shot, platform::POINT barCentre) {
  int filled = 0;
  for (int x = 0; x < shot.width; ++x) {
    const uint32_t p = shot.At(x, barCentre.y);
    const int r = static_cast<int>(p >> 16), g = static_cast<int>((p >> 8) & 0xFF), b = static_cast<int>(p & 0xFF);
    if (g > 120 && g > r + 40 && g > b + 40) ++filled;
  }
  return filled;
}

TEST_F(WindowEndToEnd, AWholeUpgradeInTheWindow) {
  PublishRelease();
  const platform::POINT update = Layout::Centre(u"main_update", {u"main_ver_history", u"main_ver_updatetip"});
  const platform::POINT bar = Layout::Centre(u"main_progress", {u"main_ver_progress"});
  const platform::POINT install = Layout::Centre(u"main_result_update", {u"main_ver_result"});

  Subprocess upgrader(host_.command(), env_);
  const std::optional<std::string> window = host_.FindMainWindow(30000);
  ASSERT_TRUE(window.has_value());
  ExpectPage(*window, "history");

  // A second copy of the same user ends at once and brings the first window to the front: covered
  // by another program's window, it comes back on top.
  const std::optional<e2e::Box> box = e2e::Geometry(*window);
  ASSERT_TRUE(box.has_value());
  const int cx = box->x + box->width / 2, cy = box->y + box->height / 2;
  const auto covered = [&] {
    const std::optional<e2e::Shot> screen = e2e::TakeShot("root", shots_ / "screen.png");
    return screen && screen->At(cx, cy) == 0xFF00FFu;
  };
  Subprocess cover({"display", "-geometry", "+0+0", "-size", "1024x768", "xc:#ff00ff"}, {"DISPLAY=" + display_});
  bool hidden = false;
  for (int i = 0; i < 100 && !hidden; ++i) {
    hidden = covered();
    if (!hidden) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(hidden) << "the covering window never showed";
  EXPECT_EQ(testsupport::RunAndCapture(host_.command(), env_, 30000).first, 0);
  bool front = false;
  for (int i = 0; i < 100 && !front; ++i) {
    front = !covered();
    if (!front) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(front) << "the first window did not come to the front";
  kill(cover.pid(), SIGTERM);
  cover.Wait(10000);
  ExpectPage(*window, "history");

  ASSERT_TRUE(e2e::Click(*window, update.x, update.y));
  // The bar fills while the package trickles in.
  int first = -1, later = -1;
  for (int i = 0; i < 300 && later <= first; ++i) {
    const std::optional<e2e::Shot> shot = e2e::TakeShot(*window, shots_ / "progress.png");
    if (shot) {
      const int filled = FilledPixels(*shot, bar);
      if (first < 0 && filled > 0) {
        first = filled;
      } else if (first >= 0) {
        later = filled;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_GT(first, 0) << "the progress bar never showed a fill";
  EXPECT_GT(later, first) << "the progress bar did not move";

  if (std::getenv("VESK_WRITE_REFERENCES") == nullptr) ASSERT_TRUE(ReachesPage(*window, "result"));
  else std::this_thread::sleep_for(std::chrono::seconds(8));
  ExpectPage(*window, "result");
  ASSERT_TRUE(e2e::Click(*window, install.x, install.y));
  EXPECT_EQ(upgrader.Wait(30000), 0);
  const std::vector<e2e::InstallerStart> started = host_.StartedInstallers(20000);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program.filename(), "vesksetupnormal.exe") << started[0].program;
  EXPECT_EQ(started[0].arguments, "/silentprovesk");
}

// The first row of the history area's right edge that is not its background: the thumb's top.
int ThumbTop(const e2e::Shot& shot) {
  for (int y = 204; y < 324; ++y) {
    if ((shot.At(492, y) & 0xFFFFFF) != 0xF7F7F7) return y;
  }
  return -1;
}

// Whether the history's scroll bar shows no background: the background of a hot bar covers its
// whole track, so the top or the bottom row, one of which the thumb leaves free, then shows it.
bool BarIsCold(const e2e::Shot& shot) {
  return (shot.At(492, 204) & 0xFFFFFF) == 0xF7F7F7 || (shot.At(492, 323) & 0xFFFFFF) == 0xF7F7F7;
}

// The rows of the history area left of its scroll bar.
std::vector<uint32_t> HistoryRows(const e2e::Shot& shot) {
  std::vector<uint32_t> rows;
  for (int y = 204; y < 324; ++y) {
    for (int x = 0; x < 486; ++x) rows.push_back(shot.At(x, y));
  }
  return rows;
}

// The pixels of the history area's text column that are not its background.
int TextPixels(const e2e::Shot& shot) {
  int ink = 0;
  for (int y = 204; y < 324; ++y) {
    for (int x = 60; x < 486; ++x) ink += (shot.At(x, y) & 0xFFFFFF) != 0xF7F7F7;
  }
  return ink;
}

// The share of the history text column's pixels that differ from the reference's, whose rows are
// moved by the best of a few pixels up or down: the wheel's notches may end a pixel apart from one
// run to the next, and a drag keeps that pixel.
double TextDifference(const e2e::Shot& shot, const e2e::Shot& reference) {
  if (shot.width != reference.width || shot.height != reference.height) return 1;
  constexpr int kShift = 3;
  double best = 1;
  for (int dy = -kShift; dy <= kShift; ++dy) {
    int differ = 0, compared = 0;
    for (int y = 204 + kShift; y < 324 - kShift; ++y) {
      for (int x = 0; x < 486; ++x, ++compared) differ += shot.At(x, y) != reference.At(x, y + dy);
    }
    best = std::min(best, static_cast<double>(differ) / compared);
  }
  return best;
}

TEST_F(WindowEndToEnd, ALongHistoryScrollsWithTheWheelAndTheThumb) {
  std::string history = "第1行";
  for (int i = 2; i <= 20; ++i) history += "|第" + std::to_string(i) + "行";
  PublishRelease(history);
  const platform::POINT close = Layout::Centre(u"close", {u"main_ver_history"});
  Subprocess upgrader(host_.command(), env_);
  const std::optional<std::string> window = host_.FindMainWindow(30000);
  ASSERT_TRUE(window.has_value());
  // Each shot is taken with the mouse away from the bar, whose background shows only while hot,
  // once the program has seen the pointer leave: a busy program can show the hot bar in two shots
  // in a row.
  const auto settled = [&](const std::string& name) {
    EXPECT_TRUE(e2e::MoveMouse(*window, 100, 100));
    std::optional<e2e::Shot> shot;
    for (int i = 0; i < 50 && !(shot && BarIsCold(*shot)); ++i)
      shot = e2e::SteadyShot(*window, shots_ / (name + ".png"));
    return shot;
  };
  const std::optional<e2e::Shot> top = settled("top");
  ASSERT_TRUE(top.has_value());
  const int thumbAtTop = ThumbTop(*top);
  EXPECT_GE(thumbAtTop, 204);
  EXPECT_LE(thumbAtTop, 206);

  // Four notches toward the user move the text down, and the thumb with it.
  ASSERT_TRUE(e2e::Wheel(*window, 250, 260, true, 4));
  std::optional<e2e::Shot> wheeled;
  for (int i = 0; i < 50 && (!wheeled || HistoryRows(*wheeled) == HistoryRows(*top)); ++i) wheeled = settled("wheeled");
  ASSERT_TRUE(wheeled.has_value());
  EXPECT_NE(HistoryRows(*wheeled), HistoryRows(*top)) << "the wheel did not move the text";
  EXPECT_GT(ThumbTop(*wheeled), thumbAtTop);

  // The thumb dragged 50 pixels down takes the text most of the way to its end. The label is taller
  // than its text (27 pixels for each line break, more than a line of font14 takes), so nearer the end
  // the view shows only the label's empty rest on a build whose lines are shorter; here the last
  // lines are in view on every build, and the page shows them as the build's reference does.
  const int grab = ThumbTop(*wheeled) + 15;
  ASSERT_TRUE(e2e::Drag(*window, 492, grab, 492, grab + 50));
  const std::optional<e2e::Shot> dragged = settled("dragged");
  ASSERT_TRUE(dragged.has_value());
  EXPECT_NE(HistoryRows(*dragged), HistoryRows(*wheeled)) << "the drag did not move the text";
  EXPECT_GE(ThumbTop(*dragged), ThumbTop(*wheeled) + 45);
  EXPECT_GT(TextPixels(*dragged), 200) << "the text area shows no text after the drag";
  const fs::path reference = host_.references() / "history-dragged.png";
  const std::optional<e2e::Shot> expected = e2e::Reference(shots_ / "dragged.png", reference);
  ASSERT_TRUE(expected.has_value()) << reference;
  EXPECT_LE(TextDifference(*dragged, *expected), kTolerance) << "see " << (shots_ / "dragged.png");

  ASSERT_TRUE(e2e::Click(*window, close.x, close.y));
  EXPECT_EQ(upgrader.Wait(30000), 0);
}

TEST_F(WindowEndToEnd, TheCheckPageTellsWhenTheServerCannotBeReached) {
  server_.SetFault("/vesk/vesk.xml", [] {
    updateserver::Fault silent;
    silent.noAnswer = true;
    return silent;
  }());
  const platform::POINT cancel = Layout::Centre(u"main_cancle", {u"main_ver_check", u"main_ver_updatetip"});
  Subprocess upgrader(host_.command(), env_);
  const std::optional<std::string> window = host_.FindMainWindow(30000);
  ASSERT_TRUE(window.has_value());
  ExpectPage(*window, "check");
  ASSERT_TRUE(e2e::Click(*window, cancel.x, cancel.y));
  EXPECT_EQ(upgrader.Wait(30000), 0);
}

// An answer whose head comes and whose body never does, until the server stops.
const updateserver::Fault kSilentBody = updateserver::Fault::StallAfter(0);

// While the server keeps the manifest request waiting, the window shows its check page, without a
// version in the header, and its close button ends the program.
TEST_F(WindowEndToEnd, TheCheckPageShowsAndClosesWhileTheServerIsSilent) {
  PublishRelease();
  server_.SetFault("/vesk/vesk.xml", kSilentBody);
  const platform::POINT close = Layout::Centre(u"close", {u"main_ver_check", u"main_ver_updatetip"});
  Subprocess upgrader(host_.command(), env_);
  const std::optional<std::string> window = host_.FindMainWindow(30000);
  ASSERT_TRUE(window.has_value());
  ExpectPage(*window, "checking");
  EXPECT_EQ(server_.AnswerCount("/vesk/vesk.xml"), 1) << "the request is still waiting";
  ASSERT_TRUE(e2e::Click(*window, close.x, close.y));
  EXPECT_EQ(upgrader.Wait(10000), 0);
}

// Closed while a worker waits for a silent server to answer the check of the package's address, the
// program ends at once rather than at the check's time-outs.
TEST_F(WindowEndToEnd, ClosingDuringADownloadsSilentCheckEndsTheProgramAtOnce) {
  PublishRelease();
  server_.SetFault("/files/vesksetupnormal.exe", kSilentBody);
  const platform::POINT update = Layout::Centre(u"main_update", {u"main_ver_history", u"main_ver_updatetip"});
  const platform::POINT close = Layout::Centre(u"close", {u"main_ver_progress"});
  Subprocess upgrader(host_.command(), env_);
  const std::optional<std::string> window = host_.FindMainWindow(30000);
  ASSERT_TRUE(window.has_value());
  ASSERT_TRUE(ReachesPage(*window, "history"));
  ASSERT_TRUE(e2e::Click(*window, update.x, update.y));
  for (int i = 0; i < 300 && server_.AnswerCount("/files/vesksetupnormal.exe") == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_GT(server_.AnswerCount("/files/vesksetupnormal.exe"), 0) << "the download never asked the server";
  ASSERT_TRUE(e2e::Click(*window, close.x, close.y));
  // Far below the check's time-outs (10 s a hop), however busy the machine.
  EXPECT_EQ(upgrader.Wait(5000), 0);
}

}  // namespace
