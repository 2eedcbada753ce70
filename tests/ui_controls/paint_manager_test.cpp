// The paint manager's side that controls use: timers on the application's timer thread, the name
// index, delayed cleanup, notifications, fonts and shared resources.
#include <gtest/gtest.h>

#include <memory>

#include "platform/message_queue.h"
#include "platform/tick.h"
#include "tests/ui_controls/harness.h"
#include "ui/core/container.h"
#include "ui/core/control.h"

namespace {

using namespace norui;
using platform::RECT;

// Tests a paint manager attached to a test window, with an empty container as root and a recorder
// registered as notifier, so the effects of timers and notifications show up as recorded entries.
// SetUp attaches the root first, so children that AddChild adds afterwards join a live manager.
// The tests trigger deferred work themselves through DispatchTimer, DeleteDelayedCleanup and
// DeliverAsyncNotifications, which lets them check the state before and after it runs. Only the
// timer thread test waits for a real timer message.
class PaintManager : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = new CUIContainer();
    window_.manager().AttachDialog(root_);
    window_.manager().AddNotifier(&recorder_);
  }

  CUIControl* AddChild(const char16_t* name) {
    // The name is set before Add, so the control already carries it when it joins the tree and
    // FindControl can find it at once.
    auto* child = new CUIControl();
    child->SetName(name);
    root_->Add(child);
    return child;
  }

  ctltest::TestWindow window_;
  ctltest::Recorder recorder_;
  // The fixture never deletes the root: the manager takes the attached tree with it, so this
  // pointer must not be used after DetachWindow.
  CUIContainer* root_ = nullptr;
};

TEST_F(PaintManager, TimerIdsStartAt4097AndAKilledTimerRestartsUnderItsId) {
  CUIControl* a = AddChild(u"a");
  CUIControl* b = AddChild(u"b");
  CUIPaintManager& m = window_.manager();
  // Both controls use 5 as their own id, so only the control tells the two timers apart. The
  // interval of 60000 ms keeps the real thread quiet, leaving DispatchTimer as the source of the
  // recorded entries.
  ASSERT_TRUE(m.SetTimer(a, 5, 60000));
  EXPECT_FALSE(m.SetTimer(a, 5, 10));  // live: not restarted
  ASSERT_TRUE(m.SetTimer(b, 5, 60000));
  // Real id 4097 belongs to a's timer 5, 4098 to b's.
  m.DispatchTimer(4097, 77);
  ASSERT_EQ(recorder_.Count(u"timer"), 1);
  EXPECT_EQ(recorder_.seen.back().sender, a);
  // The notification carries the control's own id, 5, and not the real id 4097; the 77 passes
  // through unchanged.
  EXPECT_EQ(recorder_.seen.back().wParam, 5u);
  EXPECT_EQ(recorder_.seen.back().lParam, 77);
  // MakeLong puts 3 into the high word, giving 0x31002 or 200706. Used whole, that number would
  // match no timer.
  m.DispatchTimer(platform::MakeLong(4098, 3), 0);  // only the low word is the id
  EXPECT_EQ(recorder_.seen.back().sender, b);

  EXPECT_TRUE(m.KillTimer(a, 5));
  // Killing succeeds only for a live timer: 5 is already dead here, and 6 was never set.
  EXPECT_FALSE(m.KillTimer(a, 5));
  EXPECT_FALSE(m.KillTimer(a, 6));
  m.DispatchTimer(4097, 0);  // a killed timer drops late messages
  EXPECT_EQ(recorder_.Count(u"timer"), 2);
  ASSERT_TRUE(m.SetTimer(a, 5, 60000));  // restarted under 4097
  m.DispatchTimer(4097, 0);
  EXPECT_EQ(recorder_.seen.back().sender, a);
  // Ids 4097 and 4098 stay taken, even though 4097 was killed in between, so the next new timer
  // gets 4099.
  ASSERT_TRUE(m.SetTimer(a, 6, 60000));  // a new one: 4099
  m.DispatchTimer(4099, 0);
  EXPECT_EQ(recorder_.seen.back().wParam, 6u);

  // KillTimers drops the control's entries altogether. The count therefore stays at 4: one from b
  // and three from a.
  m.KillTimers(a);
  m.DispatchTimer(4097, 0);
  m.DispatchTimer(4099, 0);
  EXPECT_EQ(recorder_.Count(u"timer"), 4);
  EXPECT_TRUE(m.SetTimer(a, 5, 60000));  // removed: a fresh entry
}

