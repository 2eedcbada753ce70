// The upgrader's main window built from the shipped skin and laid out at 500 x 408, page by page.
#include <gtest/gtest.h>

#include <string>

#include "platform/strings.h"
#include "tests/ui_controls/harness.h"
#include "ui/builder/builder.h"
#include "ui/core/container.h"
#include "ui/core/control.h"
#include "ui/render/ui_render.h"

namespace {

using namespace norui;
using platform::RECT;

// Buttons belong to the window issue's control set; until the library makes them, the window's
// callback stands in with plain controls, which size and place like buttons.
class PlainButtons : public IUIBuilderCallback {
 public:
  CUIControl* CreateControl(std::u16string_view className) override {
    return platform::EqualsIgnoreCaseAscii(className, u"Button") ? new CUIControl() : nullptr;
  }
};

class MainLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    ctltest::UseShippedSkin();
    CUIBuilder builder;
    root_ = builder.Create(u"IDX_MAINFRAME", {}, &buttons_, &window_.manager());
    ASSERT_NE(root_, nullptr);
    window_.manager().AttachDialog(root_);
  }

  CUIControl* Named(const char16_t* name) {
    CUIControl* control = window_.manager().FindControl(name);
    EXPECT_NE(control, nullptr) << platform::Utf16ToUtf8(name);
    return control;
  }

  // What the controller does: one page visible, the others hidden; then the window's layout pass.
  void ShowPage(const char16_t* page) {
    for (const char16_t* name : {u"main_ver_check", u"main_ver_noupgrade", u"main_ver_fileerror", u"main_ver_history",
                                 u"main_ver_progress", u"main_ver_result"}) {
      Named(name)->SetVisible(std::u16string_view(name) == page);
    }
    root_->SetPos(RECT{0, 0, 500, 408});
  }

  std::string Pos(CUIControl* control) { return control == nullptr ? "none" : ctltest::Text(control->GetPos()); }
  std::string Pos(const char16_t* name) { return Pos(Named(name)); }
  // The index-th child of a named container.
  CUIControl* Child(CUIControl* parent, int index) {
    IUIContainer* container = AsContainer(parent);
    return container == nullptr ? nullptr : container->GetItemAt(index);
  }

  PlainButtons buttons_;
  ctltest::TestWindow window_;
  CUIControl* root_ = nullptr;
};

TEST_F(MainLayout, TheWindowAttributesReachThePaintManager) {
  CUIPaintManager& manager = window_.manager();
  EXPECT_EQ(manager.GetInitSize(), (platform::SIZE{500, 408}));
  EXPECT_EQ(manager.GetMinInfo(), (platform::SIZE{500, 408}));
  EXPECT_EQ(manager.GetCaptionRect(), (RECT{0, 408, 0, 0}));
  EXPECT_EQ(manager.GetClientSize(), (platform::SIZE{500, 408}));
  EXPECT_EQ(root_->GetName(), u"root");
  EXPECT_EQ(root_->GetClass(), u"UIContainer");
  EXPECT_EQ(root_->GetFixedHeight(), 280);
  EXPECT_EQ(root_->GetBkColor(), 0xFFFFFFFFu);
}

