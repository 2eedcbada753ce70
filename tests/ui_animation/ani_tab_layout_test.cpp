// The sliding tab layout: page offsets frame by frame in both directions and on both axes, the
// snap and the notifications at the end, a layout pass during the slide, and the plain selection.
#include "ui/extended/ani_tab_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/ui_animation/ani_window.h"
#include "ui/core/container.h"
#include "ui/core/control.h"
#include "ui/core/paint_manager.h"

namespace {

using namespace norui;
using anitest::Tick;
using platform::RECT;

constexpr char16_t kPages[] = u"<Container name=\"p0\" /><Container name=\"p1\" /><Container name=\"p2\" />";

class AniTabs : public ::testing::Test {
 protected:
  void Build(const std::u16string& attributes = {}) {
    window_ = std::make_unique<anitest::AniWindow>(u"<Window size=\"400,300\"><AniTabLayout name=\"tabs\" " + attributes +
                                                   u">" + kPages + u"</AniTabLayout></Window>");
    window_->CreateHidden();
    window_->ShowAndPaint();
    window_->seen.clear();
  }
  CUIAniTabLayout* Tabs() { return static_cast<CUIAniTabLayout*>(Find(u"tabs")); }
  CUIControl* Find(std::u16string_view name) { return window_->GetPaintManager().FindControl(name); }
  // Selects the page and plays the slide to its end without the window's timer.
  void SelectAndFinish(int index) {
    ASSERT_TRUE(Tabs()->SelectItem(index));
    Tick(*Tabs(), kMainAnimationId, 5);
    wintest::Pump();
    window_->seen.clear();
  }
  // The offset of a page from its place, along the slide's axis.
  int Offset(std::u16string_view page, bool vertical) {
    const RECT& r = Find(page)->GetPos();
    return vertical ? r.top : r.left;
  }

