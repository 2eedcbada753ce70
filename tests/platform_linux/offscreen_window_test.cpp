// The window layer on the offscreen backend: injected input becomes the Windows messages with their
// parameters, painting and presentation, window state changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/device_context.h"
#include "platform/linux/window_system/headless/offscreen.h"
#include "platform/tick.h"
#include "platform/window.h"

namespace {

using namespace platform;

// The backend is chosen once per process, at the first window call.
const bool kOffscreen = (setenv("VESK_WINDOW_BACKEND", "offscreen", 1), true);

// One call of the window procedure. The parameters are kept as raw numbers: where a message passes
// a pointer in lParam, its target may be gone by the time a test looks, so only plain values
// should be compared.
struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// Grows with each message to any window of the two test classes. Tests clear it just before the
// step they examine, so that creation, showing and earlier steps don't count.
std::vector<Seen> g_seen;
// The answer to every hit test. Setting it to kHtCaption turns the whole window into a caption;
// SetUp puts it back.
LRESULT g_hitTest = kHtClient;
// SetUp does not reset this one, so a test that changes it must restore red for those that follow.
COLORREF g_paintColor = Rgb(255, 0, 0);

// Recording comes before handling, so a message stands ahead of those that its own handling sends:
// kWmSysCommand is listed before the kWmClose it leads to. Messages without a case go to
// DefWindowProcW, whose follow-up messages several tests count.
LRESULT CALLBACK_Record(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  g_seen.push_back(Seen{hwnd, msg, wParam, lParam});
  switch (msg) {
    case kWmNcHitTest:
      return g_hitTest;
    case kWmPaint: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      HBRUSH brush = CreateSolidBrush(g_paintColor);
      RECT client;
      GetClientRect(hwnd, &client);
      // The fill covers the whole client area; it is the device context from BeginPaint that
      // confines it to the update region.
      FillRect(hdc, client, brush);
      DeleteObject(brush);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// Runs until the queue is empty, including messages posted by the handlers on the way. Translation
// comes before dispatch, and the characters it posts are picked up by a later turn of the same
// loop.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, true)) {
    TranslateMessage(msg);
    DispatchMessageW(msg);
  }
}

// The messages of these kinds, for one window or (null) any.
std::vector<Seen> Only(std::initializer_list<UINT> kinds, HWND hwnd = nullptr) {
  std::vector<Seen> out;
  for (const Seen& s : g_seen) {
    for (UINT k : kinds) {
      // Matches keep the order of arrival, whatever the order of the kinds, which is what lets
      // tests check sequences by index.
      if (s.msg == k && (!hwnd || s.hwnd == hwnd)) out.push_back(s);
    }
  }
  return out;
}

class OffscreenWindow : public ::testing::Test {
 protected:
  // Runs once for the suite, before any window is created. Both classes share the procedure and
  // the cursor.
  static void SetUpTestSuite() {
    ASSERT_TRUE(kOffscreen);
    WNDCLASSEXW cls;
    cls.style = kCsDblClks;
    cls.lpfnWndProc = CALLBACK_Record;
    cls.hCursor = LoadCursorW(kIdcHand);
    cls.lpszClassName = u"TestFrame";
    RegisterClassExW(cls);
    // Clearing the style leaves this class without double clicks, the counterpart needed by the
    // double-click test.
    cls.style = 0;
    cls.lpszClassName = u"TestPlain";
    RegisterClassExW(cls);
  }

