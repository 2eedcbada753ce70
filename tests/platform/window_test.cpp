// Windows of the window layer as every platform answers: classes, creation with its messages and
// record, refusals, window data, subclassing, the default handling and this process's windows.
#include "platform/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "platform/strings.h"
#include "platform/tick.h"
#include "tests/platform/window_test_support.h"

namespace {

using namespace platform;

using windowtests::kOffscreen;
using windowtests::Pump;

// One message as the window procedure got it. lParam is kept as a plain value: where it was a
// pointer, it must not be followed later.
struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

std::vector<Seen> g_seen;
// The creation record as the procedure saw it, with copies of its texts.
struct Created {
  void* params = nullptr;
  HWND parent = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect;
  std::u16string name;
  std::u16string className;
};
// One entry per creation message, so a creation that succeeds adds two.
std::vector<Created> g_created;
// The answer to kWmNcCreate. 1 means that the default handling answers; another value is returned
// as it is, and 0 refuses the window.
LRESULT g_ncCreateAnswer = 1;
// The answer to kWmCreate: 0 lets the creation go on, -1 refuses it.
LRESULT g_createAnswer = 0;
// Where a maximised window should go. A width of 0 switches this off, so resetting the size in
// SetUp is enough and the position may keep an old value.
POINT g_maxSize{0, 0};
POINT g_maxPosition{0, 0};

// Notes each message first and then handles it. The globals above let a test steer the answers for
// creation and maximising; the rest goes to the default handling.
LRESULT Record(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  g_seen.push_back(Seen{hwnd, msg, wParam, lParam});
  switch (msg) {
    case kWmNcCreate:
    case kWmCreate: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // The record holds a place and a size, which are turned into edges here. The texts are
      // copied, since the record lives only as long as the message.
      g_created.push_back(Created{cs->lpCreateParams, cs->hwndParent, cs->style, cs->dwExStyle,
                                  RECT{cs->x, cs->y, cs->x + cs->cx, cs->y + cs->cy}, cs->lpszName, cs->lpszClass});
      if (msg == kWmNcCreate && g_ncCreateAnswer != 1) return g_ncCreateAnswer;
      if (msg == kWmCreate) return g_createAnswer;
      break;
    }
    case kWmGetMinMaxInfo:
      if (g_maxSize.x != 0) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMaxSize = g_maxSize;
        info->ptMaxPosition = g_maxPosition;
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A subclass procedure: counts, then hands over to the procedure it replaced.
WNDPROC g_replaced = nullptr;
int g_subclassCalls = 0;
LRESULT Subclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ++g_subclassCalls;
  // Handing over explicitly keeps the window working as before; a subclass that swallowed the
  // messages would cut off Record and the default handling.
  if (msg == kWmUser + 1) return 42;
  return CallWindowProcW(g_replaced, hwnd, msg, wParam, lParam);
}

// Gives the noted messages of the given kinds in order of arrival. Without a window it takes those
// of all windows.
std::vector<Seen> Only(std::initializer_list<UINT> kinds, HWND hwnd = nullptr) {
  std::vector<Seen> out;
  for (const Seen& s : g_seen) {
    if ((!hwnd || s.hwnd == hwnd) && std::find(kinds.begin(), kinds.end(), s.msg) != kinds.end()) out.push_back(s);
  }
  return out;
}

class Window : public ::testing::Test {
 protected:
  // The hand cursor is set on the class so that the cursor test can tell the class's cursor from
  // the arrow.
  static void SetUpTestSuite() {
    ASSERT_TRUE(kOffscreen);
    WNDCLASSEXW cls;
    cls.lpfnWndProc = Record;
    cls.hCursor = LoadCursorW(kIdcHand);
    cls.lpszClassName = u"ContractFrame";
    ASSERT_TRUE(RegisterClassExW(cls));
  }

