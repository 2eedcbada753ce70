// The window shadow: a layered window right below its owner, drawn from the skin's nine-grid image
// once the owner has painted, following the owner's moves, sizes, stacking, activation and state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/linux/window_system/headless/offscreen.h"
#include "platform/message_queue.h"
#include "tests/ui_window/window_harness.h"
#include "ui/core/shadow.h"

namespace {

using namespace norui;
using platform::HWND;
using platform::RECT;
using wintest::MarkupWindow;
using wintest::Pump;
using wintest::Text;

namespace offscreen = platform::offscreen;

// The main window's shadow settings, around a window of the main window's size.
#define SHADOW_ATTRIBUTES \
  u"shadow=\"true\" shadowborder=\"11,11,11,11\" shadowimage=\"res='IDB_MAINFRAME_AERO' corner='11,11,11,11'\""
// The caption's 408 equals the window's height. The drag test relies on this: it presses at 250,
// 200, in the middle of the body, and expects the window to move.
constexpr char16_t kShadowed[] =
    u"<Window size=\"500,408\" caption=\"0,408,0,0\" " SHADOW_ATTRIBUTES u"><VerticalLayout bkcolor=\"#ffffffff\" /></Window>";

// The shadow image's alpha on the diagonal of its top-left corner (it is black, symmetric, and
// 34 × 34 with corners of 11).
constexpr int kCornerAlpha[] = {0, 0, 0, 0, 1, 5, 11, 19, 30, 45, 62};
// Its left edge at mid height, column by column, and its middle.
constexpr int kEdgeAlpha[] = {0, 1, 3, 6, 10, 16, 22, 31, 40, 52, 64};
// The opacity and activation tests scale this value by 128 / 255: 71 * 128 / 255 is 35 in whole
// numbers.
constexpr int kMiddleAlpha = 71;

// Null when the paint manager has no shadow window, as on a desktop without composition. The
// handle stays the shadow's own, so a test that keeps it across SetShadow(false) holds a dead one.
HWND ShadowOf(MarkupWindow& window) { return window.GetPaintManager().GetShadow().GetShadowWindow(); }

RECT RectOf(HWND hwnd) {
  RECT rect;
  platform::GetWindowRect(hwnd, &rect);
  return rect;
}

// The coordinates are the shadow window's own, so 0, 0 lies 11 pixels left of and above the owner.
// The alpha is the top byte of the pixel: 0x47000000 gives 71.
int AlphaAt(HWND shadow, int x, int y) { return static_cast<int>(offscreen::PresentedPixel(shadow, x, y) >> 24); }

// The tests take this count before a step and compare it afterwards, which tells a shadow that was
// drawn again from one that was only moved, hidden or shown.
int Presents(HWND hwnd) { return offscreen::PresentedFrame(hwnd).presentCount; }

// Shadow windows owned by the window.
int ShadowsOf(HWND owner) {
  // Both the class and the owner have to match, so the shadows of other windows alive in the same
  // test do not count.
  int count = 0;
  for (HWND hwnd : platform::EnumWindows()) {
    count += platform::GetClassNameW(hwnd) == kShadowClassName && platform::GetOwner(hwnd) == owner ? 1 : 0;
  }
  return count;
}

// True when the shadow is the next window below the owner in the stacking order.
bool DirectlyBelow(HWND shadow, HWND owner) {
  const std::vector<HWND> order = platform::EnumWindows();
  const auto at = std::find(order.begin(), order.end(), owner);
  // EnumWindows lists the topmost window first, so the next entry is the one right below. The
  // check of at + 1 keeps an owner at the very bottom from reading past the end, and an owner that
  // is not listed gives false.
  return at != order.end() && at + 1 != order.end() && *(at + 1) == shadow;
}

// The window at 100, 100, hidden.
HWND CreateAt100(MarkupWindow& window) {
  const HWND hwnd = window.CreateHidden();
  // The flags make the call ignore the null insert-after window and the zero size, so only the
  // position changes and the window keeps the size from its markup.
  platform::SetWindowPos(hwnd, nullptr, 100, 100, 0, 0, platform::kSwpNoSize | platform::kSwpNoZOrder | platform::kSwpNoActivate);
  return hwnd;
}

// The offscreen desktop without composition for one test.
struct CompositionOff {
  // The switch belongs to the whole offscreen desktop, not to one window. Turning it back on in
  // the destructor also covers a failed ASSERT, which returns from the test early and would
  // otherwise leave composition off for the tests that follow.
  CompositionOff() { offscreen::SetCompositionEnabled(false); }
  ~CompositionOff() { offscreen::SetCompositionEnabled(true); }
};

TEST(WindowShadow, TheApplicationRegistersTheShadowClass) {
  // The application has to exist before the class is looked up, since making it is what registers
  // the class.
  wintest::App();
  platform::WNDCLASSEXW cls;
  ASSERT_TRUE(platform::GetClassInfoExW(kShadowClassName, &cls));
  EXPECT_EQ(cls.style, platform::kCsHRedraw | platform::kCsVRedraw);
  EXPECT_EQ(cls.hCursor, platform::LoadCursorW(platform::kIdcArrow));
  EXPECT_TRUE(CUIShadow::RegisterShadowClass());  // a second registration finds it there
}

// Checks the link between shadow and owner first, then the wait for the first paint, then the
// place and the pixels. The later tests build on the same numbers: an owner of 500 × 408 at 100,
// 100 with a border of 11 on each side.
TEST(WindowShadow, TheMainWindowsShadowSurroundsItOnceItHasPainted) {
  MarkupWindow window(u"IDX_MAINFRAME");
  const HWND hwnd = CreateAt100(window);
  ASSERT_NE(hwnd, nullptr);
  const HWND shadow = ShadowOf(window);
  ASSERT_NE(shadow, nullptr);
  EXPECT_TRUE(CUIShadow::HasShadow(hwnd));
  EXPECT_EQ(platform::GetClassNameW(shadow), kShadowClassName);
  EXPECT_EQ(platform::GetOwner(shadow), hwnd);
  // Compared as a whole and not bit by bit, which works here because the shadow is still hidden
  // and carries no visible bit.
  EXPECT_EQ(platform::GetWindowLongPtrW(shadow, platform::kGwlStyle), platform::kWsPopup);
  EXPECT_EQ(platform::GetWindowLongPtrW(shadow, platform::kGwlExStyle), platform::kWsExLayered);
  EXPECT_EQ(Text(window.GetPaintManager().GetShadow().GetShadowBorder()), "11,11,11,11");

  // Shown but not painted yet: no shadow.
  window.ShowWindow(true, false);
  EXPECT_TRUE(platform::IsWindowVisible(hwnd));
  EXPECT_FALSE(platform::IsWindowVisible(shadow));
  // ShowWindow leaves the paint in the queue. Pumping delivers it, and only then may the shadow
  // appear.
  Pump();
  ASSERT_EQ(window.Count(u"windowshow"), 1);
  ASSERT_TRUE(platform::IsWindowVisible(shadow));
  EXPECT_TRUE(offscreen::IsShown(shadow));
  // The owner covers 100, 100 to 600, 508. Eleven pixels more on each side give 89, 89 to 611,
  // 519, which is 522 × 430.
  EXPECT_EQ(Text(RectOf(shadow)), "89,89,611,519");
  EXPECT_TRUE(DirectlyBelow(shadow, hwnd));
  const offscreen::Frame frame = offscreen::PresentedFrame(shadow);
  ASSERT_EQ(frame.width, 522);
  ASSERT_EQ(frame.height, 430);
  EXPECT_TRUE(frame.perPixelAlpha);

  // The corners come unscaled from the image, in each of the four corners; the edges and the
  // middle stretch.
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE("corner pixel " + std::to_string(i));
    // The image is black, so the colour bytes are zero and the whole pixel is its alpha moved to
    // the top byte: for i = 10, 62 gives 0x3E000000.
    const uint32_t pixel = static_cast<uint32_t>(kCornerAlpha[i]) << 24;
    EXPECT_EQ(offscreen::PresentedPixel(shadow, i, i), pixel);
    // 521 and 429 are the last column and row of the 522 × 430 frame, so subtracting i mirrors the
    // same diagonal into the other corners.
    EXPECT_EQ(offscreen::PresentedPixel(shadow, 521 - i, i), pixel);
    EXPECT_EQ(offscreen::PresentedPixel(shadow, i, 429 - i), pixel);
    EXPECT_EQ(offscreen::PresentedPixel(shadow, 521 - i, 429 - i), pixel);
    // Row 215 and column 261 are half of 430 and 522, far from the corners. The left edge is read
    // from the outside inwards, and so is the bottom edge on the next line; the symmetric image
    // lets both use one table.
    EXPECT_EQ(AlphaAt(shadow, i, 215), kEdgeAlpha[i]);
    EXPECT_EQ(AlphaAt(shadow, 261, 429 - i), kEdgeAlpha[i]);
  }
  EXPECT_EQ(offscreen::PresentedPixel(shadow, 261, 215), static_cast<uint32_t>(kMiddleAlpha) << 24);
}