  void SetUp() override {
    ASSERT_TRUE(offscreen::IsActive());
    g_seen.clear();
    g_hitTest = kHtClient;
    // The window starts hidden, since kWsVisible is not given. It covers 100,50 to 300,170, and
    // the expected screen coordinates in the tests derive from that.
    hwnd_ = CreateWindowExW(0, u"TestFrame", u"Frame", kWsPopup, 100, 50, 200, 120, nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
  }

  void TearDown() override {
    // A test may already have destroyed the window, as the close-button test does.
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    Pump();
    // Leave no key or button down for the next test.
    for (UINT vk : {kVkShift, kVkControl, kVkMenu}) {
      // A held key has the high bit of its 16-bit state set, which makes the value negative.
      if (GetKeyState(static_cast<int>(vk)) < 0) offscreen::ReleaseKey(nullptr, vk);
    }
  }

  HWND hwnd_ = nullptr;
};



TEST_F(OffscreenWindow, ShowingActivatesUnlessAskedNot) {
  // Becoming visible reports kWmShowWindow but must not touch activation or focus.
  ShowWindow(hwnd_, kSwShowNoActivate);
  EXPECT_TRUE(offscreen::IsShown(hwnd_));
  EXPECT_TRUE(Only({kWmActivate, kWmSetFocus}).empty());
  EXPECT_EQ(Only({kWmShowWindow}).size(), 1u);
  // The window is already visible, so this call is about activation alone. The log is not cleared
  // in between: the three messages found below must all come from here, as the check above found
  // no activation or focus message.
  ShowWindow(hwnd_, kSwShow);
  const auto activation = Only({kWmNcActivate, kWmActivate, kWmSetFocus});
  ASSERT_EQ(activation.size(), 3u);
  EXPECT_EQ(activation[0].msg, kWmNcActivate);
  EXPECT_EQ(activation[1].msg, kWmActivate);
  EXPECT_EQ(LoWord(activation[1].wParam), kWaActive);
  EXPECT_EQ(activation[2].msg, kWmSetFocus);
  EXPECT_EQ(GetFocus(), hwnd_);
  EXPECT_EQ(GetActiveWindow(), hwnd_);
  g_seen.clear();
  // The messages are checked without a Pump, so they have to arrive during this call. No other
  // window takes the focus, which leaves GetFocus null.
  offscreen::SetFocused(hwnd_, false);
  const auto lost = Only({kWmActivate, kWmKillFocus});
  ASSERT_EQ(lost.size(), 2u);
  EXPECT_EQ(LoWord(lost[0].wParam), kWaInactive);
  EXPECT_EQ(lost[1].msg, kWmKillFocus);
  EXPECT_EQ(GetFocus(), nullptr);
}


TEST_F(OffscreenWindow, PaintingShowsOnlyWithinTheUpdateRegion) {
  ShowWindow(hwnd_, kSwShow);
  Pump();
  // Presented pixels read as alpha, red, green, blue from the high byte down, while a COLORREF has
  // red in its low byte. Rgb(255, 0, 0) is 0x000000FF there and 0xFFFF0000 here.
  EXPECT_EQ(offscreen::PresentedPixel(hwnd_, 150, 100), 0xFFFF0000u);
  g_paintColor = Rgb(0, 0, 255);
  // Right and bottom are exclusive: pixel 49,39 is the last one repainted in blue, and 50,39 keeps
  // its red.
  RECT part{0, 0, 50, 40};
  InvalidateRect(hwnd_, &part, false);
  Pump();
  g_paintColor = Rgb(255, 0, 0);
  EXPECT_EQ(offscreen::PresentedPixel(hwnd_, 10, 10), 0xFF0000FFu);
  EXPECT_EQ(offscreen::PresentedPixel(hwnd_, 49, 39), 0xFF0000FFu);
  EXPECT_EQ(offscreen::PresentedPixel(hwnd_, 50, 39), 0xFFFF0000u);
  EXPECT_EQ(offscreen::PresentedPixel(hwnd_, 150, 100), 0xFFFF0000u);
}

TEST_F(OffscreenWindow, MouseInputBecomesClientMessagesWithKeyFlags) {
  ShowWindow(hwnd_, kSwShow);
  Pump();
  g_seen.clear();
  offscreen::MoveMouse(hwnd_, POINT{12, 34});
  offscreen::PressKey(hwnd_, kVkShift);
  offscreen::PressButton(hwnd_, POINT{12, 34}, 1);
  offscreen::ReleaseButton(hwnd_, POINT{13, 35}, 1);
  offscreen::PressButton(hwnd_, POINT{50, 60}, 3);
  offscreen::ReleaseButton(hwnd_, POINT{50, 60}, 3);
  offscreen::ReleaseKey(hwnd_, kVkShift);
  offscreen::TurnWheel(hwnd_, POINT{20, 20}, -kWheelDelta);
  Pump();
  // The shift key's own messages are left out by this filter, so the indexes below count pointer
  // events only.
  const auto mouse = Only({kWmMouseMove, kWmLButtonDown, kWmLButtonUp, kWmRButtonDown, kWmRButtonUp, kWmMouseWheel});
  ASSERT_EQ(mouse.size(), 6u);
  EXPECT_EQ(mouse[0].msg, kWmMouseMove);
  EXPECT_EQ(mouse[0].wParam, 0u);
  EXPECT_EQ(mouse[0].lParam, MakePointLParam(12, 34));
  EXPECT_EQ(mouse[1].msg, kWmLButtonDown);
  // A press includes its own button in the flags, whereas the release at index 2 no longer does
  // and keeps only shift.
  EXPECT_EQ(mouse[1].wParam, kMkLButton | kMkShift);
  EXPECT_EQ(mouse[2].msg, kWmLButtonUp);
  EXPECT_EQ(mouse[2].wParam, kMkShift);
  EXPECT_EQ(mouse[2].lParam, MakePointLParam(13, 35));
  EXPECT_EQ(mouse[3].msg, kWmRButtonDown);
  EXPECT_EQ(mouse[3].wParam, kMkRButton | kMkShift);
  EXPECT_EQ(mouse[4].msg, kWmRButtonUp);
  EXPECT_EQ(mouse[5].msg, kWmMouseWheel);
  // The turn is a signed value in the high word; without the cast, -120 would read as 65416.
  EXPECT_EQ(static_cast<int16_t>(HiWord(mouse[5].wParam)), -kWheelDelta);
  // The wheel carries screen coordinates.
  EXPECT_EQ(mouse[5].lParam, MakePointLParam(120, 70));
  // Every move asks for the cursor first, with the hit-test code and the mouse message.
  const auto setCursor = Only({kWmSetCursor});
  ASSERT_FALSE(setCursor.empty());
  // The low word holds the hit-test code and the high word the message that caused the request.
  EXPECT_EQ(LoWord(static_cast<uintptr_t>(setCursor[0].lParam)), kHtClient);
  EXPECT_EQ(HiWord(static_cast<uintptr_t>(setCursor[0].lParam)), kWmMouseMove);
  EXPECT_EQ(offscreen::CursorShape(hwnd_), kIdcHand);
}

TEST_F(OffscreenWindow, DoubleClicksNeedTheClassStyleTheIntervalAndTheSamePlace) {
  HWND plain = CreateWindowExW(0, u"TestPlain", u"", kWsPopup | kWsVisible, 400, 400, 100, 100, nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  struct Case {
    const char* name;
    HWND window;
    // Time from the first press to the second, in milliseconds; dx is the second press's
    // horizontal shift from the first.
    uint32_t gap;
    int dx;
    UINT second;
  };
  const Case cases[] = {
      {"within interval", hwnd_, 100, 0, kWmLButtonDblClk},
      {"moved a pixel", hwnd_, 100, 1, kWmLButtonDblClk},
      {"moved too far", hwnd_, 100, 5, kWmLButtonDown},
      {"too slow", hwnd_, GetDoubleClickTime() + 1, 0, kWmLButtonDown},
      {"class without CS_DBLCLKS", plain, 100, 0, kWmLButtonDown},
  };
  uint32_t t = 100000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_seen.clear();
    // The jump of ten seconds keeps a case's first click from pairing with the last click of the
    // case before. Passing the times explicitly spares the test from sleeping and makes the gaps
    // exact.
    t += 10000;
    offscreen::PressButton(c.window, POINT{20, 20}, 1, t);
    offscreen::ReleaseButton(c.window, POINT{20, 20}, 1, t + 10);
    offscreen::PressButton(c.window, POINT{20 + c.dx, 20}, 1, t + c.gap);
    offscreen::ReleaseButton(c.window, POINT{20 + c.dx, 20}, 1, t + c.gap + 10);
    Pump();
    const auto downs = Only({kWmLButtonDown, kWmLButtonDblClk});
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].msg, kWmLButtonDown);
    EXPECT_EQ(downs[1].msg, c.second);
  }
  // A third quick click after a double click starts a new pair.
  g_seen.clear();
  t += 10000;
  // Presses at t, t+50 and t+100 are all within the interval. The second completes a pair, so the
  // third must come as a plain press and not as another double click.
  for (int i = 0; i < 3; ++i) {
    offscreen::PressButton(hwnd_, POINT{20, 20}, 1, t + 50 * i);
    offscreen::ReleaseButton(hwnd_, POINT{20, 20}, 1, t + 50 * i + 10);
  }
  Pump();
  const auto downs = Only({kWmLButtonDown, kWmLButtonDblClk});
  ASSERT_EQ(downs.size(), 3u);
  EXPECT_EQ(downs[2].msg, kWmLButtonDown);
  DestroyWindow(plain);
}