  // The answers are reset before the window is made, because a refusal left over from an earlier
  // test would stop this creation. The messages of creation stay in g_seen, so tests that count
  // messages clear it themselves.
  void SetUp() override {
    g_seen.clear();
    g_created.clear();
    g_ncCreateAnswer = 1;
    g_createAnswer = 0;
    g_maxSize = POINT{0, 0};
    hwnd_ = CreateWindowExW(0, u"ContractFrame", u"Frame", kWsPopup, 100, 50, 200, 120, nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
  }

  // Some tests destroy the window themselves. Pumping afterwards keeps leftover messages out of
  // the next test.
  void TearDown() override {
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    Pump();
  }

  HWND hwnd_ = nullptr;
};

TEST_F(Window, AClassIsNamedWithoutCaseAndRegisteredOnce) {
  WNDCLASSEXW found;
  ASSERT_TRUE(GetClassInfoExW(u"contractframe", &found));
  EXPECT_EQ(found.lpfnWndProc, &Record);
  EXPECT_EQ(found.hCursor, LoadCursorW(kIdcHand));
  // The lookup used small letters, but the answer has the spelling from the registration.
  EXPECT_EQ(found.lpszClassName, u"ContractFrame");
  WNDCLASSEXW again;
  again.lpfnWndProc = Record;
  again.lpszClassName = u"CONTRACTFRAME";
  // A different case is still the same name, so the second registration is refused.
  EXPECT_FALSE(RegisterClassExW(again));
  EXPECT_EQ(GetLastError(), kErrorClassAlreadyExists);

  // A class needs a procedure and a name. First the procedure is missing, then it is given and the
  // name is emptied.
  WNDCLASSEXW incomplete;
  incomplete.lpszClassName = u"ContractNoProcedure";
  EXPECT_FALSE(RegisterClassExW(incomplete));
  incomplete.lpfnWndProc = Record;
  incomplete.lpszClassName.clear();
  EXPECT_FALSE(RegisterClassExW(incomplete));

  WNDCLASSEXW passing;
  passing.lpfnWndProc = Record;
  passing.lpszClassName = u"ContractPassing";
  ASSERT_TRUE(RegisterClassExW(passing));
  EXPECT_TRUE(UnregisterClassW(u"contractpassing"));
  // The record may be null when the question is just whether the class exists.
  EXPECT_FALSE(GetClassInfoExW(u"ContractPassing", nullptr));
  EXPECT_NE(GetLastError(), 0u);
  // The name is free again after unregistering, so no window can be made from it.
  EXPECT_EQ(CreateWindowExW(0, u"ContractPassing", u"", kWsPopup, 0, 0, 10, 10, nullptr, nullptr), nullptr);
}

TEST_F(Window, CreationSendsItsMessagesInOrderWithTheCreateRecord) {
  g_seen.clear();
  g_created.clear();
  // Its address alone matters: it goes through the creation call and has to come out of the record
  // unchanged.
  int marker = 0;
  const HWND other =
      CreateWindowExW(kWsExToolWindow, u"contractframe", u"Other", kWsPopup, 5, 6, 70, 80, hwnd_, &marker);
  ASSERT_NE(other, nullptr);
  // Limited to the new window, so messages that its owner gets meanwhile don't count.
  const auto creation = Only({kWmNcCreate, kWmCreate, kWmSize, kWmMove}, other);
  ASSERT_EQ(creation.size(), 4u);
  EXPECT_EQ(creation[0].msg, kWmNcCreate);
  EXPECT_EQ(creation[1].msg, kWmCreate);
  EXPECT_EQ(creation[2].msg, kWmSize);
  // The size is packed into one value, width 70 in the low half and height 80 in the high half.
  EXPECT_EQ(creation[2].lParam, MakeLong(70, 80));
  EXPECT_EQ(creation[3].msg, kWmMove);
  EXPECT_EQ(creation[3].lParam, MakePointLParam(5, 6));
  // Both creation messages carry the record of the call.
  ASSERT_EQ(g_created.size(), 2u);
  for (const Created& c : g_created) {
    EXPECT_EQ(c.params, &marker);
    EXPECT_EQ(c.parent, hwnd_);
    // Masked, so other style bits in the record don't matter.
    EXPECT_EQ(c.style & kWsPopup, kWsPopup);
    EXPECT_EQ(c.exStyle & kWsExToolWindow, kWsExToolWindow);
    // Made from place and size: 5 + 70 = 75 and 6 + 80 = 86.
    EXPECT_EQ(c.rect, (RECT{5, 6, 75, 86}));
    EXPECT_EQ(c.name, u"Other");
    // The window was created with the name in small letters, so the record may have either
    // spelling.
    EXPECT_TRUE(EqualsIgnoreCaseAscii(c.className, u"ContractFrame"));
  }
  EXPECT_EQ(GetOwner(other), hwnd_);
  // For a popup, GetParent answers the owner.
  EXPECT_EQ(GetParent(other), hwnd_);
  EXPECT_EQ(GetClassNameW(other), u"ContractFrame");
  EXPECT_EQ(GetWindowTextW(other), u"Other");
  // Without kWsVisible a window stays hidden until it is shown.
  EXPECT_FALSE(IsWindowVisible(other));
  RECT rect;
  ASSERT_TRUE(GetWindowRect(other, &rect));
  EXPECT_EQ(rect, (RECT{5, 6, 75, 86}));
  // A popup's client area is all of it.
  ASSERT_TRUE(GetClientRect(other, &rect));
  EXPECT_EQ(rect, (RECT{0, 0, 70, 80}));
  POINT point{1, 2};
  ASSERT_TRUE(ClientToScreen(other, &point));
  // The window's origin is added: 1 + 5 = 6 and 2 + 6 = 8. The way back takes it off again.
  EXPECT_EQ(point, (POINT{6, 8}));
  ASSERT_TRUE(ScreenToClient(other, &point));
  EXPECT_EQ(point, (POINT{1, 2}));

  // Destroying the owner takes the owned window with it, each told in turn.
  g_seen.clear();
  ASSERT_TRUE(DestroyWindow(hwnd_));
  EXPECT_FALSE(IsWindow(other));
  EXPECT_FALSE(IsWindow(hwnd_));
  const auto ends = Only({kWmDestroy, kWmNcDestroy}, other);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[0].msg, kWmDestroy);
  EXPECT_EQ(ends[1].msg, kWmNcDestroy);
  // The owner ends exactly once as well. TearDown then finds no window and leaves it alone.
  EXPECT_EQ(Only({kWmNcDestroy}, hwnd_).size(), 1u);
}

TEST_F(Window, AProcedureRefusingTheCreationLeavesNoWindow) {
  struct Case {
    const char* name;
    LRESULT ncCreate;
    LRESULT create;
  };
  // Counted before the refused creations, so a half-made window left in the list would show as a
  // difference.
  const size_t windows = EnumWindows().size();
  for (const Case& c : {Case{"kWmNcCreate answers 0", 0, 0}, Case{"kWmCreate answers -1", 1, -1}}) {
    SCOPED_TRACE(c.name);
    // Changed only now, after SetUp has made its own window with the accepting answers.
    g_ncCreateAnswer = c.ncCreate;
    g_createAnswer = c.create;
    g_seen.clear();
    EXPECT_EQ(CreateWindowExW(0, u"ContractFrame", u"", kWsPopup, 0, 0, 10, 10, nullptr, nullptr), nullptr);
    // Size and move come after both creation messages were accepted, so a refused window gets
    // neither.
    EXPECT_TRUE(Only({kWmSize, kWmMove}).empty());
    EXPECT_EQ(EnumWindows().size(), windows);
  }
}

TEST_F(Window, WindowDataPropertiesTextAndEnablingAreKept) {
  int object = 0;
  // Setting answers the value from before, which is 0 for a new window.
  EXPECT_EQ(SetWindowLongPtrW(hwnd_, kGwlpUserData, reinterpret_cast<intptr_t>(&object)), 0);
  EXPECT_EQ(GetWindowLongPtrW(hwnd_, kGwlpUserData), reinterpret_cast<intptr_t>(&object));
  // Just the bit in question is compared, as the window may carry other style bits too.
  EXPECT_EQ(GetWindowLongPtrW(hwnd_, kGwlStyle) & kWsPopup, static_cast<intptr_t>(kWsPopup));
  SetWindowLongPtrW(hwnd_, kGwlExStyle, kWsExToolWindow);
  EXPECT_EQ(GetWindowLongPtrW(hwnd_, kGwlExStyle) & kWsExToolWindow, static_cast<intptr_t>(kWsExToolWindow));

  // Property names match without regard to case.
  ASSERT_TRUE(SetPropW(hwnd_, u"ContractObject", &object));
  EXPECT_EQ(GetPropW(hwnd_, u"contractobject"), &object);
  EXPECT_EQ(GetPropW(hwnd_, u"ContractOther"), nullptr);
  // Removing a property gives back its value; the object itself isn't touched and stays with the
  // caller.
  EXPECT_EQ(RemovePropW(hwnd_, u"CONTRACTOBJECT"), &object);
  EXPECT_EQ(GetPropW(hwnd_, u"ContractObject"), nullptr);

  // Text beyond ASCII has to come back unchanged.
  ASSERT_TRUE(SetWindowTextW(hwnd_, u"升级 Vesk"));
  EXPECT_EQ(GetWindowTextW(hwnd_), u"升级 Vesk");

  g_seen.clear();
  EXPECT_FALSE(EnableWindow(hwnd_, false));  // was enabled
  EXPECT_FALSE(IsWindowEnabled(hwnd_));
  // The disabled state can also be read from the window's style.
  EXPECT_NE(GetWindowLongPtrW(hwnd_, kGwlStyle) & kWsDisabled, 0);
  EXPECT_TRUE(EnableWindow(hwnd_, true));  // was disabled
  EXPECT_TRUE(IsWindowEnabled(hwnd_));
  const auto enables = Only({kWmEnable});
  ASSERT_EQ(enables.size(), 2u);
  // wParam tells the new state: 0 for disabled, 1 for enabled. Either change is reported once.
  EXPECT_EQ(enables[0].wParam, 0u);
  EXPECT_EQ(enables[1].wParam, 1u);
}

TEST_F(Window, ADrawnWindowIsAMessageTargetOfItsThread) {
  g_seen.clear();
  EXPECT_TRUE(IsWindow(hwnd_));
  // Posted before the other message is sent, yet handled after it: a posted message waits for
  // Pump.
  ASSERT_TRUE(PostMessageW(hwnd_, kWmUser + 5, 6, 7));
  EXPECT_EQ(SendMessageW(hwnd_, kWmUser + 8, 0, 0), 0);
  Pump();
  const auto mine = Only({kWmUser + 5, kWmUser + 8}, hwnd_);
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[0].msg, kWmUser + 8);  // sent: handled at once
  EXPECT_EQ(mine[1].msg, kWmUser + 5);
  EXPECT_EQ(mine[1].wParam, 6u);
  EXPECT_EQ(mine[1].lParam, 7);
  DestroyWindow(hwnd_);
  EXPECT_FALSE(IsWindow(hwnd_));
  // With the window gone there is no target, so posting is refused.
  EXPECT_FALSE(PostMessageW(hwnd_, kWmUser, 0, 0));
}

