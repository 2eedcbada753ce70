// Object lifetime: a dying control leaves every list of its window, a removed child that its
// container keeps is detached from the window, a clone starts without its original's effect.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/bitmap.h"
#include "platform/device_context.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "tests/ui_controls/harness.h"
#include "ui/core/container.h"
#include "ui/core/control.h"
#include "ui/render/ui_render.h"

namespace {

using namespace norui;
using platform::MakePointLParam;
using platform::RECT;

// Raised on-destroy delegates flip the flag.
struct DeathWatch {
  bool dead = false;
  bool OnDestroy(void*) {
    dead = true;
    return true;
  }
  void Watch(CUIControl* control) { control->OnDestroy += MakeDelegate(this, &DeathWatch::OnDestroy); }
};

class Lifetime : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = new CUIHorizontalLayout();
    window().AttachDialog(root_);
    window().AddNotifier(&recorder_);
  }

  CUIPaintManager& window() { return window_.manager(); }
  // The message as the window's procedure hands it to the paint manager.
  void Send(platform::UINT msg, int x, int y) {
    platform::LRESULT result = 0;
    window().MessageHandler(msg, 0, MakePointLParam(x, y), result);
  }
  void LayOut() {
    platform::InvalidateRect(window_.hwnd(), nullptr, false);
    Send(platform::kWmPaint, 0, 0);
  }

  ctltest::TestWindow window_{400, 100};
  ctltest::Recorder recorder_;
  CUIContainer* root_ = nullptr;
};

// A panel at 0..100 with a separator on its right edge, in an option group.
CUIContainer* AddPanel(CUIContainer* root, CUIPaintManager& window) {
  auto* panel = new CUIContainer();
  panel->SetName(u"panel");
  panel->SetFixedWidth(100);
  panel->SetAttribute(u"sepwidth", u"4");
  root->Add(panel);
  window.AddOptionGroup(u"group", panel);
  return panel;
}