TEST_F(OffscreenWindow, KeysCarryVirtualKeysFlagsAndTranslateIntoCharacters) {
  ShowWindow(hwnd_, kSwShow);
  Pump();
  g_seen.clear();
  // The loop runs between key events, as it does for a typing user: translated characters are
  // posted behind whatever already waits.
  offscreen::PressKey(hwnd_, 'A', u"a", 30);
  Pump();
  offscreen::PressKey(hwnd_, 'A', u"a", 30);  // held: a repeat
  Pump();
  offscreen::ReleaseKey(hwnd_, 'A', 30);
  Pump();
  offscreen::PressKey(hwnd_, kVkReturn, u"\r", 28);
  Pump();
  offscreen::ReleaseKey(hwnd_, kVkReturn, 28);
  Pump();
  const auto keys = Only({kWmKeyDown, kWmKeyUp, kWmChar});
  // Press, character, repeat, character and release of A make five, and press, character and
  // release of Return make three.
  ASSERT_EQ(keys.size(), 8u);
  EXPECT_EQ(keys[0].msg, kWmKeyDown);
  EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>('A'));
  // The low 16 bits hold the repeat count and bits 16 to 23 the scan code: 1 + 30 * 65536 =
  // 1966081. Bits 30 and 31 are clear for a fresh press.
  EXPECT_EQ(static_cast<uint32_t>(keys[0].lParam), 1u | (30u << 16));
  EXPECT_EQ(keys[1].msg, kWmChar);
  EXPECT_EQ(keys[1].wParam, static_cast<WPARAM>(u'a'));
  EXPECT_EQ(keys[2].msg, kWmKeyDown);
  // The shift leaves bits 30 and 31. The value 1 means that the key was already down and that this
  // is not a release, which would set bit 31 too.
  EXPECT_EQ(static_cast<uint32_t>(keys[2].lParam) >> 30, 1u);  // previous state: down
  EXPECT_EQ(keys[3].msg, kWmChar);
  EXPECT_EQ(keys[4].msg, kWmKeyUp);
  // A release has both bits set: the key was down before, and it is now going up.
  EXPECT_EQ(static_cast<uint32_t>(keys[4].lParam), 1u | (30u << 16) | (1u << 30) | (1u << 31));
  EXPECT_EQ(keys[5].wParam, static_cast<WPARAM>(kVkReturn));
  EXPECT_EQ(keys[6].msg, kWmChar);
  EXPECT_EQ(keys[6].wParam, static_cast<WPARAM>(u'\r'));
  EXPECT_EQ(keys[7].msg, kWmKeyUp);
  EXPECT_EQ(GetKeyState('A') & 0x8000, 0);
  // Alt makes the system variants.
  g_seen.clear();
  offscreen::PressKey(hwnd_, kVkLMenu, {}, 56);
  Pump();
  offscreen::PressKey(hwnd_, 'F', u"f", 33);
  Pump();
  offscreen::ReleaseKey(hwnd_, 'F', 33);
  offscreen::ReleaseKey(hwnd_, kVkLMenu, 56);
  Pump();
  const auto sys = Only({kWmSysKeyDown, kWmSysChar, kWmSysKeyUp, kWmKeyDown, kWmKeyUp});
  // Only the first three messages are examined, so the order and kind of the releases are left
  // open beyond this minimum.
  ASSERT_GE(sys.size(), 4u);
  EXPECT_EQ(sys[0].msg, kWmSysKeyDown);
  // The left Alt key is injected, but the message names the general Alt key, as Windows does.
  EXPECT_EQ(sys[0].wParam, static_cast<WPARAM>(kVkMenu));
  EXPECT_EQ(sys[1].msg, kWmSysKeyDown);
  EXPECT_EQ(sys[1].wParam, static_cast<WPARAM>('F'));
  // Bit 29 is the context code, set while Alt is held during the key press.
  EXPECT_NE(static_cast<uint32_t>(sys[1].lParam) & (1u << 29), 0u);
  EXPECT_EQ(sys[2].msg, kWmSysChar);
}