TEST_F(Window, AWindowsProcedureRunsOnTheThreadThatMadeIt) {
  // Hands the window over from the thread that makes it. Waiting for the value also makes sure
  // that the window exists before the test sends to it.
  std::promise<HWND> made;
  std::future<HWND> madeFuture = made.get_future();
  // Read by one thread and set by another, hence atomic.
  std::atomic<bool> done{false};
  std::thread::id ranOn;
  std::thread owner([&] {
    WNDCLASSEXW cls;
    // A lambda without captures can stand as a plain procedure. It can't reach the test's
    // variables, which is why the thread's id is written through the pointer in lParam.
    cls.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == kWmUser + 9) return static_cast<LRESULT>(w * 3);
      if (m == kWmUser + 10) *reinterpret_cast<std::thread::id*>(l) = std::this_thread::get_id();
      return DefWindowProcW(h, m, w, l);
    };
    cls.lpszClassName = u"ContractOtherThread";
    RegisterClassExW(cls);
    const HWND hwnd = CreateWindowExW(0, u"ContractOtherThread", u"", kWsPopup, 0, 0, 10, 10, nullptr, nullptr);
    // Set even when the window is null, or the test would wait in get() forever.
    made.set_value(hwnd);
    // Runs what comes until the test is done, for at most 10 s.
    const uint32_t start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps around to 0 in between.
    while (hwnd && !done && GetTickCount() - start < 10000) {
      MSG msg;
      // The wait is limited, so the loop looks at done again even if no message comes.
      if (WaitMessage(100) && PeekMessageW(&msg, true)) DispatchMessageW(msg);
    }
    // A window has to be destroyed on the thread that made it, so this is done here and not by the
    // test.
    if (hwnd) DestroyWindow(hwnd);
  });
  const HWND other = madeFuture.get();
  // An expectation and not an assertion: returning early would destroy a thread that is still
  // joinable, which ends the program.
  EXPECT_NE(other, nullptr);
  EXPECT_TRUE(IsWindow(other));
  // 5 * 3 = 15, so the answer of the procedure comes back across the threads.
  EXPECT_EQ(SendMessageW(other, kWmUser + 9, 5, 0), 15);
  // SendMessageW returns after the procedure has run, so ranOn is written by then.
  EXPECT_EQ(SendMessageW(other, kWmUser + 10, 0, reinterpret_cast<LPARAM>(&ranOn)), 0);
  done = true;
  // The window is destroyed at the end of the thread, so joining has to come before the check that
  // it is gone.
  owner.join();
  EXPECT_NE(ranOn, std::this_thread::get_id());
  // A default id stands for no thread. Differing from it shows that the procedure really wrote its
  // own.
  EXPECT_NE(ranOn, std::thread::id());
  EXPECT_FALSE(IsWindow(other));
}