  std::unique_ptr<anitest::AniWindow> window_;
};

TEST_F(AniTabs, PagesSlideSideBySideFrameByFrameThenTheNewOneSnapsIntoPlace) {
  struct Case {
    const char* what;
    int from, to;
    bool vertical;
    int offsets[5];  // of the new page at each frame
  };
  const Case cases[] = {
      {"forward", 0, 1, false, {200, 160, 120, 80, 40}},
      {"backward", 2, 0, false, {-200, -160, -120, -80, -40}},
      {"vertical", 0, 2, true, {150, 120, 90, 60, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(c.vertical ? u"ani_vertical=\"true\"" : u"");
    if (c.from != 0) SelectAndFinish(c.from);
    constexpr std::u16string_view kNames[] = {u"p0", u"p1", u"p2"};
    const std::u16string_view now = kNames[c.to];
    const std::u16string_view before = kNames[c.from];
    CUIAniTabLayout* tabs = Tabs();
    ASSERT_TRUE(tabs->SelectItem(c.to));
    EXPECT_EQ(tabs->GetCurSel(), c.to);
    EXPECT_EQ(Offset(now, c.vertical), c.offsets[0]) << "at the start";
    for (int f = 0; f < 5; ++f) {
      EXPECT_TRUE(Find(before)->IsVisible()) << "frame " << f;
      Tick(*tabs, kMainAnimationId);
      EXPECT_EQ(Offset(now, c.vertical), c.offsets[f]) << "frame " << f;
      // The previous page stays a full page further left (right, up) than the new one.
      EXPECT_EQ(Offset(before, c.vertical), c.offsets[f] - 2 * c.offsets[0]) << "frame " << f;
    }
    EXPECT_FALSE(tabs->IsAnimationRunning(kMainAnimationId));
    EXPECT_FALSE(Find(before)->IsVisible());
    EXPECT_TRUE(Find(now)->IsVisible());
    wintest::Pump();
    EXPECT_EQ(wintest::Text(Find(now)->GetPos()), "0,0,400,300") << "snapped into place";
    EXPECT_EQ(window_->GetPaintManager().GetFocus(), Find(now));
    std::vector<std::u16string> order;
    for (const auto& n : window_->seen) {
      if (n.type == u"tabselect" || n.type == u"animatiofinish") order.push_back(n.type);
    }
    EXPECT_EQ(order, (std::vector<std::u16string>{u"tabselect", u"animatiofinish"}));
    using Params = std::vector<std::pair<platform::WPARAM, platform::LPARAM>>;
    EXPECT_EQ(window_->Params(u"tabselect"), (Params{{c.to, c.from}}));
    EXPECT_EQ(window_->Params(u"animatiofinish"), (Params{{kMainAnimationId, 0}}));
  }
}

TEST_F(AniTabs, SelectingTheSelectedPageSendsNothing) {
  Build();
  EXPECT_TRUE(Tabs()->SelectItem(0));
  EXPECT_FALSE(Tabs()->SelectItem(3));
  EXPECT_FALSE(Tabs()->SelectItem(-1));
  EXPECT_FALSE(Tabs()->IsAnimationRunning(kMainAnimationId));
  wintest::Pump();
  EXPECT_TRUE(window_->seen.empty());
}

TEST_F(AniTabs, ALayoutPassDuringTheSlidePlacesThePagesAtTheCurrentFrame) {
  Build();
  ASSERT_TRUE(Tabs()->SelectItem(1));
  Tick(*Tabs(), kMainAnimationId, 2);
  Tabs()->SetPos(RECT{0, 0, 200, 300});
  // Half of the new width is 100; at frame 2 of 5 the new page is 60 right of its place.
  EXPECT_EQ(wintest::Text(Find(u"p1")->GetPos()), "60,0,260,300");
  EXPECT_EQ(wintest::Text(Find(u"p0")->GetPos()), "-140,0,60,300");
}

TEST_F(AniTabs, WithoutTheSlideTheSelectionIsThePlainOne) {
  Build(u"animation=\"false\"");
  EXPECT_FALSE(Tabs()->IsSlideAnimation());
  ASSERT_TRUE(Tabs()->SelectItem(1));
  EXPECT_FALSE(Tabs()->IsAnimationRunning(kMainAnimationId));
  EXPECT_FALSE(Find(u"p0")->IsVisible());
  EXPECT_EQ(wintest::Text(Find(u"p1")->GetPos()), "0,0,400,300");
  EXPECT_EQ(window_->Count(u"tabselect"), 1);
  EXPECT_EQ(window_->Count(u"animatiofinish"), 0);
}

// Without a window no timer runs the slide, so it ends at once rather than leaving both pages shown.
TEST_F(AniTabs, ASlideThatCannotRunEndsAtOnce) {
  CUIAniTabLayout tabs;
  auto* page0 = new CUIContainer();
  auto* page1 = new CUIContainer();
  ASSERT_TRUE(tabs.Add(page0));
  ASSERT_TRUE(tabs.Add(page1));
  tabs.SetPos(RECT{0, 0, 100, 50});
  ASSERT_TRUE(tabs.SelectItem(1));
  EXPECT_FALSE(page0->IsVisible());
  EXPECT_TRUE(page1->IsVisible());
  EXPECT_FALSE(tabs.IsAnimationRunning(kMainAnimationId));
}

TEST_F(AniTabs, ACloneKeepsTheSlideSettingsAndThePages) {
  Build(u"ani_vertical=\"true\" animation=\"false\"");
  CUIAniTabLayout* tabs = Tabs();
  EXPECT_EQ(tabs->GetClass(), u"UIAniTabLayout");
  EXPECT_EQ(tabs->GetInterface(u"anitablayout"), tabs);
  EXPECT_NE(tabs->GetInterface(u"TabLayout"), nullptr);
  std::unique_ptr<CUIControl> copy(tabs->Clone());
  auto* clone = static_cast<CUIAniTabLayout*>(copy->GetInterface(u"AniTabLayout"));
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->IsSlideVertical());
  EXPECT_FALSE(clone->IsSlideAnimation());
  EXPECT_EQ(clone->GetCount(), 3);
}

TEST_F(AniTabs, TheWindowsTimerPlaysTheSlide) {
  Build();
  ASSERT_TRUE(Tabs()->SelectItem(2));
  EXPECT_TRUE(wintest::PumpUntil([&] { return window_->Count(u"animatiofinish") == 1; }));
  wintest::Pump();
  EXPECT_EQ(wintest::Text(Find(u"p2")->GetPos()), "0,0,400,300");
  EXPECT_FALSE(Find(u"p0")->IsVisible());
}

}  // namespace