TEST_F(OffscreenWindow, CaptureRoutesThePointerToTheCapturingWindow) {
  HWND other = CreateWindowExW(0, u"TestPlain", u"", kWsPopup | kWsVisible, 600, 50, 100, 100, nullptr, nullptr);
  ShowWindow(hwnd_, kSwShow);
  Pump();
  g_seen.clear();
  EXPECT_EQ(SetCapture(hwnd_), nullptr);
  EXPECT_TRUE(offscreen::PointerGrabbed(hwnd_));
  // The pointer is over the other window, 500 pixels right of ours: the message comes to us.
  offscreen::MoveMouse(other, POINT{10, 10});
  Pump();
  auto moves = Only({kWmMouseMove});
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].hwnd, hwnd_);
  // The other window starts at 600,50 and ours at 100,50, so its point 10,10 is 600 + 10 - 100 =
  // 510 across and 10 down in our client coordinates.
  EXPECT_EQ(moves[0].lParam, MakePointLParam(510, 10));
  g_seen.clear();
  ReleaseCapture();
  // Checked without a Pump: the notice has to be delivered within ReleaseCapture itself.
  EXPECT_EQ(Only({kWmCaptureChanged}).size(), 1u);
  EXPECT_EQ(GetCapture(), nullptr);
  // The same move as before now goes to the window under the pointer, and none of it to ours.
  offscreen::MoveMouse(other, POINT{10, 10});
  Pump();
  EXPECT_TRUE(Only({kWmMouseMove}, hwnd_).empty());
  EXPECT_EQ(Only({kWmMouseMove}, other).size(), 1u);
  DestroyWindow(other);
}