TEST(WindowShadow, ItFollowsMovesAndResizes) {
  MarkupWindow window(kShadowed);
  const HWND hwnd = CreateAt100(window);
  window.ShowAndPaint();
  const HWND shadow = ShadowOf(window);
  ASSERT_TRUE(platform::IsWindowVisible(shadow));

  // Each case starts from the rectangle the one before it left. The first two keep 500 × 408 and
  // only move, the next two change the size at a fixed top-left corner, and the last changes both.
  struct Case {
    const char* what;
    RECT owner;
  } cases[] = {
      {"moved", {200, 150, 700, 558}},
      {"moved by the user", {300, 200, 800, 608}},
      {"grown", {300, 200, 900, 700}},
      {"shrunk", {300, 200, 700, 500}},
      {"moved and grown", {50, 60, 650, 560}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The label also picks the route: this case goes through the desktop's user move, the others
    // through SetWindowPos, and the shadow has to follow both.
    if (std::string(c.what) == "moved by the user") {
      offscreen::MoveByUser(hwnd, c.owner);
    } else {
      platform::SetWindowPos(hwnd, nullptr, c.owner.left, c.owner.top, c.owner.right - c.owner.left,
                             c.owner.bottom - c.owner.top, platform::kSwpNoZOrder | platform::kSwpNoActivate);
    }
    // At once, before the owner paints again.
    const RECT expected{c.owner.left - 11, c.owner.top - 11, c.owner.right + 11, c.owner.bottom + 11};
    // Nothing has been pumped yet, so the shadow must have moved within the call itself. For the
    // shrunk case, 300, 200 to 700, 500 becomes 289, 189 to 711, 511.
    EXPECT_EQ(Text(RectOf(shadow)), Text(expected));
    EXPECT_EQ(offscreen::PresentedFrame(shadow).width, expected.right - expected.left);
    EXPECT_EQ(offscreen::PresentedFrame(shadow).height, expected.bottom - expected.top);
    EXPECT_TRUE(DirectlyBelow(shadow, hwnd));
    // A smaller size is only drawn again at the owner's next paint, so the pixels are read after
    // pumping while position and frame size are checked before it.
    Pump();
    EXPECT_EQ(AlphaAt(shadow, 10, 10), kCornerAlpha[10]);
    // This is pixel 10 of the diagonal mirrored into the bottom-right corner: with a width of 422,
    // x is 411, ten in from the last column 421.
    EXPECT_EQ(AlphaAt(shadow, expected.right - expected.left - 11, expected.bottom - expected.top - 11), kCornerAlpha[10]);
  }
}

TEST(WindowShadow, AGrowingSizeRedrawsAtOnceAndAShrinkingOneAtTheNextPaint) {
  MarkupWindow window(kShadowed);
  const HWND hwnd = CreateAt100(window);
  window.ShowAndPaint();
  const HWND shadow = ShadowOf(window);
  CUIShadow& state = window.GetPaintManager().GetShadow();
  int presents = Presents(shadow);
  ASSERT_GT(presents, 0);

  // The message is sent by hand, with the width in the low word and the height in the high word,
  // so the change in the count comes from this one size. 520 is wider than the 500 before it, and
  // the shadow is drawn within the call.
  platform::SendMessageW(hwnd, platform::kWmSize, platform::kSizeRestored, platform::MakeLong(520, 408));
  EXPECT_EQ(Presents(shadow), presents + 1);
  EXPECT_FALSE(state.IsUpdatePending());
  presents = Presents(shadow);

  // 400 × 300 is smaller than the 520 × 408 just reported. The shadow only notes that an update is
  // due, and the owner's paint below draws it once and clears the note.
  platform::SendMessageW(hwnd, platform::kWmSize, platform::kSizeRestored, platform::MakeLong(400, 300));
  EXPECT_EQ(Presents(shadow), presents);
  EXPECT_TRUE(state.IsUpdatePending());
  platform::InvalidateRect(hwnd, nullptr, false);
  Pump();
  EXPECT_EQ(Presents(shadow), presents + 1);
  EXPECT_FALSE(state.IsUpdatePending());
}

// Both commands run on the same window. The restore at the end of each pass brings back the normal
// rectangle that the next pass starts from.
TEST(WindowShadow, MaximisingOrMinimisingHidesItAndRestoringShowsAndRedrawsIt) {
  MarkupWindow window(kShadowed);
  const HWND hwnd = CreateAt100(window);
  window.ShowAndPaint();
  const HWND shadow = ShadowOf(window);
  for (const int command : {platform::kSwMaximize, platform::kSwMinimize}) {
    SCOPED_TRACE(command);
    platform::ShowWindow(hwnd, command);
    Pump();
    EXPECT_FALSE(platform::IsWindowVisible(shadow));
    EXPECT_FALSE(window.GetPaintManager().GetShadow().IsShadowShown());
    // Taken while the shadow is hidden, so a higher count afterwards proves that restoring drew it
    // again and did not merely show the old frame.
    const int presents = Presents(shadow);
    platform::ShowWindow(hwnd, platform::kSwRestore);
    Pump();
    EXPECT_TRUE(platform::IsWindowVisible(shadow));
    EXPECT_GT(Presents(shadow), presents);
    EXPECT_EQ(Text(RectOf(shadow)), "89,89,611,519");
    EXPECT_EQ(offscreen::PresentedFrame(shadow).width, 522);
    EXPECT_EQ(AlphaAt(shadow, 261, 215), kMiddleAlpha);
    EXPECT_TRUE(DirectlyBelow(shadow, hwnd));
  }
}

TEST(WindowShadow, HidingTheOwnerHidesItAndShowingItAgainBringsItBack) {
  MarkupWindow window(kShadowed);
  const HWND hwnd = CreateAt100(window);
  window.ShowAndPaint();
  const HWND shadow = ShadowOf(window);
  window.ShowWindow(false);
  EXPECT_FALSE(platform::IsWindowVisible(shadow));
  // Resized while hidden: showing draws the new size.
  platform::SetWindowPos(hwnd, nullptr, 0, 0, 300, 200, platform::kSwpNoMove | platform::kSwpNoZOrder | platform::kSwpNoActivate);
  window.ShowAndPaint();
  EXPECT_TRUE(platform::IsWindowVisible(shadow));
  // The position stayed at 100, 100 and the size became 300 × 200, so the far corner is 100 + 300
  // + 11 by 100 + 200 + 11, and the frame is 322 wide.
  EXPECT_EQ(Text(RectOf(shadow)), "89,89,411,311");
  EXPECT_EQ(offscreen::PresentedFrame(shadow).width, 322);
  EXPECT_TRUE(DirectlyBelow(shadow, hwnd));
}

TEST(WindowShadow, AnEmptyImageGivesAFullyTransparentShadow) {
  MarkupWindow window(u"<Window size=\"500,408\" shadow=\"true\" shadowborder=\"11,11,11,11\"><VerticalLayout /></Window>");
  CreateAt100(window);
  window.ShowAndPaint();
  const HWND shadow = ShadowOf(window);
  ASSERT_TRUE(platform::IsWindowVisible(shadow));
  const offscreen::Frame frame = offscreen::PresentedFrame(shadow);
  // A frame must really have been presented. Without this and the size checks, the test of the
  // pixels below would also pass on a frame that holds none.
  EXPECT_GT(frame.presentCount, 0);
  ASSERT_EQ(frame.width, 522);
  ASSERT_EQ(frame.height, 430);
  EXPECT_TRUE(std::all_of(frame.pixels.begin(), frame.pixels.end(), [](uint32_t p) { return p == 0; }));
}

TEST(WindowShadow, AttachingTwiceMakesOneShadowWindow) {
  MarkupWindow window(kShadowed);
  const HWND hwnd = CreateAt100(window);
  const HWND shadow = ShadowOf(window);
  // Enabling a shadow that is already on keeps the existing window; the handle must not change.
  window.GetPaintManager().SetShadow(true);
  EXPECT_EQ(ShadowOf(window), shadow);
  CUIShadow other;
  // A second shadow object finds the owner already taken and attaches nothing, so it holds no
  // window and its destructor has none to remove.
  other.AttachShadow(hwnd, &window.GetPaintManager());
  EXPECT_EQ(other.GetShadowWindow(), nullptr);
  EXPECT_EQ(ShadowsOf(hwnd), 1);
  // Off and on again: the old one goes, a new one comes.
  window.GetPaintManager().SetShadow(false);
  EXPECT_FALSE(platform::IsWindow(shadow));
  EXPECT_FALSE(CUIShadow::HasShadow(hwnd));
  EXPECT_FALSE(window.GetPaintManager().GetShadow().IsShadowEnabled());
  window.GetPaintManager().SetShadow(true);
  EXPECT_NE(ShadowOf(window), nullptr);
  EXPECT_EQ(ShadowsOf(hwnd), 1);
}

// An owner without a library window around it: its procedure records what it sees.
std::vector<platform::UINT> g_ownerSeen;
// Zero stands for "not destroyed yet", since no procedure has that address. The test resets it
// right before it destroys the owner.
intptr_t g_procAtDestroy = 0;
// Records each message that gets through the shadow's subclass. At the destroy message it also
// reads which procedure the window has at that moment, which shows whether the subclass was
// already removed.
platform::LRESULT OwnerProc(HWND hwnd, platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) {
  g_ownerSeen.push_back(msg);
  if (msg == platform::kWmDestroy) g_procAtDestroy = platform::GetWindowLongPtrW(hwnd, platform::kGwlpWndProc);
  return platform::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Covers the three ways a shadow can end: an explicit detach, the destruction of the shadow
// object, and the destruction of the owner. Each must restore the owner's procedure and destroy
// the shadow window.
TEST(WindowShadow, TheOwnersEndTakesTheShadowAndTheSubclassAway) {
  wintest::App();
  platform::WNDCLASSEXW cls;
  cls.lpfnWndProc = OwnerProc;
  cls.lpszClassName = u"ShadowOwnerTest";
  platform::RegisterClassExW(cls);
  const HWND owner = platform::CreateWindowExW(0, u"ShadowOwnerTest", u"", platform::kWsPopup, 100, 100, 200, 100, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  const intptr_t ownProc = reinterpret_cast<intptr_t>(&OwnerProc);

  CUIShadow shadow;
  // Attaching works without a paint manager, so the subclass can be tested on a plain window.
  shadow.AttachShadow(owner, nullptr);
  HWND window = shadow.GetShadowWindow();
  ASSERT_NE(window, nullptr);
  // Attaching puts the shadow's procedure in front of the owner's. That is how it sees the moves,
  // sizes and activation it follows.
  EXPECT_NE(platform::GetWindowLongPtrW(owner, platform::kGwlpWndProc), ownProc);
  g_ownerSeen.clear();
  platform::SendMessageW(owner, platform::kWmUser + 5, 0, 0);
  // The list was cleared just before, so equality means that the message arrived once and brought
  // no other with it.
  EXPECT_EQ(g_ownerSeen, std::vector<platform::UINT>{platform::kWmUser + 5});  // passed on
  shadow.DetachShadow();
  EXPECT_EQ(platform::GetWindowLongPtrW(owner, platform::kGwlpWndProc), ownProc);
  EXPECT_FALSE(platform::IsWindow(window));
  EXPECT_FALSE(CUIShadow::HasShadow(owner));

  // A shadow object that goes first lets its owner go.
  {
    CUIShadow passing;
    passing.AttachShadow(owner, nullptr);
    window = passing.GetShadowWindow();
    ASSERT_NE(window, nullptr);
  }
  EXPECT_EQ(platform::GetWindowLongPtrW(owner, platform::kGwlpWndProc), ownProc);
  EXPECT_FALSE(platform::IsWindow(window));
  EXPECT_FALSE(CUIShadow::HasShadow(owner));

  // The object detached above is used again, so a detach has to leave it ready for another owner.
  shadow.AttachShadow(owner, nullptr);
  window = shadow.GetShadowWindow();
  ASSERT_NE(window, nullptr);
  g_procAtDestroy = 0;
  platform::DestroyWindow(owner);
  // The owner's own procedure was back before it saw its end.
  EXPECT_EQ(g_procAtDestroy, ownProc);
  EXPECT_FALSE(platform::IsWindow(window));
  EXPECT_FALSE(CUIShadow::HasShadow(owner));
  // The object outlives its window here and must forget the handle, or its destructor would act on
  // a window that is gone.
  EXPECT_EQ(shadow.GetShadowWindow(), nullptr);
}

TEST(WindowShadow, RaisingOrActivatingTheOwnerPutsTheShadowBackBelowIt) {
  MarkupWindow window(kShadowed);
  MarkupWindow other(u"<Window size=\"50,50\"><VerticalLayout /></Window>");
  const HWND hwnd = CreateAt100(window);
  window.ShowAndPaint();
  const HWND shadow = ShadowOf(window);
  const HWND otherHwnd = other.CreateHidden();
  other.ShowAndPaint();
  // Puts the other window on top, so that raising the owner below really changes the order.
  platform::SetWindowPos(otherHwnd, platform::kHwndTop, 0, 0, 0, 0, platform::kSwpNoMove | platform::kSwpNoSize);
  ASSERT_EQ(platform::EnumWindows().front(), otherHwnd);

  platform::BringWindowToTop(hwnd);
  EXPECT_TRUE(DirectlyBelow(shadow, hwnd));
  EXPECT_EQ(platform::EnumWindows().front(), hwnd);

  // Moves the shadow above its owner on purpose. The ASSERT confirms that the order is broken, so
  // the check after the activation cannot pass by itself.
  platform::SetWindowPos(shadow, platform::kHwndTop, 0, 0, 0, 0,
                         platform::kSwpNoMove | platform::kSwpNoSize | platform::kSwpNoActivate);
  ASSERT_FALSE(DirectlyBelow(shadow, hwnd));
  offscreen::SetFocused(hwnd, true);
  Pump();
  EXPECT_TRUE(DirectlyBelow(shadow, hwnd));
}

TEST(WindowShadow, TheActiveImageShowsWhileTheOwnerIsActive) {
  MarkupWindow window(u"<Window size=\"500,408\" " SHADOW_ATTRIBUTES
                      u" shadowactivateimage=\"res='IDB_MAINFRAME_AERO' corner='11,11,11,11' fade='128'\">"
                      u"<VerticalLayout /></Window>");
  const HWND hwnd = CreateAt100(window);
  window.ShowAndPaint();
  const HWND shadow = ShadowOf(window);
  ASSERT_EQ(AlphaAt(shadow, 261, 215), kMiddleAlpha);
  platform::SendMessageW(hwnd, platform::kWmNcActivate, 1, 0);
  // The fade of 128 scales 71 to 35.6. The expected value is cut to 35, and the tolerance of 1
  // accepts a result rounded either way. Nothing is pumped, so the image changes within the
  // message.
  EXPECT_NEAR(AlphaAt(shadow, 261, 215), kMiddleAlpha * 128 / 255, 1);
  platform::SendMessageW(hwnd, platform::kWmNcActivate, 0, 0);
  EXPECT_EQ(AlphaAt(shadow, 261, 215), kMiddleAlpha);
}

TEST(WindowShadow, TheWindowsOpacityScalesTheShadow) {
  MarkupWindow window(u"<Window size=\"500,408\" alpha=\"128\" " SHADOW_ATTRIBUTES u"><VerticalLayout /></Window>");
  CreateAt100(window);
  window.ShowAndPaint();
  const HWND shadow = ShadowOf(window);
  EXPECT_EQ(window.GetPaintManager().GetShadow().GetShadowAlpha(), 128);
  EXPECT_EQ(AlphaAt(shadow, 261, 215), kMiddleAlpha * 128 / 255);
  // 300 lies outside the range of a byte and is limited to 255, which brings the full middle alpha
  // back without waiting for a paint.
  window.GetPaintManager().SetTransparent(300);
  EXPECT_EQ(window.GetPaintManager().GetShadow().GetShadowAlpha(), 255);
  EXPECT_EQ(AlphaAt(shadow, 261, 215), kMiddleAlpha);
}

TEST(WindowShadow, ShadowTransLetsTheMouseThroughTheShadow) {
  MarkupWindow plain(kShadowed);
  plain.CreateHidden();
  // The setting and the window's style are separate: the getter already says true while the window
  // still takes the mouse. Only the attribute or a call to SetShadowTransparent brings the two
  // together.
  EXPECT_TRUE(plain.GetPaintManager().GetShadow().IsShadowTransparent());  // the default, not yet applied
  EXPECT_FALSE(offscreen::IsInputTransparent(ShadowOf(plain)));

  MarkupWindow through(u"<Window size=\"500,408\" " SHADOW_ATTRIBUTES u" shadowtrans=\"true\"><VerticalLayout /></Window>");
  through.CreateHidden();
  const HWND shadow = ShadowOf(through);
  // Only the one bit is tested, because the shadow window carries other extended styles, such as
  // the layered one, that have to stay.
  EXPECT_NE(platform::GetWindowLongPtrW(shadow, platform::kGwlExStyle) & platform::kWsExTransparent, 0);
  EXPECT_TRUE(offscreen::IsInputTransparent(shadow));
  through.GetPaintManager().SetShadowTransparent(false);
  EXPECT_EQ(platform::GetWindowLongPtrW(shadow, platform::kGwlExStyle) & platform::kWsExTransparent, 0);
  EXPECT_FALSE(offscreen::IsInputTransparent(shadow));
}

TEST(WindowShadow, TheShadowWindowIgnoresCloseWhileItsOwnerLives) {
  MarkupWindow window(kShadowed);
  CreateAt100(window);
  const HWND shadow = ShadowOf(window);
  platform::SendMessageW(shadow, platform::kWmClose, 0, 0);
  EXPECT_TRUE(platform::IsWindow(shadow));
}

TEST(WindowShadow, AfterADragTheShadowIsDrawnWhereTheOwnerIs) {
  MarkupWindow window(kShadowed);
  const HWND hwnd = CreateAt100(window);
  window.ShowAndPaint();
  const HWND shadow = ShadowOf(window);
  offscreen::PressButton(hwnd, platform::POINT{250, 200}, 1);
  Pump();
  // The points are relative to the owner. From 250, 200 to 300, 230 is a drag of 50 by 30, which
  // takes the owner from 100, 100 to 150, 130.
  offscreen::MoveMouse(hwnd, platform::POINT{300, 230});
  Pump();
  const int presents = Presents(shadow);
  // The owner has moved along with the pointer, so the same place on the screen is 250, 200 in the
  // window again.
  offscreen::ReleaseButton(hwnd, platform::POINT{250, 200}, 1);
  Pump();
  EXPECT_GT(Presents(shadow), presents);  // drawn again when the drag ends
  EXPECT_EQ(Text(RectOf(hwnd)), "150,130,650,538");
  EXPECT_EQ(Text(RectOf(shadow)), "139,119,661,549");
  EXPECT_TRUE(DirectlyBelow(shadow, hwnd));
}

// The shadow window exists all the time and only its visibility follows the desktop's composition.
// The checks pump nothing in between, so switching composition shows or hides it at once.
TEST(WindowShadow, AeroOnAComposingDesktopLeavesTheShadowToTheSystem) {
  MarkupWindow window(u"<Window size=\"500,408\" aero=\"true\" " SHADOW_ATTRIBUTES u"><VerticalLayout /></Window>");
  CreateAt100(window);
  window.ShowAndPaint();
  const HWND shadow = ShadowOf(window);
  ASSERT_NE(shadow, nullptr);
  EXPECT_FALSE(platform::IsWindowVisible(shadow));
  {
    CompositionOff off;
    EXPECT_TRUE(platform::IsWindowVisible(shadow));
    EXPECT_EQ(AlphaAt(shadow, 261, 215), kMiddleAlpha);
  }
  EXPECT_FALSE(platform::IsWindowVisible(shadow));
}

TEST(WindowShadow, WithoutCompositionNoShadowWindowIsMadeAndTheWindowStillWorks) {
  // Declared before the window, so it is destroyed after it: composition stays off for the
  // window's whole life.
  CompositionOff off;
  MarkupWindow window(kShadowed);
  const HWND hwnd = CreateAt100(window);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(ShadowOf(window), nullptr);
  EXPECT_FALSE(CUIShadow::HasShadow(hwnd));
  EXPECT_EQ(ShadowsOf(hwnd), 0);
  window.ShowAndPaint();
  EXPECT_EQ(window.Count(u"windowshow"), 1);
  EXPECT_EQ(offscreen::PresentedPixel(hwnd, 250, 200), 0xFFFFFFFFu);
  // Moving the owner has to work with no shadow to take along: 10 + 500 and 10 + 408 give the far
  // corner 510, 418.
  platform::SetWindowPos(hwnd, nullptr, 10, 10, 0, 0, platform::kSwpNoSize | platform::kSwpNoZOrder);
  EXPECT_EQ(Text(RectOf(hwnd)), "10,10,510,418");
}

}  // namespace