TEST_F(Lifetime, ADyingControlLeavesEveryListOfItsWindow) {
  struct Case {
    const char* how;
    void (*remove)(CUIContainer* root, CUIControl* panel, CUIPaintManager& window);
  };
  const Case cases[] = {
      {"delayed cleanup",
       [](CUIContainer* root, CUIControl* panel, CUIPaintManager& window) {
         root->Remove(panel);
         window.DeleteDelayedCleanup();
       }},
      {"at once",
       [](CUIContainer* root, CUIControl* panel, CUIPaintManager&) {
         root->SetDelayedDestroy(false);
         root->Remove(panel);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    root_->SetDelayedDestroy(true);
    auto* panel = AddPanel(root_, window());
    DeathWatch watch;
    watch.Watch(panel);
    LayOut();
    ASSERT_EQ(panel->GetPos(), (RECT{0, 0, 100, 100}));
    // The panel gets the focus, the mouse (hot, pressed, captured), a drag preview, a timer and a
    // queued notification.
    Send(platform::kWmMouseMove, 98, 50);
    Send(platform::kWmLButtonDown, 98, 50);  // on the separator strip: the preview starts
    ASSERT_EQ(window().GetPostPaintControls().size(), 1u);
    ASSERT_EQ(window().GetFocus(), panel);
    ASSERT_TRUE(window().IsCaptured());
    ASSERT_TRUE(panel->SetTimer(3, 60000));
    panel->SendNotify(u"queued", 0, 0, true);
    recorder_.seen.clear();

    c.remove(root_, panel, window());
    ASSERT_TRUE(watch.dead);
    EXPECT_TRUE(window().GetPostPaintControls().empty());
    EXPECT_EQ(window().FindControl(u"panel"), nullptr);
    EXPECT_EQ(window().GetFocus(), nullptr);
    EXPECT_EQ(window().GetOptionGroup(u"group"), nullptr);
    window().DeliverAsyncNotifications();
    ASSERT_EQ(recorder_.Count(u"queued"), 1);
    EXPECT_EQ(recorder_.seen.back().sender, nullptr);
    // The pressed control is gone: the release still lets the mouse go.
    Send(platform::kWmLButtonUp, 98, 50);
    EXPECT_FALSE(window().IsCaptured());
    // Neither the hot nor the timer's control is called, and the next paint draws no preview.
    Send(platform::kWmMouseMove, 300, 50);
    for (platform::WPARAM id = 4097; id < 4110; ++id) window().DispatchTimer(id, 0);
    EXPECT_EQ(recorder_.Count(u"timer"), 0);
    LayOut();
  }
}

TEST_F(Lifetime, ARemovedChildThatTheContainerKeepsIsDetachedFromTheWindow) {
  root_->SetAutoDestroy(false);
  auto* box = new CUIContainer();
  box->SetName(u"box");
  auto* leaf = new CUIControl();
  leaf->SetName(u"leaf");
  box->Add(leaf);
  root_->Add(box);
  LayOut();
  Send(platform::kWmMouseMove, 50, 50);  // box is hot
  leaf->SetFocus();
  ASSERT_EQ(window().GetFocus(), leaf);
  ASSERT_TRUE(leaf->SetTimer(3, 60000));
  recorder_.seen.clear();

  ASSERT_TRUE(root_->Remove(box));
  std::unique_ptr<CUIContainer> kept(box);
  EXPECT_EQ(box->GetParent(), nullptr);
  EXPECT_EQ(box->GetManager(), nullptr);
  EXPECT_EQ(leaf->GetParent(), box);
  EXPECT_EQ(leaf->GetManager(), nullptr);
  EXPECT_EQ(window().FindControl(u"box"), nullptr);
  EXPECT_EQ(window().FindControl(u"leaf"), nullptr);
  EXPECT_EQ(window().GetFocus(), nullptr);
  EXPECT_FALSE(leaf->IsFocused());
  EXPECT_EQ(recorder_.Count(u"killfocus"), 1);
  window().DispatchTimer(4097, 0);
  EXPECT_EQ(recorder_.Count(u"timer"), 0);

  // Added again, it is part of the window as before.
  ASSERT_TRUE(root_->Add(kept.release()));
  EXPECT_EQ(window().FindControl(u"leaf"), leaf);
  EXPECT_EQ(leaf->GetManager(), &window());
  EXPECT_EQ(box->GetParent(), root_);
  ASSERT_TRUE(root_->Remove(box));
  kept.reset(box);

  // The application may delete what it kept after the window is gone.
  std::optional<ctltest::TestWindow> other(std::in_place, 100, 100);
  auto* otherRoot = new CUIContainer();
  otherRoot->SetAutoDestroy(false);
  other->manager().AttachDialog(otherRoot);
  otherRoot->Add(kept.release());
  otherRoot->Remove(box);
  kept.reset(box);
  other.reset();
  DeathWatch watch;
  watch.Watch(leaf);
  kept.reset();
  EXPECT_TRUE(watch.dead);
}

TEST_F(Lifetime, ACloneStartsWithoutTheEffectOfItsOriginal) {
  auto* original = new CUIControl();
  original->SetBkColor(0xFF336699);
  root_->Add(original);
  LayOut();
  original->StartEffect(1, 300, kEffectSnapshot, true);
  ASSERT_TRUE(original->GetEffect(nullptr));

  CUIControl* clone = original->Clone();
  root_->Add(clone);
  EXPECT_FALSE(clone->GetEffect(nullptr));
  const RECT place{0, 0, 40, 40};
  clone->SetPos(place);
  platform::HDC dc = platform::CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  platform::HBITMAP surface = CUIRender::CreateDib32(dc, 40, -40, &bits);
  platform::SelectObject(dc, surface);
  clone->DoPaint(dc, place, 0);
  platform::GdiFlush();
  EXPECT_EQ(surface->pixel(20, 20), 0xFF336699u) << "the clone paints its own layers";
  platform::DeleteDC(dc);
  platform::DeleteObject(surface);

  // The original's effect still ends by its own timer.
  original->StopEffect(false, true);
  EXPECT_FALSE(original->GetEffect(nullptr));
}

}  // namespace