TEST_F(OffscreenWindow, TheCloseButtonEndsInDestruction) {
  ShowWindow(hwnd_, kSwShow);
  Pump();
  g_seen.clear();
  offscreen::RequestClose(hwnd_);
  Pump();
  // Each step follows from the default handling of the one before, since the recorder passes all
  // four on to DefWindowProcW. A procedure that kept kWmClose to itself would stop the chain
  // there.
  const auto closing = Only({kWmSysCommand, kWmClose, kWmDestroy, kWmNcDestroy});
  ASSERT_EQ(closing.size(), 4u);
  // Windows uses the low four bits of the command internally, so they are masked off before
  // comparing.
  EXPECT_EQ(closing[0].wParam & 0xFFF0, kScClose);
  EXPECT_EQ(closing[1].msg, kWmClose);
  EXPECT_EQ(closing[2].msg, kWmDestroy);
  EXPECT_EQ(closing[3].msg, kWmNcDestroy);
  EXPECT_FALSE(IsWindow(hwnd_));
}

TEST_F(OffscreenWindow, PressingTheCaptionMovesTheWindowWithThePointer) {
  ShowWindow(hwnd_, kSwShow);
  Pump();
  g_hitTest = kHtCaption;
  g_seen.clear();
  offscreen::PressButton(hwnd_, POINT{20, 10}, 1);
  Pump();
  ASSERT_EQ(Only({kWmNcLButtonDown}).size(), 1u);
  // A press on the caption goes out as the non-client message instead of the client one, not in
  // addition to it.
  EXPECT_EQ(Only({kWmLButtonDown}).size(), 0u);
  // Coordinates are relative to where the window was when the drag began.
  offscreen::MoveMouse(hwnd_, POINT{50, 30});
  RECT rect;
  GetWindowRect(hwnd_, &rect);
  // The pointer went from 20,10 to 50,30, so the window shifts by 30,20 from 100,50 to 130,70 and
  // keeps its size of 200 by 120. The rectangle is read before any Pump, so the move has to take
  // effect at once.
  EXPECT_EQ(rect, (RECT{130, 70, 330, 190}));
  offscreen::ReleaseButton(hwnd_, POINT{20, 10}, 1);
  Pump();
  const auto moved = Only({kWmMove});
  ASSERT_FALSE(moved.empty());
  // Only the last report is compared, as a drag may report positions on the way.
  EXPECT_EQ(moved.back().lParam, MakePointLParam(130, 70));
  // After the release the pointer no longer drags.
  offscreen::MoveMouse(hwnd_, POINT{80, 80});
  GetWindowRect(hwnd_, &rect);
  EXPECT_EQ(rect.left, 130);
}

