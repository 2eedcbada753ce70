// vesk-gallery.exe in its window on the system's desktop: the window of its skin shows, and mouse and
// keyboard messages that the system delivers to it select its second page, a row of its list and
// scroll its container, as the notification lines of its standard output tell; its close button
// ends it with success.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/geometry.h"
#include "platform/top_level_windows.h"
#include "tests/gallery/gallery_places.h"
#include "tests/support/subprocess.h"

namespace {

using gallerytest::Centre;

// The gallery's own window: its class, in its process.
::HWND FindGalleryWindow(uint32_t processId, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    for (const platform::TopLevelWindow window : platform::EnumTopLevelWindows()) {
      if (platform::GetTopLevelWindowClass(window) == u"VeskGallery" &&
          platform::GetTopLevelWindowProcessId(window) == processId) {
        return reinterpret_cast<::HWND>(static_cast<uintptr_t>(window));
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < end);
  return nullptr;
}

LPARAM ClientPoint(platform::POINT p) { return MAKELPARAM(p.x, p.y); }

std::string Text(const platform::RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

class GalleryWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    places_ = &gallerytest::Layout();
    ASSERT_EQ(places_->rows.size(), 8u);
    gallery_ = std::make_unique<testsupport::Subprocess>(std::vector<std::string>{GALLERY_EXECUTABLE});
    ASSERT_GT(gallery_->pid(), 0) << "vesk-gallery.exe did not start";
    window_ = FindGalleryWindow(static_cast<uint32_t>(gallery_->pid()), 30000);
    ASSERT_NE(window_, nullptr) << "the gallery's window never showed; its status: " << gallery_->Wait(1000);
    notifications_ = std::make_unique<gallerytest::Notifications>(*gallery_);
    // The controls have their places once the window showed its first paint, which lays them out;
    // input posted before would come ahead of that paint and hit nothing.
    ASSERT_TRUE(notifications_->Seen("windowshow root")) << notifications_->Lines();
  }

  void TearDown() override {
    if (window_ == nullptr) return;
    // The close button ends the program.
    Click(Centre(places_->close));
    EXPECT_EQ(gallery_->Wait(30000), 0);
  }

  // A left click at a point of the window's client area, as the system posts it.
  void Click(platform::POINT p) {
    ASSERT_TRUE(::PostMessageW(window_, WM_MOUSEMOVE, 0, ClientPoint(p)));
    ASSERT_TRUE(::PostMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(p)));
    ASSERT_TRUE(::PostMessageW(window_, WM_LBUTTONUP, 0, ClientPoint(p)));
  }

  const gallerytest::Places* places_ = nullptr;
  std::unique_ptr<testsupport::Subprocess> gallery_;
  ::HWND window_ = nullptr;
  std::unique_ptr<gallerytest::Notifications> notifications_;
};

TEST_F(GalleryWindow, ShowsAtTheSizeOfItsSkin) {
  EXPECT_TRUE(::IsWindowVisible(window_));
  EXPECT_FALSE(::IsIconic(window_));
  ::RECT client{};
  ASSERT_TRUE(::GetClientRect(window_, &client));
  EXPECT_EQ(client.right - client.left, places_->window.cx);
  EXPECT_EQ(client.bottom - client.top, places_->window.cy);
  EXPECT_GT(places_->window.cx, 0);
  wchar_t title[64] = {};
  ASSERT_GT(::GetWindowTextW(window_, title, 64), 0);
  EXPECT_STREQ(title, L"norui gallery");
}

TEST_F(GalleryWindow, ATabButtonSwitchesToItsPage) {
  Click(Centre(places_->tabTwo));
  EXPECT_TRUE(notifications_->Seen("tabselect pages 1 0")) << notifications_->Lines();
  EXPECT_TRUE(notifications_->Seen("animatiofinish pages 70 0")) << notifications_->Lines();
}

TEST_F(GalleryWindow, ListRowsAreSelectedByAClickAndByTheDownKey) {
  Click(Centre(places_->rows[2]));
  EXPECT_TRUE(notifications_->Seen("itemselect files 2 -1")) << "row 2 at " << Text(places_->rows[2]) << "\n"
                                                             << notifications_->Lines();
  ASSERT_TRUE(::PostMessageW(window_, WM_KEYDOWN, VK_DOWN, 1));
  ASSERT_TRUE(::PostMessageW(window_, WM_KEYUP, VK_DOWN, static_cast<LPARAM>(0xC0000001u)));
  EXPECT_TRUE(notifications_->Seen("itemselect files 3 2")) << notifications_->Lines();
}

TEST_F(GalleryWindow, TheWheelScrollsTheContainer) {
  // The wheel's point is on the screen.
  ::POINT p{Centre(places_->scroller).x, Centre(places_->scroller).y};
  ASSERT_TRUE(::ClientToScreen(window_, &p));
  ASSERT_TRUE(::PostMessageW(window_, WM_MOUSEMOVE, 0, ClientPoint(Centre(places_->scroller))));
  ASSERT_TRUE(::PostMessageW(window_, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(p.x, p.y)));
  EXPECT_TRUE(notifications_->Seen("scroll scroller")) << "the container at " << Text(places_->scroller) << "\n"
                                                       << notifications_->Lines();
}

}  // namespace