TEST_F(PaintManager, ControlTimersFireThroughTheTimerThread) {
  CUIControl* a = AddChild(u"a");
  ASSERT_TRUE(a->SetTimer(1, 20));
  // The timer thread posts the window's timer message; the test is the window's message loop.
  const uint32_t start = platform::GetTickCount();
  bool fired = false;
  // The unsigned subtraction gives the right elapsed time even if the tick counter wraps between
  // the two readings. The 60000 ms are a ceiling for a hang; the timer itself is due after 20.
  while (!fired && platform::GetTickCount() - start < 60000) {
    platform::MSG msg;
    if (!platform::PeekMessageW(&msg, true)) {
      platform::Sleep(5);
      continue;
    }
    // Messages of other kinds are taken from the queue and dropped. The loop ends on a recorded
    // notification rather than on the message alone, so a dispatch that reaches no control keeps
    // it waiting.
    if (msg.hwnd == window_.hwnd() && msg.message == WM_UI_TIMER) {
      window_.manager().DispatchTimer(msg.wParam, msg.lParam);
      fired = recorder_.Count(u"timer") > 0;
    }
  }
  ASSERT_TRUE(fired);
  EXPECT_EQ(recorder_.seen.back().sender, a);
  EXPECT_EQ(recorder_.seen.back().wParam, 1u);
  // The timer is still live after firing, so killing it succeeds; it repeats until it is killed.
  EXPECT_TRUE(a->KillTimer(1));
}

TEST_F(PaintManager, TheNameIndexFollowsAttachmentAndDestruction) {
  CUIControl* a = AddChild(u"a");
  CUIPaintManager& m = window_.manager();
  EXPECT_EQ(m.FindControl(u"a"), a);
  EXPECT_EQ(m.FindControl(u"A"), nullptr);  // names are case-sensitive
  CUIControl* second = AddChild(u"a");
  EXPECT_EQ(m.FindControl(u"a"), second);  // the later one replaces the entry
  // Without the delay, Remove destroys the child at once, so the index has to lose its entry
  // during destruction.
  root_->SetDelayedDestroy(false);
  root_->Remove(second);
  // The index holds one control per name and does not fall back: the first "a" is still in the
  // tree, as the next checks show, but can no longer be found by name.
  EXPECT_EQ(m.FindControl(u"a"), nullptr);
  EXPECT_EQ(a->GetManager(), &m);
  EXPECT_EQ(a->GetParent(), root_);
}

TEST_F(PaintManager, RemovedChildrenWaitForTheDelayedCleanup) {
  CUIControl* a = AddChild(u"a");
  bool destroyed = false;
  // A local struct cannot reach the test's variables, so it holds a pointer to the flag. It has to
  // outlive the control whose delegate calls it.
  struct Watch {
    bool* destroyed;
    bool OnDestroy(void*) {
      *destroyed = true;
      return true;
    }
  } watch{&destroyed};
  a->OnDestroy += MakeDelegate(&watch, &Watch::OnDestroy);
  // By default Remove takes the child out of the tree and the name index immediately but keeps the
  // object alive, so code still running inside that control does not lose it.
  ASSERT_TRUE(root_->Remove(a));
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(window_.manager().FindControl(u"a"), nullptr);
  EXPECT_EQ(a->GetParent(), nullptr);
  platform::MSG msg;
  // The loop empties the queue and ORs the matches together, so messages that follow the cleanup
  // message do not reset the result.
  bool posted = false;
  while (platform::PeekMessageW(&msg, true)) posted |= msg.hwnd == window_.hwnd() && msg.message == WM_UI_DELAYED_CLEANUP;
  EXPECT_TRUE(posted);
  // The control is deleted here, so it must not be touched from this line on.
  window_.manager().DeleteDelayedCleanup();
  EXPECT_TRUE(destroyed);
}