TEST_F(OffscreenWindow, MaximiseMinimiseAndRestoreReportTheirSizeTypes) {
  ShowWindow(hwnd_, kSwShow);
  Pump();
  g_seen.clear();
  ShowWindow(hwnd_, kSwMaximize);
  EXPECT_TRUE(IsZoomed(hwnd_));
  RECT rect;
  GetWindowRect(hwnd_, &rect);
  EXPECT_EQ(rect, GetWorkArea());
  ShowWindow(hwnd_, kSwMinimize);
  EXPECT_TRUE(IsIconic(hwnd_));
  EXPECT_TRUE(offscreen::IsMinimizedWindow(hwnd_));
  // A minimised window remembers that it was maximised, so getting back to the first rectangle
  // takes two restores.
  ShowWindow(hwnd_, kSwRestore);  // back to maximised
  ShowWindow(hwnd_, kSwRestore);  // back to the first size
  GetWindowRect(hwnd_, &rect);
  EXPECT_EQ(rect, (RECT{100, 50, 300, 170}));
  const auto sizes = Only({kWmSize});
  // One report for each of the four state changes: maximised, minimised, maximised again,
  // restored.
  ASSERT_EQ(sizes.size(), 4u);
  EXPECT_EQ(sizes[0].wParam, kSizeMaximized);
  EXPECT_EQ(sizes[0].lParam, MakeLong(1024, 728));
  EXPECT_EQ(sizes[1].wParam, kSizeMinimized);
  // A minimised window reports an empty client area.
  EXPECT_EQ(sizes[1].lParam, 0);
  EXPECT_EQ(sizes[2].wParam, kSizeMaximized);
  EXPECT_EQ(sizes[3].wParam, kSizeRestored);
  EXPECT_EQ(sizes[3].lParam, MakeLong(200, 120));
  // The window becomes maximised twice, yet its limits are asked for only once.
  EXPECT_EQ(Only({kWmGetMinMaxInfo}).size(), 1u);
}

TEST_F(OffscreenWindow, AMoveByTheUserIsReported) {
  g_seen.clear();
  // The new rectangle differs in both place and size, which is why a move and a size report are
  // both expected. The size is 310 - 10 = 300 by 220 - 20 = 200.
  offscreen::MoveByUser(hwnd_, RECT{10, 20, 310, 220});
  const auto moved = Only({kWmWindowPosChanged, kWmMove, kWmSize});
  ASSERT_EQ(moved.size(), 3u);
  // Index 0 is kWmWindowPosChanged. On Windows its default handling is what sends the move and
  // size messages, so a procedure that handled it without passing it on would not see them.
  EXPECT_EQ(moved[1].lParam, MakePointLParam(10, 20));
  EXPECT_EQ(moved[2].lParam, MakeLong(300, 200));
}

