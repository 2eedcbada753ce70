// The upgrader's main window and its shadow on a private X server, looked at with Xlib: without a
// compositing manager no shadow window is made; with one (the test owns its selection and takes the
// windows' pixels offscreen, as a compositor does) the shadow is a 32-bit override-redirect window
// right below the owner, at the owner's rectangle grown by the border, with the image's pixels,
// following the owner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/linux/extensions.h"
#include "platform/message_queue.h"
#include "platform/module.h"
#include "platform/tick.h"
#include "platform/window.h"
#include "tests/support/ui_app.h"
#include "tests/support/xvfb_display.h"
#include "ui/builder/ui_window.h"

// Last: Xlib's macros (None, Status, Bool) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/shape.h>

namespace {

using norui::CUIShadow;
using platform::HWND;

// The private X server and the X11 backend on it, chosen before the first window call.
bool StartDesktop() {
  static const bool started = [] {
    if (testsupport::SharedXvfbDisplay().empty()) return false;
    setenv("VESK_WINDOW_BACKEND", "x11", 1);
    static testsupport::TestApp app;
    app.Init(platform::ProgramModule());
    return platform::WindowBackendName() == "x11" && testsupport::UseShippedSkin(app.GetResourceManager());
  }();
  return started;
}

// The upgrader's main window markup: 500 × 408 with shadow="true", a border of 11 and its image.
class MainWindow : public norui::CUIWindow {
 public:
  std::u16string_view GetWindowClassName() const override { return u"ShadowX11Test"; }
  std::u16string_view GetSkinFile() const override { return u"IDX_MAINFRAME"; }
  void OnNotify(norui::UINotification& notification) override {
    if (notification.type == u"windowshow") shown = true;
  }
  bool shown = false;
};

void Pump() {
  platform::MSG msg;
  while (platform::PeekMessageW(&msg, true)) {
    platform::TranslateMessage(msg);
    platform::DispatchMessageW(msg);
  }
}

// Generous: the X server and the machine are shared.
bool PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs = 20000) {
  const uint32_t start = platform::GetTickCount();
  while (!done()) {
    if (platform::GetTickCount() - start > timeoutMs) return false;
    platform::WaitMessage(20);
    Pump();
  }
  return true;
}

// The test's own connection to the X server.
class XDesktop {
 public:
  XDesktop() : display_(XOpenDisplay(testsupport::SharedXvfbDisplay().c_str())) {
    if (display_ == nullptr) return;
    root_ = DefaultRootWindow(display_);
    selection_ = XInternAtom(display_, ("_NET_WM_CM_S" + std::to_string(DefaultScreen(display_))).c_str(), False);
  }
  ~XDesktop() {
    if (display_ == nullptr) return;
    StopCompositor();
    XCloseDisplay(display_);
  }
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;

  bool IsOpen() const { return display_ != nullptr; }
  bool HasCompositor() { return XGetSelectionOwner(display_, selection_) != None; }

  // What a compositing manager does when it starts: it owns the screen's selection and has every
  // top-level window drawn offscreen, into pixmaps that keep their alpha.
  bool StartCompositor() {
    selectionOwner_ = XCreateSimpleWindow(display_, root_, 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display_, selection_, selectionOwner_, CurrentTime);
    XCompositeRedirectSubwindows(display_, root_, CompositeRedirectManual);
    XSync(display_, False);
    return XGetSelectionOwner(display_, selection_) == selectionOwner_;
  }
  void StopCompositor() {
    if (selectionOwner_ == 0) return;
    XCompositeUnredirectSubwindows(display_, root_, CompositeRedirectManual);
    XDestroyWindow(display_, selectionOwner_);  // the selection goes with its owner
    selectionOwner_ = 0;
    XSync(display_, False);
  }

  // The root's children, bottom first.
  std::vector<Window> Stacking() {
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> order;
    if (XQueryTree(display_, root_, &rootReturn, &parent, &children, &count)) order.assign(children, children + count);
    if (children != nullptr) XFree(children);
    return order;
  }

  // The first top-level window of the class, or 0.
  Window FindByClass(const std::string& className) {
    for (Window w : Stacking()) {
      XClassHint hint{};
      if (!XGetClassHint(display_, w, &hint)) continue;
      const bool match = hint.res_class != nullptr && className == hint.res_class;
      if (hint.res_name != nullptr) XFree(hint.res_name);
      if (hint.res_class != nullptr) XFree(hint.res_class);
      if (match) return w;
    }
    return 0;
  }

  bool IsMapped(Window w) {
    XWindowAttributes attributes{};
    return w != 0 && XGetWindowAttributes(display_, w, &attributes) && attributes.map_state == IsViewable;
  }

  XWindowAttributes Attributes(Window w) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, w, &attributes);
    return attributes;
  }

  bool DirectlyBelow(Window lower, Window upper) {
    const std::vector<Window> order = Stacking();
    const auto at = std::find(order.begin(), order.end(), upper);
    return at != order.begin() && at != order.end() && *(at - 1) == lower;
  }

  // -1 when the window has no input shape of its own.
  int InputRectangles(Window w) {
    int count = 0;
    int ordering = 0;
    XRectangle* rectangles = XShapeGetRectangles(display_, w, ShapeInput, &count, &ordering);
    if (rectangles != nullptr) XFree(rectangles);
    return count;
  }

  // The window's own 32-bit pixel (premultiplied 0xAARRGGBB), from its offscreen pixmap.
  uint32_t Pixel(Window w, int x, int y) {
    XImage* image = XGetImage(display_, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0xDEADBEEF;
    const auto value = static_cast<uint32_t>(XGetPixel(image, 0, 0));
    XDestroyImage(image);
    return value;
  }

  // A plain window of another program, mapped on top of everything.
  Window MapCover() {
    const Window cover = XCreateSimpleWindow(display_, root_, 0, 0, 200, 200, 0, 0, 0);
    XMapRaised(display_, cover);
    XSync(display_, False);
    return cover;
  }
  void Destroy(Window w) {
    XDestroyWindow(display_, w);
    XSync(display_, False);
  }

 private:
  Display* display_ = nullptr;
  Window root_ = 0;
  Atom selection_ = 0;
  Window selectionOwner_ = 0;
};

class ShadowOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartDesktop());
    ASSERT_TRUE(x_.IsOpen());
  }

  // The main window at 100, 100, shown without activation and painted.
  HWND ShowMainWindow(MainWindow& window) {
    const HWND hwnd = window.Create(nullptr, u"", platform::kWsPopup, 0, 100, 100, 0, 0);
    if (hwnd == nullptr) return nullptr;
    window.ShowWindow(true, false);
    return PumpUntil([&] { return window.shown; }) ? hwnd : nullptr;
  }

  XDesktop x_;
};

TEST_F(ShadowOnX11, WithoutACompositorNoShadowWindowIsMade) {
  ASSERT_FALSE(x_.HasCompositor());
  EXPECT_FALSE(platform::IsCompositionEnabled());
  MainWindow window;
  const HWND hwnd = ShowMainWindow(window);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(window.GetPaintManager().GetShadow().GetShadowWindow(), nullptr);
  EXPECT_FALSE(CUIShadow::HasShadow(hwnd));
  Window owner = 0;
  ASSERT_TRUE(PumpUntil([&] { return x_.IsMapped(owner = x_.FindByClass("ShadowX11Test")); }));
  EXPECT_EQ(x_.FindByClass("UIShadow"), 0u);
  const XWindowAttributes attributes = x_.Attributes(owner);
  EXPECT_EQ(attributes.x, 100);
  EXPECT_EQ(attributes.width, 500);
}

TEST_F(ShadowOnX11, WithACompositorTheShadowIsAnArgbOverrideRedirectWindowRightBelowTheOwner) {
  ASSERT_TRUE(x_.StartCompositor());
  EXPECT_TRUE(platform::IsCompositionEnabled());
  MainWindow window;
  const HWND hwnd = ShowMainWindow(window);
  ASSERT_NE(hwnd, nullptr);
  norui::CUIPaintManager& pm = window.GetPaintManager();
  ASSERT_NE(pm.GetShadow().GetShadowWindow(), nullptr);

  Window owner = 0;
  Window shadow = 0;
  ASSERT_TRUE(PumpUntil([&] {
    owner = x_.FindByClass("ShadowX11Test");
    shadow = x_.FindByClass("UIShadow");
    return x_.IsMapped(owner) && x_.IsMapped(shadow);
  }));
  const XWindowAttributes own = x_.Attributes(owner);
  EXPECT_FALSE(own.override_redirect);
  EXPECT_EQ(own.x, 100);
  EXPECT_EQ(own.y, 100);
  const XWindowAttributes attributes = x_.Attributes(shadow);
  EXPECT_TRUE(attributes.override_redirect);
  EXPECT_EQ(attributes.depth, 32);
  EXPECT_EQ(attributes.x, 89);
  EXPECT_EQ(attributes.y, 89);
  EXPECT_EQ(attributes.width, 522);
  EXPECT_EQ(attributes.height, 430);
  EXPECT_TRUE(x_.DirectlyBelow(shadow, owner));

  // The image's pixels, its corner unscaled: alpha only, the colour is black.
  EXPECT_EQ(x_.Pixel(shadow, 0, 0), 0u);
  EXPECT_EQ(x_.Pixel(shadow, 10, 10), 62u << 24);
  EXPECT_EQ(x_.Pixel(shadow, 511, 419), 62u << 24);
  EXPECT_EQ(x_.Pixel(shadow, 261, 215), 71u << 24);

  // The main window's markup leaves the mouse to the shadow; shadowtrans lets it through.
  EXPECT_NE(x_.InputRectangles(shadow), 0);
  pm.SetShadowTransparent(true);
  EXPECT_TRUE(PumpUntil([&] { return x_.InputRectangles(shadow) == 0; }));
  pm.SetShadowTransparent(false);
  EXPECT_TRUE(PumpUntil([&] { return x_.InputRectangles(shadow) != 0; }));

  // It follows a move.
  platform::SetWindowPos(hwnd, nullptr, 200, 150, 0, 0, platform::kSwpNoSize | platform::kSwpNoZOrder);
  EXPECT_TRUE(PumpUntil([&] {
    const XWindowAttributes moved = x_.Attributes(shadow);
    return moved.x == 189 && moved.y == 139;
  }));
  EXPECT_TRUE(x_.DirectlyBelow(shadow, owner));

  // Another program's window on top; raising the owner brings the shadow along below it.
  const Window cover = x_.MapCover();
  ASSERT_EQ(x_.Stacking().back(), cover);
  platform::BringWindowToTop(hwnd);
  EXPECT_TRUE(PumpUntil([&] { return x_.Stacking().back() == owner && x_.DirectlyBelow(shadow, owner); }));
  x_.Destroy(cover);

  // The owner's end takes the shadow with it.
  platform::DestroyWindow(hwnd);
  EXPECT_TRUE(PumpUntil([&] { return x_.FindByClass("UIShadow") == 0; }));
}

}  // namespace