TEST_F(PaintManager, ATreeDeletedWithTheWindowTakesItsChildrenAlong) {
  // Children that a destroyed container hands to the delayed cleanup while the window lets its
  // tree go are deleted with it, not left to a message that never arrives.
  auto* inner = new CUIContainer();
  root_->Add(inner);
  auto* leaf = new CUIControl();
  inner->Add(leaf);
  inner->Add(new CUIControl());
  bool destroyed = false;
  struct Watch {
    bool* destroyed;
    bool OnDestroy(void*) {
      *destroyed = true;
      return true;
    }
  } watch{&destroyed};
  leaf->OnDestroy += MakeDelegate(&watch, &Watch::OnDestroy);
  // No message is pumped and DeleteDelayedCleanup is not called, so the leaf, two levels below the
  // root, must be destroyed before DetachWindow returns.
  window_.manager().DetachWindow();
  EXPECT_EQ(window_.manager().GetRoot(), nullptr);
  EXPECT_TRUE(destroyed);
}

TEST_F(PaintManager, QueuedNotificationsWaitAndLoseADestroyedSender) {
  CUIControl* a = AddChild(u"a");
  CUIControl* b = AddChild(u"b");
  // The last argument queues the notification instead of sending it, which is why nothing has been
  // recorded yet.
  a->SendNotify(u"first", 1, 2, true);
  b->SendNotify(u"second", 0, 0, true);
  EXPECT_EQ(recorder_.seen.size(), 0u);
  root_->SetDelayedDestroy(false);
  // The sender is destroyed while its notification waits. The entry is kept, but its sender
  // becomes null so that listeners never get a dangling pointer.
  root_->Remove(b);
  window_.manager().DeliverAsyncNotifications();
  ASSERT_EQ(recorder_.seen.size(), 2u);
  EXPECT_EQ(recorder_.seen[0].type, u"first");
  EXPECT_EQ(recorder_.seen[0].sender, a);
  EXPECT_EQ(recorder_.seen[0].wParam, 1u);
  EXPECT_EQ(recorder_.seen[1].type, u"second");
  EXPECT_EQ(recorder_.seen[1].sender, nullptr);
  // Delivery empties the queue, so a second call adds nothing to the two entries.
  window_.manager().DeliverAsyncNotifications();
  EXPECT_EQ(recorder_.seen.size(), 2u);
}

TEST_F(PaintManager, SynchronousNotificationsReachTheSendersDelegatesFirst) {
  CUIControl* a = AddChild(u"a");
  std::vector<std::u16string> order;
  struct Watch {
    std::vector<std::u16string>* order;
    bool OnNotify(void* param) {
      order->push_back(u"control:" + static_cast<UINotification*>(param)->type);
      return false;  // the result does not stop the listeners
    }
  } watch{&order};
  a->OnNotify += MakeDelegate(&watch, &Watch::OnNotify);
  struct Listener : IUINotify {
    std::vector<std::u16string>* order;
    void OnNotify(UINotification& n) override { order->push_back(u"window:" + n.type); }
  } listener;
  listener.order = &order;
  window_.manager().RemoveNotifier(&recorder_);
  window_.manager().AddNotifier(&listener);
  a->SendNotify(u"ping");
  EXPECT_EQ(order, (std::vector<std::u16string>{u"control:ping", u"window:ping"}));
  // The listener lives on the test's stack and has to leave the manager before the test returns.
  // The second call finds nothing to remove and says so.
  EXPECT_TRUE(window_.manager().RemoveNotifier(&listener));
  EXPECT_FALSE(window_.manager().RemoveNotifier(&listener));
}

