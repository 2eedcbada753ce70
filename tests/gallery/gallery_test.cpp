// vesk-gallery in its window on a private X server: the mouse and the keyboard of xdotool drive its
// list, scrolling container, animated tabs, label and button, screenshots show what changed, and the
// notification lines of its standard output tell what the controls reported. Where the controls sit
// is learnt by laying the same window out in this process from the skin's folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/geometry.h"
#include "tests/gallery/gallery_places.h"
#include "tests/support/screen.h"
#include "tests/support/subprocess.h"
#include "tests/support/xvfb_display.h"

namespace {

namespace fs = std::filesystem;
using platform::RECT;

// The share of pixels a screenshot may differ from its reference by (text antialiasing).
constexpr double kTolerance = 0.003;

// Colours of the skin (0xRRGGBB) that the checks look for.
constexpr uint32_t kFirstLine = 0xE3F2FD;
constexpr uint32_t kThirdLine = 0x90CAF9;
constexpr uint32_t kLastLine = 0xF8BBD0;
constexpr uint32_t kThumb = 0x90A4AE;
constexpr uint32_t kThumbHot = 0x607D8B;
constexpr uint32_t kSelectedRow = 0x1E88E5;
constexpr uint32_t kPageOne = 0xBBDEFB;
constexpr uint32_t kPageTwo = 0xC8E6C9;
constexpr uint32_t kButton = 0x455A64;
constexpr uint32_t kButtonLit = 0xFFA000;
constexpr uint32_t kStrip[] = {0xE53935, 0xFB8C00, 0xFDD835, 0x43A047, 0x00ACC1, 0x1E88E5, 0x5E35B1, 0xD81B60};

bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 3) return false;
  }
  return true;
}

using gallerytest::Centre;
using gallerytest::Places;

class Gallery : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = testsupport::SharedXvfbDisplay();
    if (display_.empty()) GTEST_SKIP() << "no Xvfb";
    places_ = &gallerytest::Layout();
    ASSERT_EQ(places_->rows.size(), 8u);
    shots_ = fs::path(VESK_BINARY_DIR) / "gallery" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(shots_);
    // The pointer starts off the window, so that nothing is hot before a test moves it.
    ASSERT_TRUE(e2e::MoveMouse("root", 0, 0));
    gallery_ = std::make_unique<testsupport::Subprocess>(
        std::vector<std::string>{GALLERY_EXECUTABLE},
        std::vector<std::string>{"DISPLAY=" + display_, "VESK_WINDOW_BACKEND=x11"});
    const std::optional<std::string> window = e2e::FindWindow("VeskGallery", 30000);
    // A program that ended tells its status; one still running is ended (-1).
    ASSERT_TRUE(window.has_value()) << "the gallery's window never showed; its status: " << gallery_->Wait(1000);
    window_ = *window;
    notifications_ = std::make_unique<gallerytest::Notifications>(*gallery_);
    // Input counts once the window shows what it holds.
    ASSERT_TRUE(Settled("shown").has_value()) << "the gallery's window never settled";
  }

  void TearDown() override {
    if (gallery_ == nullptr || window_.empty()) return;
    // The close button ends the program.
    const platform::POINT close = Centre(places_->close);
    EXPECT_TRUE(e2e::Click(window_, close.x, close.y));
    EXPECT_EQ(gallery_->Wait(30000), 0);
  }

  bool Notified(const std::string& line) { return notifications_->Seen(line); }
  std::string Lines() const { return notifications_->Lines(); }

  // The window without the ever-playing animated label.
  e2e::Shot Masked(e2e::Shot shot) const {
    const RECT& r = places_->spinner;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, shot.height); ++y) {
      for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, shot.width); ++x) {
        shot.pixels[static_cast<size_t>(y) * shot.width + x] = 0;
      }
    }
    return shot;
  }

  // Shots until two in a row show the same, animated label aside.
  std::optional<e2e::Shot> Settled(const std::string& name, int timeoutMs = 20000) {
    std::optional<e2e::Shot> last;
    for (int waited = 0; waited <= timeoutMs; waited += 250) {
      std::optional<e2e::Shot> now = e2e::TakeShot(window_, shots_ / (name + ".png"));
      if (now) now = Masked(*now);
      if (now && last && *now == *last) return now;
      last = std::move(now);
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return std::nullopt;
  }

  // Compares the settled window with its reference.
  void ExpectReference(const std::string& name) {
    const std::optional<e2e::Shot> shot = Settled(name);
    ASSERT_TRUE(shot.has_value()) << name << " never settled";
    const fs::path reference = fs::path(VESK_SOURCE_DIR) / "tests" / "fixtures" / "gallery" / (name + ".png");
    const std::optional<e2e::Shot> expected = e2e::Reference(shots_ / (name + ".png"), reference);
    ASSERT_TRUE(expected.has_value()) << reference;
    EXPECT_LE(e2e::Difference(*shot, Masked(*expected)), kTolerance) << name << ": see " << (shots_ / (name + ".png"));
  }

  std::string display_;
  const Places* places_ = nullptr;
  fs::path shots_;
  std::unique_ptr<testsupport::Subprocess> gallery_;
  std::string window_;
  std::unique_ptr<gallerytest::Notifications> notifications_;
};