TEST_F(OffscreenWindow, AShapeHidesPixelsAndInputOutsideIt) {
  ShowWindow(hwnd_, kSwShow);
  // As on Windows, the window owns the region after this call, so the test does not delete it; the
  // copy made below remains the test's own.
  SetWindowRgn(hwnd_, CreateRoundRectRgn(0, 0, 201, 121, 40, 40), true);
  Pump();
  // The corner ellipses are 40 across, a radius of 20 about 20,20. Pixel 0,0 is about 28 away from
  // that centre and therefore outside, which shows as fully transparent.
  EXPECT_EQ(offscreen::PresentedPixel(hwnd_, 0, 0), 0u);
  EXPECT_EQ(offscreen::PresentedPixel(hwnd_, 100, 60), 0xFFFF0000u);
  // GetWindowRgn fills a region that already exists, so an empty one is made first. Rounded
  // corners can't be a single rectangle, hence the complex kind.
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(hwnd_, copy), kComplexRegion);
  DeleteObject(copy);
  g_seen.clear();
  // Point 1,1 is about 27 from the corner's centre, still outside the shape, so the press must not
  // reach the window.
  offscreen::PressButton(hwnd_, POINT{1, 1}, 1);
  offscreen::ReleaseButton(hwnd_, POINT{1, 1}, 1);
  Pump();
  EXPECT_TRUE(Only({kWmLButtonDown}).empty());
  // A null region removes the shape, and the corner shows the painted red again.
  SetWindowRgn(hwnd_, nullptr, true);
  Pump();
  EXPECT_EQ(offscreen::PresentedPixel(hwnd_, 0, 0), 0xFFFF0000u);
}

TEST_F(OffscreenWindow, ALayeredWindowShowsItsPremultipliedPixelsScaledByTheConstantAlpha) {
  HWND layered = CreateWindowExW(kWsExLayered, u"TestPlain", u"", kWsPopup | kWsVisible, 0, 0, 4, 2, nullptr, nullptr);
  ASSERT_NE(layered, nullptr);
  void* bits = nullptr;
  HBITMAP bitmap = CreateBitmap32(4, 2, &bits);
  // The pointer leads into the bitmap's own memory, so it is valid only as long as the bitmap.
  // Only the first three of the eight pixels are written and checked.
  auto* px = static_cast<uint32_t*>(bits);
  px[0] = 0xFF102030;
  px[1] = 0x80400000;  // half-transparent red, premultiplied
  px[2] = 0x00000000;
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bitmap);
  // A constant alpha of 255 leaves the pixels as they are; the per-pixel alpha comes from the
  // bitmap.
  BLENDFUNCTION blend{kAcSrcOver, 0, 255, kAcSrcAlpha};
  POINT origin{0, 0};
  SIZE size{4, 2};
  ASSERT_TRUE(UpdateLayeredWindow(layered, nullptr, nullptr, &size, dc, &origin, 0, &blend, kUlwAlpha));
  offscreen::Frame frame = offscreen::PresentedFrame(layered);
  EXPECT_TRUE(frame.perPixelAlpha);
  ASSERT_EQ(frame.pixels.size(), 8u);
  EXPECT_EQ(frame.pixels[0], 0xFF102030u);
  EXPECT_EQ(frame.pixels[1], 0x80400000u);
  EXPECT_EQ(frame.pixels[2], 0u);
  blend.SourceConstantAlpha = 128;
  // The null size keeps the 4 by 2 given by the first update.
  ASSERT_TRUE(UpdateLayeredWindow(layered, nullptr, nullptr, nullptr, dc, &origin, 0, &blend, kUlwAlpha));
  frame = offscreen::PresentedFrame(layered);
  // Each channel is scaled by 128/255, alpha included: FF becomes 80, 10 becomes 08, 20 becomes 10
  // and 30 becomes 18, so the result is still premultiplied.
  EXPECT_EQ(frame.pixels[0], 0x80081018u);
  // Painting no longer shows once the content is layered.
  const int presents = frame.presentCount;
  InvalidateRect(layered, nullptr, true);
  Pump();
  EXPECT_EQ(offscreen::PresentedFrame(layered).presentCount, presents);
  // A window without kWsExLayered refuses.
  EXPECT_FALSE(UpdateLayeredWindow(hwnd_, nullptr, nullptr, nullptr, dc, &origin, 0, &blend, kUlwAlpha));
  EXPECT_TRUE(SetLayeredWindowAttributes(layered, 0, 200, kLwaAlpha));
  EXPECT_EQ(offscreen::Opacity(layered), 200);
  // The bitmap is still selected into this context, and Windows does not delete a selected bitmap,
  // so the context goes first.
  DeleteDC(dc);
  DeleteObject(bitmap);
  DestroyWindow(layered);
}


