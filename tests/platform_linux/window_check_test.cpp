// tools/window-check on a real X server (Xvfb): a real click and a real key press arrive as the
// right messages, the picture reaches the screen, and closing the window ends the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/top_level_windows.h"
#include "tests/support/subprocess.h"
#include "tests/support/xvfb_display.h"

namespace {

using testsupport::RunAndCapture;
using testsupport::Subprocess;

// The test program's X server; DISPLAY points at it.
class XServer {
 public:
  const std::string& display() const { return testsupport::SharedXvfbDisplay(); }
  std::string env() const { return "DISPLAY=" + display(); }
};

// Reads lines until one starts with the prefix; the lines read are kept.
bool WaitFor(Subprocess& p, const std::string& prefix, std::vector<std::string>* seen) {
  while (auto line = p.ReadLine(20000)) {
    seen->push_back(*line);
    if (line->rfind(prefix, 0) == 0) return true;
  }
  return false;
}

std::string Find(const std::vector<std::string>& lines, const std::string& prefix) {
  for (const auto& l : lines) {
    if (l.rfind(prefix, 0) == 0) return l;
  }
  return {};
}

// The colour of one screen pixel, from a screenshot taken with ImageMagick.
uint32_t ScreenPixel(const XServer& x, int px, int py, const std::string& shot) {
  const auto [status, out] = RunAndCapture({"import", "-display", x.display(), "-window", "root", "-depth", "8", shot}, {}, 30000);
  if (status != 0) return 0xDEADBEEF;
  std::ifstream in(shot, std::ios::binary);
  std::string magic;
  int w = 0;
  int h = 0;
  int max = 0;
  in >> magic >> w >> h >> max;
  in.get();
  if (magic != "P6" || px >= w || py >= h) return 0xDEADBEEF;
  in.seekg(static_cast<std::streamoff>((py * w + px) * 3), std::ios::cur);
  unsigned char rgb[3] = {};
  in.read(reinterpret_cast<char*>(rgb), 3);
  return (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
}

// The window-check window, found by its class among every program's windows.
platform::TopLevelWindow FindCheckWindow(pid_t pid) {
  for (platform::TopLevelWindow w : platform::EnumTopLevelWindows()) {
    if (platform::GetTopLevelWindowClass(w) == u"VeskWindowCheck" && platform::GetTopLevelWindowProcessId(w) == static_cast<uint32_t>(pid)) {
      return w;
    }
  }
  return 0;
}

TEST(WindowCheck, RealInputArrivesAsWindowsMessagesAndThePictureIsShown) {
  XServer x;
  ASSERT_FALSE(x.display().empty());
  Subprocess check({WINDOW_CHECK}, {x.env()});
  std::vector<std::string> lines;
  ASSERT_TRUE(WaitFor(check, "ready", &lines));
  EXPECT_FALSE(Find(lines, "WM_SETFOCUS").empty());  // shown with activation

  const platform::TopLevelWindow window = FindCheckWindow(check.pid());
  ASSERT_NE(window, 0u);

  // The window sits at 100,100: screen 150,160 is client 50,60 (lParam 0x003C0032).
  ASSERT_EQ(RunAndCapture({"xdotool", "mousemove", "150", "160", "click", "1"}, {x.env()}, 30000).first, 0);
  ASSERT_TRUE(WaitFor(check, "WM_LBUTTONUP", &lines));
  EXPECT_EQ(Find(lines, "WM_LBUTTONDOWN"), "WM_LBUTTONDOWN wParam=0x1 lParam=0x3c0032");
  EXPECT_EQ(Find(lines, "WM_LBUTTONUP"), "WM_LBUTTONUP wParam=0x0 lParam=0x3c0032");

  ASSERT_EQ(RunAndCapture({"xdotool", "key", "a"}, {x.env()}, 30000).first, 0);
  // The character is posted when the key press is translated, so it may come before or after the release.
  for (const char* kind : {"WM_CHAR", "WM_KEYUP"}) {
    if (Find(lines, kind).empty()) {
      ASSERT_TRUE(WaitFor(check, kind, &lines)) << kind;
    }
  }
  const std::string down = Find(lines, "WM_KEYDOWN");
  EXPECT_EQ(down.rfind("WM_KEYDOWN wParam=0x41 ", 0), 0u) << down;
  EXPECT_EQ(Find(lines, "WM_CHAR").rfind("WM_CHAR wParam=0x61 ", 0), 0u);
  const std::string up = Find(lines, "WM_KEYUP");
  EXPECT_NE(up.find("lParam=0xc0"), std::string::npos) << up;  // transition and previous-state bits

  // The bitmap's two bands, and the black desktop beside the window.
  const std::string shot = ::testing::TempDir() + "window-check.ppm";
  EXPECT_EQ(ScreenPixel(x, 110, 110, shot), 0x2060C0u);
  EXPECT_EQ(ScreenPixel(x, 590, 500, shot), 0xF08020u);
  EXPECT_EQ(ScreenPixel(x, 50, 50, shot), 0x000000u);

  ASSERT_TRUE(platform::RequestTopLevelWindowClose(window));
  ASSERT_TRUE(WaitFor(check, "quit", &lines));
  EXPECT_FALSE(Find(lines, "WM_CLOSE").empty());
  EXPECT_FALSE(Find(lines, "WM_DESTROY").empty());
  EXPECT_EQ(check.Wait(20000), 0);
}

}  // namespace