TEST_F(Gallery, TheWindowShowsItsControlsAndTheLabelPlaysItsStrip) {
  ExpectReference("start");
  // The label's centre shows one strip frame after the other.
  std::set<uint32_t> frames;
  const platform::POINT centre = Centre(places_->spinner);
  for (int i = 0; i < 60 && frames.size() < 4; ++i) {
    const std::optional<e2e::Shot> shot = e2e::TakeShot(window_, shots_ / "spinner.png");
    ASSERT_TRUE(shot.has_value());
    for (uint32_t colour : kStrip) {
      if (Near(shot->At(centre.x, centre.y), colour)) frames.insert(colour);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_GE(frames.size(), 4u) << "the animated label does not move through its strip";
}

// The topmost row between top and bottom at which column x shows the colour, or -1.
int FirstRowOf(const e2e::Shot& shot, int x, int top, int bottom, uint32_t colour) {
  for (int y = top; y < bottom; ++y) {
    if (Near(shot.At(x, y), colour)) return y;
  }
  return -1;
}

// The thumb's top in the bar's middle column, or -1.
int ThumbTop(const e2e::Shot& shot, const RECT& bar) {
  const int x = (bar.left + bar.right) / 2;
  const int normal = FirstRowOf(shot, x, bar.top, bar.bottom, kThumb);
  const int hot = FirstRowOf(shot, x, bar.top, bar.bottom, kThumbHot);
  return normal < 0 ? hot : hot < 0 ? normal : std::min(normal, hot);
}

TEST_F(Gallery, TheWheelAndTheThumbScrollTheContainer) {
  const RECT& box = places_->scroller;
  const RECT& bar = places_->bar;
  ASSERT_GT(bar.right, bar.left);
  // A column of the content beside the texts.
  const int x = bar.left - 20;
  const auto third = [&](const e2e::Shot& shot) { return FirstRowOf(shot, x, box.top, box.bottom, kThirdLine); };

  const std::optional<e2e::Shot> before = Settled("before");
  ASSERT_TRUE(before.has_value());
  EXPECT_TRUE(Near(before->At(x, box.top + 4), kFirstLine));
  const int thirdBefore = third(*before);
  const int thumbBefore = ThumbTop(*before, bar);
  ASSERT_GT(thirdBefore, box.top);
  ASSERT_GE(thumbBefore, bar.top);

  ASSERT_TRUE(e2e::Wheel(window_, x, Centre(box).y, true));
  EXPECT_TRUE(Notified("scroll scroller")) << Lines();
  const std::optional<e2e::Shot> wheeled = Settled("wheel");
  ASSERT_TRUE(wheeled.has_value());
  const int thirdWheeled = third(*wheeled);
  EXPECT_GE(thirdWheeled, box.top) << "the third line went out of sight";
  EXPECT_LT(thirdWheeled, thirdBefore) << "the wheel did not move the content up";
  const int thumbWheeled = ThumbTop(*wheeled, bar);
  EXPECT_GT(thumbWheeled, thumbBefore) << "the thumb did not follow the wheel";

  // The thumb dragged past the bar's end shows the last line at the bottom.
  const platform::POINT thumb{(bar.left + bar.right) / 2, thumbWheeled + 10};
  ASSERT_TRUE(e2e::Drag(window_, thumb.x, thumb.y, thumb.x, bar.bottom + 60));
  const std::optional<e2e::Shot> dragged = Settled("drag");
  ASSERT_TRUE(dragged.has_value());
  EXPECT_TRUE(Near(dragged->At(x, box.bottom - 4), kLastLine)) << "the drag did not reach the end of the content";
  EXPECT_EQ(third(*dragged), -1) << "the third line is still in sight";
  const int thumbLength = places_->thumb.bottom - places_->thumb.top;
  EXPECT_NEAR(ThumbTop(*dragged, bar) + thumbLength, bar.bottom, 2) << "the thumb is not at the bar's end";
}

TEST_F(Gallery, ATabButtonSlidesItsPageIn) {
  const RECT& pages = places_->pages;
  // A point of the page area away from the texts.
  const platform::POINT probe{pages.left + 12, pages.top + 12};
  const std::optional<e2e::Shot> before = Settled("page_one");
  ASSERT_TRUE(before.has_value());
  EXPECT_TRUE(Near(before->At(probe.x, probe.y), kPageOne));

  const platform::POINT tab = Centre(places_->tabTwo);
  ASSERT_TRUE(e2e::Click(window_, tab.x, tab.y));
  EXPECT_TRUE(Notified("tabselect pages 1 0")) << Lines();
  EXPECT_TRUE(Notified("animatiofinish pages 70 0")) << Lines();
  const std::optional<e2e::Shot> after = Settled("page_two_settled");
  ASSERT_TRUE(after.has_value());
  for (platform::POINT p : {probe, platform::POINT{pages.right - 12, pages.bottom - 12}}) {
    EXPECT_TRUE(Near(after->At(p.x, p.y), kPageTwo)) << p.x << "," << p.y;
  }
  ExpectReference("page_two");
}

TEST_F(Gallery, ListRowsAreSelectedByAClickAndByTheDownKey) {
  const std::vector<RECT>& rows = places_->rows;
  // The end of a row, where no column text reaches.
  const auto probe = [](const RECT& row) { return platform::POINT{row.right - 6, (row.top + row.bottom) / 2}; };
  const platform::POINT second = Centre(rows[2]);
  ASSERT_TRUE(e2e::Click(window_, second.x, second.y));
  EXPECT_TRUE(Notified("itemselect files 2 -1")) << Lines();
  std::optional<e2e::Shot> shot = Settled("clicked");
  ASSERT_TRUE(shot.has_value());
  EXPECT_TRUE(Near(shot->At(probe(rows[2]).x, probe(rows[2]).y), kSelectedRow));
  EXPECT_FALSE(Near(shot->At(probe(rows[3]).x, probe(rows[3]).y), kSelectedRow));

  ASSERT_TRUE(e2e::PressKey("Down"));
  EXPECT_TRUE(Notified("itemselect files 3 2")) << Lines();
  shot = Settled("down");
  ASSERT_TRUE(shot.has_value());
  EXPECT_TRUE(Near(shot->At(probe(rows[3]).x, probe(rows[3]).y), kSelectedRow));
  EXPECT_FALSE(Near(shot->At(probe(rows[2]).x, probe(rows[2]).y), kSelectedRow));
}

TEST_F(Gallery, TheAnimatedButtonLightsUpUnderTheMouseAndDimsWhenItLeaves) {
  const RECT& button = places_->hover;
  // The button's left end, where its text does not reach.
  const platform::POINT probe{button.left + 8, (button.top + button.bottom) / 2};
  std::optional<e2e::Shot> shot = Settled("idle");
  ASSERT_TRUE(shot.has_value());
  EXPECT_TRUE(Near(shot->At(probe.x, probe.y), kButton));

  const platform::POINT centre = Centre(button);
  ASSERT_TRUE(e2e::MoveMouse(window_, centre.x, centre.y));
  EXPECT_TRUE(Notified("animatiofinish hover 71 0")) << Lines();
  shot = Settled("entered");
  ASSERT_TRUE(shot.has_value());
  EXPECT_TRUE(Near(shot->At(probe.x, probe.y), kButtonLit)) << "the last frame of the enter strip is not shown";

  ASSERT_TRUE(e2e::MoveMouse("root", 0, 0));
  EXPECT_TRUE(Notified("animatiofinish hover 72 0")) << Lines();
  shot = Settled("left");
  ASSERT_TRUE(shot.has_value());
  EXPECT_TRUE(Near(shot->At(probe.x, probe.y), kButton));
}

}  // namespace