TEST_F(Window, ASubclassProcedureSeesTheMessagesFirstUntilTheOldOneIsBack) {
  g_subclassCalls = 0;
  g_replaced = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd_, kGwlpWndProc));
  EXPECT_EQ(g_replaced, &Record);
  // The answer is the replaced procedure, which Subclass needs for handing over.
  EXPECT_EQ(SetWindowLongPtrW(hwnd_, kGwlpWndProc, reinterpret_cast<intptr_t>(&Subclass)),
            reinterpret_cast<intptr_t>(&Record));
  EXPECT_EQ(GetWindowLongPtrW(hwnd_, kGwlpWndProc), reinterpret_cast<intptr_t>(&Subclass));
  g_seen.clear();
  EXPECT_EQ(SendMessageW(hwnd_, kWmUser + 1, 0, 0), 42);
  SendMessageW(hwnd_, kWmUser + 2, 0, 0);
  PostMessageW(hwnd_, kWmUser + 3, 0, 0);
  Pump();
  // Two sent and one posted; the posted one reaches the subclass through Pump.
  EXPECT_EQ(g_subclassCalls, 3);
  EXPECT_TRUE(Only({kWmUser + 1}).empty());  // answered by the subclass alone
  EXPECT_EQ(Only({kWmUser + 2}).size(), 1u);
  EXPECT_EQ(Only({kWmUser + 3}).size(), 1u);
  // A null procedure is refused; the old one comes back.
  EXPECT_EQ(SetWindowLongPtrW(hwnd_, kGwlpWndProc, 0), 0);
  EXPECT_EQ(SetWindowLongPtrW(hwnd_, kGwlpWndProc, reinterpret_cast<intptr_t>(g_replaced)),
            reinterpret_cast<intptr_t>(&Subclass));
  SendMessageW(hwnd_, kWmUser + 2, 0, 0);
  // Unchanged at 3, since Record gets the messages directly again.
  EXPECT_EQ(g_subclassCalls, 3);
  EXPECT_EQ(Only({kWmUser + 2}).size(), 2u);
  // Without a procedure there is nothing to call, and the answer is 0.
  EXPECT_EQ(CallWindowProcW(nullptr, hwnd_, kWmUser + 2, 0, 0), 0);
}

