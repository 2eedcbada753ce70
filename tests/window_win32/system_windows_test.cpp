// The drawn windows are the system's own windows, and the window layer's answers are the system's:
// what Windows itself says about them, beside what our calls say.
#include <gtest/gtest.h>

#include <vector>

#include "platform/message_queue.h"
#include "platform/region.h"
#include "platform/tick.h"
#include "platform/window.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace {

namespace p = platform;

::HWND System(p::HWND hwnd) { return reinterpret_cast<::HWND>(hwnd); }

// Messages in the order they reached Record, each with its time field set to 0. SetUp empties it
// again once creation is over, so a test finds only what it caused itself.
std::vector<p::MSG> g_seen;

// Keeps a copy and still passes the message on: the cursor test depends on the default handling
// running behind this procedure.
p::LRESULT Record(p::HWND hwnd, p::UINT msg, p::WPARAM wParam, p::LPARAM lParam) {
  g_seen.push_back(p::MSG{hwnd, msg, wParam, lParam, 0});
  return p::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Runs what is already queued and returns as soon as the queue is empty; it never waits for more.
void Pump() {
  p::MSG msg;
  while (p::PeekMessageW(&msg, true)) {
    p::TranslateMessage(msg);
    p::DispatchMessageW(msg);
  }
}

class SystemWindows : public ::testing::Test {
 protected:
  // Runs once for the whole suite, before the first window names the class. The first test looks
  // for the double-click style on the system's side, so it must stay set here.
  static void SetUpTestSuite() {
    p::WNDCLASSEXW cls;
    cls.style = p::kCsDblClks;
    cls.lpfnWndProc = Record;
    cls.lpszClassName = u"SystemWindowsTest";
    ASSERT_TRUE(p::RegisterClassExW(cls));
  }

  // The window covers x 100 to 300 and y 50 to 170 on the screen, and the tests that probe points
  // or move the pointer count on that place. Creating and showing it brings messages of its own;
  // they are run and then forgotten before the test body starts.
  void SetUp() override {
    g_seen.clear();
    hwnd_ = p::CreateWindowExW(0, u"SystemWindowsTest", u"System", p::kWsPopup | p::kWsVisible, 100, 50, 200, 120,
                               nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
    Pump();
    g_seen.clear();
  }

  void TearDown() override {
    // Some tests end the window themselves, so it is destroyed only if it still exists. The final
    // pump keeps leftover messages from reaching the next test.
    if (p::IsWindow(hwnd_)) p::DestroyWindow(hwnd_);
    Pump();
  }

  p::HWND hwnd_ = nullptr;
};

TEST_F(SystemWindows, ADrawnWindowIsATopLevelWindowOfTheSystemWithItsClassAndStyles) {
  const ::HWND hwnd = System(hwnd_);
  ASSERT_TRUE(::IsWindow(hwnd));
  wchar_t name[64];
  ASSERT_GT(::GetClassNameW(hwnd, name, 64), 0);
  EXPECT_STREQ(name, L"SystemWindowsTest");
  EXPECT_NE(::GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_POPUP, 0);
  EXPECT_NE(::GetClassLongPtrW(hwnd, GCL_STYLE) & CS_DBLCLKS, 0u);
  // The desktop is the parent of a top-level window; a child window would name another one here.
  EXPECT_EQ(::GetAncestor(hwnd, GA_PARENT), ::GetDesktopWindow());
  EXPECT_EQ(::GetWindowTextLengthW(hwnd), 6);
  DWORD process = 0;
  ::GetWindowThreadProcessId(hwnd, &process);
  EXPECT_EQ(process, ::GetCurrentProcessId());
  // Removing it as a message target ends the window.
  p::UnregisterWindow(hwnd_);
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_FALSE(p::IsWindow(hwnd_));
}

TEST_F(SystemWindows, AKeyTranslatesIntoTheCharacterItTypes) {
  struct Case {
    const char* name;
    p::UINT msg;
    p::WPARAM key;
    // Both the result expected from TranslateMessage and whether a character message should
    // follow. When false, the last two fields are not looked at.
    bool typed;
    p::UINT charMsg;
    p::WPARAM character;
  };
  const Case cases[] = {
      {"a letter", p::kWmKeyDown, 'A', true, p::kWmChar, u'a'},
      {"a digit", p::kWmKeyDown, '7', true, p::kWmChar, u'7'},
      {"return", p::kWmKeyDown, p::kVkReturn, true, p::kWmChar, u'\r'},
      {"shift types nothing", p::kWmKeyDown, p::kVkShift, false, 0, 0},
      {"a key going up types nothing", p::kWmKeyUp, 'A', false, 0, 0},
      {"alt with a letter", p::kWmSysKeyDown, 'F', true, p::kWmSysChar, u'f'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_seen.clear();
    const p::UINT scan = ::MapVirtualKeyW(static_cast<UINT>(c.key), MAPVK_VK_TO_VSC);
    // Laid out as the keyboard driver's messages are: repeat count 1 in the low word, the scan
    // code from bit 16, and bit 29 set while Alt is held. With scan code 0x21 for F, the Alt case
    // gives 0x20210001.
    const p::LPARAM lParam = static_cast<p::LPARAM>(1 | (scan << 16) | (c.msg == p::kWmSysKeyDown ? 1u << 29 : 0));
    EXPECT_EQ(p::TranslateMessage(p::MSG{hwnd_, c.msg, c.key, lParam, 0}), c.typed);
    // The character arrives through the queue, so it has to be dispatched before Record can see
    // it. These messages are not translated again.
    p::MSG msg;
    while (p::PeekMessageW(&msg, true)) p::DispatchMessageW(msg);
    std::vector<p::MSG> chars;
    for (const p::MSG& m : g_seen) {
      // Other messages may have arrived meanwhile, so only the two character kinds are counted.
      if (m.message == p::kWmChar || m.message == p::kWmSysChar) chars.push_back(m);
    }
    if (!c.typed) {
      EXPECT_TRUE(chars.empty());
      continue;
    }
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].message, c.charMsg);
    EXPECT_EQ(chars[0].wParam, c.character);
  }
}

TEST_F(SystemWindows, CursorsAreTheSystemsShapes) {
  EXPECT_EQ(reinterpret_cast<::HCURSOR>(p::LoadCursorW(p::kIdcHand)), ::LoadCursorW(nullptr, IDC_HAND));
  EXPECT_EQ(reinterpret_cast<::HCURSOR>(p::LoadCursorW(p::kIdcSizeWe)), ::LoadCursorW(nullptr, IDC_SIZEWE));
  // An identifier that names no shape gives null rather than some default cursor.
  EXPECT_EQ(p::LoadCursorW(12345), nullptr);
  const p::HCURSOR hand = p::LoadCursorW(p::kIdcHand);
  // SetCursor returns the cursor it replaces, so the call that puts the old one back must return
  // the hand.
  const p::HCURSOR before = p::SetCursor(hand);
  EXPECT_EQ(p::GetCursor(), hand);
  EXPECT_EQ(p::SetCursor(before), hand);
  // The default handling sets the class cursor over the client area; without one, the arrow.
  p::SetCursor(nullptr);
  // The low word says where the pointer is, here the client area, and the high word which mouse
  // message raised the question.
  p::SendMessageW(hwnd_, p::kWmSetCursor, reinterpret_cast<p::WPARAM>(hwnd_),
                  p::MakeLong(static_cast<uint16_t>(p::kHtClient), static_cast<uint16_t>(p::kWmMouseMove)));
  EXPECT_EQ(p::GetCursor(), p::LoadCursorW(p::kIdcArrow));
}

TEST_F(SystemWindows, TheScreenAndItsWorkAreaAreTheSystems) {
  EXPECT_EQ(p::GetSystemMetrics(p::kSmCxScreen), ::GetSystemMetrics(SM_CXSCREEN));
  EXPECT_GT(p::GetSystemMetrics(p::kSmCyScreen), 0);
  ::RECT work{};
  ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  const p::RECT ours = p::GetWorkArea();
  EXPECT_EQ(ours, (p::RECT{work.left, work.top, work.right, work.bottom}));
  EXPECT_LE(ours.right, p::GetSystemMetrics(p::kSmCxScreen));
  EXPECT_EQ(p::GetDoubleClickTime(), ::GetDoubleClickTime());
}

TEST_F(SystemWindows, CompositionIsWhatDwmAnswers) {
  using Call = HRESULT(WINAPI*)(BOOL*);
  // Looked up at run time, so the test also runs where the library or the function is absent; the
  // expected answer is then false.
  const HMODULE dwm = ::LoadLibraryW(L"dwmapi.dll");
  BOOL enabled = FALSE;
  // Going through a plain function pointer type avoids the warning some compilers give for a
  // direct cast between unlike function types.
  const auto call =
      dwm ? reinterpret_cast<Call>(reinterpret_cast<void (*)()>(::GetProcAddress(dwm, "DwmIsCompositionEnabled")))
          : nullptr;
  const bool expected = call && SUCCEEDED(call(&enabled)) && enabled;
  EXPECT_EQ(p::IsCompositionEnabled(), expected);
  if (dwm) ::FreeLibrary(dwm);
}

TEST_F(SystemWindows, OnlyALayeredTransparentWindowLetsThePointerThrough) {
  // Lies over the top left corner of hwnd_, covering 100 to 150 by 50 to 100, so the point (120,
  // 70) is inside both windows.
  const p::HWND over = p::CreateWindowExW(p::kWsExLayered, u"SystemWindowsTest", u"", p::kWsPopup | p::kWsVisible, 100,
                                          50, 50, 50, nullptr, nullptr);
  ASSERT_NE(over, nullptr);
  ASSERT_TRUE(p::SetLayeredWindowAttributes(over, 0, 200, p::kLwaAlpha));
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(::GetLayeredWindowAttributes(System(over), nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 200);
  EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
  const ::POINT inside{120, 70};
  EXPECT_EQ(::WindowFromPoint(inside), System(over));
  // This replaces the whole extended style, so the layered bit is given again beside the
  // transparent one. The same point then falls through to hwnd_.
  p::SetWindowLongPtrW(over, p::kGwlExStyle, p::kWsExLayered | p::kWsExTransparent);
  EXPECT_EQ(::WindowFromPoint(inside), System(hwnd_));
  p::DestroyWindow(over);
}

TEST_F(SystemWindows, TheSystemKeepsACopyOfTheShapeItIsGiven) {
  ASSERT_NE(p::SetWindowRgn(hwnd_, p::CreateRectRgn(0, 0, 20, 10), false), 0);
  // GetWindowRgn fills a region that already exists, hence the empty one. SIMPLEREGION means that
  // the shape is a single rectangle.
  const ::HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(::GetWindowRgn(System(hwnd_), shape), SIMPLEREGION);
  ::RECT box{};
  ::GetRgnBox(shape, &box);
  EXPECT_EQ(box.right, 20);
  EXPECT_EQ(box.bottom, 10);
  // Outside its shape the window is not under the pointer.
  EXPECT_EQ(::WindowFromPoint(::POINT{105, 55}), System(hwnd_));
  // The shape is in window coordinates, so on the screen it covers 100 to 120 by 50 to 60. (150,
  // 100) is within the window's rectangle but outside that.
  EXPECT_NE(::WindowFromPoint(::POINT{150, 100}), System(hwnd_));
  ::DeleteObject(shape);
}

// Waits (up to 10 s) for a message of the kind for the window, running what comes meanwhile.
bool Await(p::HWND hwnd, p::UINT kind, p::MSG* found) {
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
  // ms. A wait or peek that yields nothing returns to this clock check, so silence cannot hold the
  // test forever.
  const uint32_t start = p::GetTickCount();
  while (p::GetTickCount() - start < 10000) {
    p::MSG msg;
    if (!p::WaitMessage(1000) || !p::PeekMessageW(&msg, true)) continue;
    // Dispatched before it is compared, so the window procedure handles the awaited message too.
    p::DispatchMessageW(msg);
    if (msg.hwnd == hwnd && msg.message == kind) {
      *found = msg;
      return true;
    }
  }
  return false;
}

TEST_F(SystemWindows, TrackingTellsOfAPointerThatRestsAndOfOneThatLeaves) {
  // The pointer rests inside the window: the hover notice comes with the client point.
  ASSERT_TRUE(::SetCursorPos(130, 70));
  p::TRACKMOUSEEVENT track;
  // Both notices are asked for in one call; the test does not ask again between the hover and the
  // leave.
  track.dwFlags = p::kTmeHover | p::kTmeLeave;
  track.hwndTrack = hwnd_;
  track.dwHoverTime = 50;
  ASSERT_TRUE(p::TrackMouseEvent(track));
  p::MSG msg;
  ASSERT_TRUE(Await(hwnd_, p::kWmMouseHover, &msg));
  // The popup has no frame, so its client area starts at (100, 50), and the screen point (130, 70)
  // becomes (30, 20).
  EXPECT_EQ(msg.lParam, p::MakePointLParam(30, 20));
  // Then it goes elsewhere: the leave notice.
  ASSERT_TRUE(::SetCursorPos(600, 500));
  ASSERT_TRUE(Await(hwnd_, p::kWmMouseLeave, &msg));
  // A window that is gone cannot be tracked.
  const p::HWND gone = hwnd_;
  p::DestroyWindow(gone);
  track.hwndTrack = gone;
  EXPECT_FALSE(p::TrackMouseEvent(track));
  EXPECT_NE(p::GetLastError(), 0u);
}

}  // namespace