TEST_F(OffscreenWindow, LeaveAndHoverArriveOnceWhenTracked) {
  ShowWindow(hwnd_, kSwShow);
  // The pointer has to be inside the window before tracking starts, and its place here is what the
  // hover message reports.
  offscreen::MoveMouse(hwnd_, POINT{30, 30});
  Pump();
  g_seen.clear();
  TRACKMOUSEEVENT track;
  track.dwFlags = kTmeLeave | kTmeHover;
  track.hwndTrack = hwnd_;
  track.dwHoverTime = 50;
  ASSERT_TRUE(TrackMouseEvent(track));
  // The hover time passes while the loop waits for messages.
  MSG msg;
  const uint32_t start = GetTickCount();
  bool hovered = false;
  // The unsigned difference stays right even if the tick count wraps. Five seconds bound the loop,
  // so a hover that never comes fails the test instead of hanging it.
  while (!hovered && GetTickCount() - start < 5000) {
    if (WaitMessage(1000) && PeekMessageW(&msg, true)) {
      DispatchMessageW(msg);
      hovered = msg.message == kWmMouseHover;
    }
  }
  ASSERT_TRUE(hovered);
  // The loop stops right after the hover message, so msg still holds it.
  EXPECT_EQ(msg.lParam, MakePointLParam(30, 30));
  offscreen::LeaveWindow(hwnd_);
  // The first leave uses up the request; without a new TrackMouseEvent the second must stay
  // silent.
  offscreen::LeaveWindow(hwnd_);
  Pump();
  EXPECT_EQ(Only({kWmMouseLeave}).size(), 1u);
}

// Tracking is of the client area: a move onto a caption leaves it, as a move out of the window does.
TEST_F(OffscreenWindow, AMoveOntoTheCaptionLeavesTheTrackedClientArea) {
  ShowWindow(hwnd_, kSwShow);
  offscreen::MoveMouse(hwnd_, POINT{30, 30});
  Pump();
  TRACKMOUSEEVENT track;
  track.dwFlags = kTmeLeave;
  track.hwndTrack = hwnd_;
  ASSERT_TRUE(TrackMouseEvent(track));
  g_seen.clear();
  // The pointer stays within the window and only the hit-test answer changes, so the leave can
  // come from nothing but the change of area.
  g_hitTest = kHtCaption;
  offscreen::MoveMouse(hwnd_, POINT{40, 30});
  // A second move on the caption gives another non-client move but no further leave, as the
  // request ended with the first.
  offscreen::MoveMouse(hwnd_, POINT{50, 30});
  Pump();
  EXPECT_EQ(Only({kWmMouseLeave}).size(), 1u);
  EXPECT_EQ(Only({kWmNcMouseMove}).size(), 2u);
  EXPECT_TRUE(Only({kWmMouseMove}).empty());
}

}  // namespace