TEST_F(Window, TheDefaultHandlingAsksForTheMenuHitTestsSetsTheCursorAndRunsTheSystemMenu) {
  // Releasing the right button asks for the context menu at the cursor's screen position.
  g_seen.clear();
  SendMessageW(hwnd_, kWmRButtonUp, 0, MakePointLParam(31, 42));
  const auto menu = Only({kWmContextMenu});
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0].hwnd, hwnd_);
  EXPECT_EQ(menu[0].wParam, reinterpret_cast<WPARAM>(hwnd_));
  EXPECT_EQ(menu[0].lParam, MakePointLParam(131, 92));  // the window's origin is 100,50

  // A window without a frame is all client area.
  EXPECT_EQ(SendMessageW(hwnd_, kWmNcHitTest, 0, MakePointLParam(150, 60)), kHtClient);
  // Hit tests take screen coordinates. The window covers 100 to 300 across and 50 to 170 down, so
  // 150,60 is inside and 20,20 outside.
  EXPECT_EQ(SendMessageW(hwnd_, kWmNcHitTest, 0, MakePointLParam(20, 20)), kHtNowhere);

  // The cursor: the class's over the client area, the sizing shapes over the borders, the arrow
  // elsewhere.
  struct Shape {
    LRESULT hit;
    uintptr_t cursor;
  };
  for (const Shape& c :
       {Shape{kHtClient, kIdcHand}, Shape{kHtLeft, kIdcSizeWe}, Shape{kHtBottom, kIdcSizeNs},
        Shape{kHtTopLeft, kIdcSizeNwse}, Shape{kHtBottomLeft, kIdcSizeNesw}, Shape{kHtCaption, kIdcArrow}}) {
    SCOPED_TRACE(c.hit);
    // Cleared first, so a cursor left by the case before can't pass for the one expected now.
    SetCursor(nullptr);
    // The low half of lParam is the part of the window that was hit, the high half the mouse
    // message behind it.
    SendMessageW(hwnd_, kWmSetCursor, reinterpret_cast<WPARAM>(hwnd_),
                 MakeLong(static_cast<uint16_t>(c.hit), static_cast<uint16_t>(kWmMouseMove)));
    EXPECT_EQ(GetCursor(), LoadCursorW(c.cursor));
  }

  // The system menu's commands.
  ShowWindow(hwnd_, kSwShow);
  // Sent as the menu would send it; the default handling has to carry the command out itself.
  SendMessageW(hwnd_, kWmSysCommand, kScMinimize, 0);
  EXPECT_TRUE(IsIconic(hwnd_));
  SendMessageW(hwnd_, kWmSysCommand, kScRestore, 0);
  EXPECT_FALSE(IsIconic(hwnd_));
  g_seen.clear();
  SendMessageW(hwnd_, kWmSysCommand, kScClose, 0);
  // Closing goes through kWmClose, which Record passes on, and the default handling answers it by
  // destroying the window.
  EXPECT_EQ(Only({kWmClose}).size(), 1u);
  EXPECT_FALSE(IsWindow(hwnd_));
  EXPECT_EQ(Only({kWmDestroy}).size(), 1u);
}