TEST_F(MainLayout, TheTreeHasTheShippedControlsInDocumentOrder) {
  IUIContainer* root = AsContainer(root_);
  ASSERT_EQ(root->GetCount(), 3);
  IUIContainer* pages = AsContainer(root->GetItemAt(2));
  ASSERT_NE(pages, nullptr);
  const char16_t* order[] = {u"main_ver_check", u"main_ver_noupgrade", u"main_ver_fileerror", u"main_ver_history",
                             u"main_ver_progress", u"main_ver_result"};
  ASSERT_EQ(pages->GetCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(pages->GetItemAt(i)->GetName(), order[i]);
  EXPECT_TRUE(Named(u"main_ver_check")->IsVisible());
  EXPECT_FALSE(Named(u"main_ver_history")->IsVisible());
  EXPECT_FALSE(Named(u"main_updateignore")->IsVisible());
  EXPECT_EQ(Named(u"main_title")->GetText(), u"最新版本：1.0.0.100");
  EXPECT_EQ(Named(u"main_progress")->GetClass(), u"UIProgress");
  EXPECT_EQ(Named(u"main_left")->GetBkImage(), u"IDB_Icon");
  EXPECT_EQ(Named(u"main_history")->GetTextStyle(), 0x2010u);
  EXPECT_EQ(Named(u"main_updateignore")->GetCursor(), 32649);
  // Styles reach the buttons: the close button's size and tooltip.
  EXPECT_EQ(Named(u"close")->GetFixedSize(), (platform::SIZE{18, 13}));
  EXPECT_EQ(Named(u"close")->GetToolTip(), u"关闭");
  EXPECT_EQ(Named(u"min")->GetToolTip(), u"最小化");
  EXPECT_EQ(Named(u"main_update")->GetFixedSize(), (platform::SIZE{145, 43}));
}

TEST_F(MainLayout, TitleAndHeaderRows) {
  ShowPage(u"main_ver_check");
  EXPECT_EQ(Pos(root_), "0,0,500,408");
  IUIContainer* root = AsContainer(root_);
  EXPECT_EQ(Pos(root->GetItemAt(0)), "0,0,500,34");     // title row
  EXPECT_EQ(Pos(root->GetItemAt(1)), "0,34,500,164");   // header row
  EXPECT_EQ(Pos(root->GetItemAt(2)), "0,164,500,408");  // page area
  // Title row: the spacer takes the rest; each button sits 10 below the top and 10 before the next.
  EXPECT_EQ(Pos(Child(root->GetItemAt(0), 0)), "0,0,444,34");
  EXPECT_EQ(Pos(u"min"), "444,10,462,23");
  EXPECT_EQ(Pos(u"close"), "472,10,490,23");
  // Header row, centred both ways: the 106-pixel icon and the 210-pixel text column.
  EXPECT_EQ(Pos(u"main_left"), "92,46,198,152");
  EXPECT_EQ(Pos(u"main_ver_updatetip"), "198,34,408,164");
  EXPECT_EQ(Pos(Child(Named(u"main_ver_updatetip"), 0)), "238,56,408,106");
  EXPECT_EQ(Pos(u"main_title"), "238,106,408,141");
}

// The product header is never cut: its label is wider than the text in its own font, and so is the
// version line with the longest version a manifest may announce.
TEST_F(MainLayout, TheHeaderTextsFitTheirLabels) {
  ShowPage(u"main_ver_check");
  struct Case {
    CUIControl* label;
    std::u16string text;
  };
  const Case cases[] = {
      {Child(Named(u"main_ver_updatetip"), 0), u"更新维斯克浏览器"},
      {Named(u"main_title"), u"最新版本：120.0.6099.130"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.label, nullptr);
    RECT extent{0, 0, 10000, 100};
    CUIRender::PaintText(window_.manager().GetPaintDC(), &window_.manager(), extent, c.text, 0xFF000000,
                         c.label->GetFont(), platform::kDtCalcRect | platform::kDtSingleLine, 0, 0);
    const RECT pos = c.label->GetPos();
    EXPECT_GT(extent.right - extent.left, 100) << platform::Utf16ToUtf8(c.text);  // really measured
    EXPECT_LE(extent.right - extent.left, pos.right - pos.left) << platform::Utf16ToUtf8(c.text);
  }
}

TEST_F(MainLayout, CheckAndNoUpgradePages) {
  ShowPage(u"main_ver_check");
  EXPECT_EQ(Pos(u"main_ver_check"), "0,164,500,408");
  CUIControl* page = Named(u"main_ver_check");
  EXPECT_EQ(Pos(Child(page, 0)), "0,168,500,318");  // upper block, 150 high
  EXPECT_EQ(Pos(Child(page, 1)), "0,318,500,403");  // button block, 85 high
  EXPECT_EQ(Pos(u"main_tip"), "0,228,500,258");
  EXPECT_EQ(Pos(Child(Child(page, 1), 0)), "177,318,322,361");

  ShowPage(u"main_ver_noupgrade");
  EXPECT_EQ(Pos(u"main_ver_check"), "0,164,500,408");  // hidden pages keep their old place
  EXPECT_EQ(Pos(u"statustip"), "0,213,500,243");
  EXPECT_EQ(Pos(u"status_version"), "0,243,500,273");
  EXPECT_EQ(Pos(Child(Child(Named(u"main_ver_noupgrade"), 1), 0)), "177,318,322,361");
}

TEST_F(MainLayout, FileErrorPage) {
  ShowPage(u"main_ver_fileerror");
  CUIControl* page = Named(u"main_ver_fileerror");
  EXPECT_EQ(Pos(Child(page, 0)), "0,181,500,306");  // 125 + 85 centred in 244
  EXPECT_EQ(Pos(Child(Child(page, 0), 0)), "0,228,500,258");
  EXPECT_EQ(Pos(u"main_manualdownload"), "177,306,322,349");
}

TEST_F(MainLayout, HistoryPage) {
  ShowPage(u"main_ver_history");
  CUIControl* page = Named(u"main_ver_history");
  // 25 + 16 + 120 + 85 = 246 is 2 more than the page: the centring offset is -1.
  EXPECT_EQ(Pos(Child(page, 0)), "0,163,500,188");
  EXPECT_EQ(Pos(u"main_ver_history2"), "0,204,500,324");
  EXPECT_EQ(Pos(u"main_history"), "60,214,485,314");
  EXPECT_EQ(Pos(Child(page, 2)), "0,324,500,409");
  EXPECT_EQ(Pos(u"main_update"), "177,324,322,367");
  EXPECT_EQ(Pos(u"main_updateignore"), "0,0,0,0");  // never shown
}

TEST_F(MainLayout, ProgressPage) {
  ShowPage(u"main_ver_progress");
  CUIControl* upper = Child(Named(u"main_ver_progress"), 0);
  EXPECT_EQ(Pos(upper), "0,168,500,318");
  EXPECT_EQ(Pos(u"main_progress"), "47,226,452,230");
  EXPECT_EQ(Pos(Child(upper, 1)), "0,230,500,270");
  EXPECT_EQ(Pos(Child(Child(Named(u"main_ver_progress"), 1), 0)), "177,318,322,361");
}

TEST_F(MainLayout, ResultPage) {
  ShowPage(u"main_ver_result");
  CUIControl* upper = Child(Named(u"main_ver_result"), 0);
  CUIControl* row = Child(upper, 0);
  EXPECT_EQ(Pos(row), "0,213,500,273");
  EXPECT_EQ(Pos(Child(row, 0)), "110,213,180,273");
  EXPECT_EQ(Pos(u"main_result"), "180,228,420,258");
  EXPECT_EQ(Pos(u"main_result2"), "0,0,0,0");
  EXPECT_EQ(Pos(u"main_hor_update"), "0,318,500,403");
  EXPECT_EQ(Pos(u"main_result_update"), "177,318,322,361");
}

}  // namespace