TEST_F(PaintManager, FontsOwnSharedAndFromTheSkin) {
  // The named fonts come from the skin's catalogue, so the skin has to be in place before they are
  // looked up.
  ctltest::UseShippedSkin();
  CUIPaintManager& m = window_.manager();
  tagFontInfo* standard = m.GetDefaultFontInfo();
  ASSERT_NE(standard->font, nullptr);
  EXPECT_EQ(standard->size, 12);
  EXPECT_GT(standard->metrics.tmHeight, 0);
  EXPECT_EQ(m.GetFont(u""), m.GetDefaultFont());
  EXPECT_EQ(m.GetFont(u"font1"), m.GetDefaultFont());  // not in the catalogue
  EXPECT_NE(m.GetFont(u"font20"), m.GetDefaultFont());
  // Font names ignore case, unlike control names.
  EXPECT_EQ(m.GetFontInfo(u"FONT20")->size, 20);

  const platform::HFONT added = m.AddFont(u"", 15, true, false, false);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(m.GetFont(u"0"), added);  // the first added font is "0"
  EXPECT_EQ(m.GetFontInfo(added)->size, 15);
  EXPECT_TRUE(m.GetFontInfo(u"0")->bold);
  // AddFont got an empty face name, so the search uses the name the manager stored. It compares
  // the bold flag too and returns null on a mismatch instead of creating a font.
  EXPECT_EQ(m.FindFont(m.GetFontInfo(added)->faceName, 15, true, false, false), added);
  EXPECT_EQ(m.FindFont(m.GetFontInfo(added)->faceName, 15, false, false, false), nullptr);

  ASSERT_TRUE(m.SetDefaultFontById(u"font18"));
  EXPECT_EQ(m.GetDefaultFontInfo()->size, 18);
  // An unknown id is refused and leaves the default font at size 18.
  EXPECT_FALSE(m.SetDefaultFontById(u"nofont"));
  EXPECT_EQ(m.GetDefaultFontInfo()->size, 18);

  ctltest::TestWindow child(100, 100);
  ASSERT_TRUE(child.manager().SetSharedResourceParent(&m));
  EXPECT_FALSE(m.SetSharedResourceParent(&child.manager()));  // would close a cycle
  EXPECT_EQ(child.manager().GetFont(u"0"), added);
  EXPECT_EQ(child.manager().GetDefaultFont(), m.GetDefaultFont());
  // While linked, the child writes shared settings into its parent, so the colour set here shows
  // up in m. Unlinking brings back the child's own colour, which this call never touched.
  child.manager().SetDefaultFontColor(0xFF123456);
  EXPECT_EQ(m.GetDefaultFontColor(), 0xFF123456u);
  EXPECT_TRUE(child.manager().SetSharedResourceParent(nullptr));
  EXPECT_EQ(child.manager().GetDefaultFontColor(), 0xFF000000u);
  m.RemoveAllFonts();
  EXPECT_EQ(m.GetFont(u"0"), m.GetDefaultFont());
}

TEST_F(PaintManager, OpacityIsClampedAndMakesTheWindowLayered) {
  CUIPaintManager& m = window_.manager();
  // Opacity is clamped to 0 to 255, so 300 becomes 255 and -5 becomes 0. The layered style is
  // present only below 255 and is removed again when the window turns opaque.
  m.SetTransparent(300);
  EXPECT_EQ(m.GetTransparent(), 255);
  EXPECT_EQ(platform::GetWindowLongPtrW(window_.hwnd(), platform::kGwlExStyle) & platform::kWsExLayered, 0);
  m.SetTransparent(-5);
  EXPECT_EQ(m.GetTransparent(), 0);
  EXPECT_NE(platform::GetWindowLongPtrW(window_.hwnd(), platform::kGwlExStyle) & platform::kWsExLayered, 0);
  m.SetTransparent(255);
  EXPECT_EQ(platform::GetWindowLongPtrW(window_.hwnd(), platform::kGwlExStyle) & platform::kWsExLayered, 0);
  // Aero and blur exclude each other, and the one switched on last wins.
  m.SetAero(true);
  m.SetBlur(true);
  EXPECT_FALSE(m.IsAero());
  EXPECT_TRUE(m.IsBlur());
  m.SetAero(true);
  EXPECT_FALSE(m.IsBlur());
}

}  // namespace