TEST_F(Window, MaximisingTakesThePlaceTheProcedureGives) {
  // A width other than 0 makes Record fill in the size and position when it is asked for them.
  g_maxSize = POINT{300, 200};
  g_maxPosition = POINT{7, 9};
  ShowWindow(hwnd_, kSwShow);
  Pump();
  g_seen.clear();
  ShowWindow(hwnd_, kSwMaximize);
  EXPECT_TRUE(IsZoomed(hwnd_));
  EXPECT_FALSE(Only({kWmGetMinMaxInfo}).empty());
  RECT rect;
  ASSERT_TRUE(GetWindowRect(hwnd_, &rect));
  // The place given by the procedure wins: 7 + 300 = 307 and 9 + 200 = 209.
  EXPECT_EQ(rect, (RECT{7, 9, 307, 209}));
  const auto sizes = Only({kWmSize});
  ASSERT_FALSE(sizes.empty());
  // The last size message counts, as there may be more than one on the way.
  EXPECT_EQ(sizes.back().wParam, kSizeMaximized);
  EXPECT_EQ(sizes.back().lParam, MakeLong(300, 200));
  ShowWindow(hwnd_, kSwRestore);
  EXPECT_FALSE(IsZoomed(hwnd_));
  ASSERT_TRUE(GetWindowRect(hwnd_, &rect));
  // Back to the place from before maximising: 100 + 200 = 300 and 50 + 120 = 170.
  EXPECT_EQ(rect, (RECT{100, 50, 300, 170}));
  EXPECT_EQ(Only({kWmSize}).back().wParam, kSizeRestored);
}

TEST_F(Window, ACallOnAWindowThatIsGoneFailsWithTheReason) {
  // The handle is kept on purpose after the window is destroyed, to be used as a stale one.
  const HWND gone = hwnd_;
  DestroyWindow(gone);
  RECT rect;
  EXPECT_FALSE(GetWindowRect(gone, &rect));
  EXPECT_EQ(GetLastError(), 1400u);  // ERROR_INVALID_WINDOW_HANDLE
  EXPECT_FALSE(SetWindowPos(gone, nullptr, 0, 0, 1, 1, kSwpNoZOrder));
  EXPECT_EQ(GetLastError(), 1400u);
  // Asking about the stale handle is allowed and simply answers no.
  EXPECT_FALSE(IsWindow(gone));
}

TEST_F(Window, WindowsAreFoundByClassWithoutCaseAndByTitle) {
  // An empty title matches any title; this window's is Frame.
  EXPECT_EQ(FindWindowW(u"contractframe", u""), hwnd_);
  EXPECT_EQ(FindWindowW(u"ContractFrame", u"Frame"), hwnd_);
  // Class and title must both match when a title is given.
  EXPECT_EQ(FindWindowW(u"ContractFrame", u"Other title"), nullptr);
  EXPECT_EQ(FindWindowW(u"NoSuchClass", u""), nullptr);
  const std::vector<HWND> all = EnumWindows();
  EXPECT_NE(std::find(all.begin(), all.end(), hwnd_), all.end());
  // Message targets are no windows of the desktop.
  const HWND target = RegisterWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  const std::vector<HWND> again = EnumWindows();
  EXPECT_EQ(std::find(again.begin(), again.end(), target), again.end());
  UnregisterWindow(target);
}

}  // namespace
