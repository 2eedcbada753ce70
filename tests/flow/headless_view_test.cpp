/*
 * Checks the view that stands in for a real window: it loads markup, keeps the named controls and
 * turns changes into text lines for a listener. The first two tests work on a small markup of
 * their own, one reading its initial state and the other changing controls and comparing the
 * reported lines. The last test loads the shipped skin and compares its controls with the state
 * the flow starts from. A view has to load its markup before controls can be looked up.
 */
#include "app/flow/headless_view.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/strings.h"

namespace {

// The markup mixes the cases that matter: a name in mixed case, "FALSE" beside "false", a control
// without a name, and four pages of which one is visible.
constexpr char16_t kMarkup[] = uR"(<?xml version="1.0" encoding="utf-8"?>
<Window size="500,408">
  <VerticalLayout name="root" height="280">
    <Label name="main_title" text="最新版本：1.0.0.100" />
    <VerticalLayout name="Main_Ver_Check">
      <Label name="main_tip" text="正在检查更新，请稍候..." />
    </VerticalLayout>
    <VerticalLayout name="main_ver_noupgrade" visible="FALSE" />
    <VerticalLayout name="main_ver_history" visible="false">
      <Label name="main_history" text="更新历史" />
    </VerticalLayout>
    <VerticalLayout name="main_ver_progress" visible="false"><Progress name="main_progress" value="0" /></VerticalLayout>
    <Label text="unnamed controls are not kept" />
  </VerticalLayout>
</Window>)";

TEST(HeadlessView, KeepsTheNamedControlsOfTheMarkup) {
  CHeadlessView view;
  ASSERT_TRUE(view.LoadMarkup(kMarkup));
  ASSERT_NE(view.Find(u"MAIN_TITLE"), nullptr);  // names compare without case
  EXPECT_EQ(view.Find(u"main_title")->Text(), u"最新版本：1.0.0.100");
  EXPECT_TRUE(view.Find(u"main_ver_check")->Visible());
  // This page is marked "FALSE" in capitals, so the attribute's value is read without regard to
  // case.
  EXPECT_FALSE(view.Find(u"main_ver_noupgrade")->Visible());
  EXPECT_EQ(view.Find(u"main_ver_check")->Name(), u"Main_Ver_Check");
  EXPECT_EQ(view.FindControl(u"nothing"), nullptr);
  EXPECT_EQ(view.VisiblePage(), u"main_ver_check");
  // The Label is never closed, so the markup is not well formed and loading reports failure.
  EXPECT_FALSE(view.LoadMarkup(u"<Window><Label></Window>"));
}

TEST(HeadlessView, ReportsEachChangeOnce) {
  CHeadlessView view;
  ASSERT_TRUE(view.LoadMarkup(kMarkup));
  std::vector<std::string> lines;
  view.SetChangeListener([&](const std::string& line) { lines.push_back(line); });

  // The lookup uses lower case, but the reported line below carries the spelling of the markup,
  // Main_Ver_Check.
  view.FindControl(u"main_ver_check")->SetVisible(false);
  view.FindControl(u"main_ver_history")->SetVisible(true);
  view.FindControl(u"main_ver_history")->SetVisible(true);  // no change, no line
  view.FindControl(u"main_history")->SetText(u"a\r\nb");
  view.FindControl(u"main_history")->SetFixedHeight(162);
  view.FindControl(u"main_progress")->SetValue(40);
  view.ShowWindow(WindowShow::kShowNoActivate);
  view.ShowWindow(WindowShow::kShowNoActivate);
  view.ShowWindow(WindowShow::kShow);  // brought forward even when already shown
  view.Minimize();

  // Ten calls give eight lines: the second SetVisible(true) and the second kShowNoActivate change
  // nothing and stay silent. Hiding a page reports "hide", showing one reports "page".
  EXPECT_EQ(lines, (std::vector<std::string>{"hide Main_Ver_Check", "page main_ver_history",
                                             "text main_history: a\r\nb", "height main_history: 162",
                                             "value main_progress: 40", "window shown",
                                             "window shown and brought to the front", "window minimised"}));
  EXPECT_EQ(view.VisiblePage(), u"main_ver_history");
  EXPECT_EQ(view.Find(u"main_history")->FixedHeight(), 162);
  EXPECT_EQ(view.Find(u"main_progress")->Value(), 40);
  // Minimising does not count as hiding, so the window is still visible here.
  EXPECT_TRUE(view.WindowVisible());
  EXPECT_EQ(view.TimesMinimised(), 1);

  // main_ver_history is still visible from the steps above, so this makes a second visible page.
  view.FindControl(u"main_ver_progress")->SetVisible(true);
  EXPECT_EQ(view.VisiblePage(), u"");  // two pages at once is no single page
}

}  // namespace

namespace {

// The shipped main window, as the flow finds it before its first step.
TEST(HeadlessView, ShippedSkinHasEveryControlOfTheFlowInItsInitialState) {
  std::ifstream in(std::string(VESK_SOURCE_DIR) + "/skin/xmls/mainframe.xml", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CHeadlessView view;
  ASSERT_TRUE(view.LoadMarkup(platform::Utf8ToUtf16(bytes)));
  struct Expected {
    std::u16string name;
    bool visible;
    std::u16string text;
  } expected[] = {
      {u"main_ver_updatetip", true, u""},
      {u"main_title", true, u"最新版本：1.0.0.100"},
      {u"main_ver_check", true, u""},
      {u"main_tip", true, u"正在检查更新，请稍候..."},
      {u"main_ver_noupgrade", false, u""},
      {u"statustip", true, u"您当前已经是最新版本"},
      {u"status_version", true, u"当前版本：1.0.0.0"},
      {u"main_ver_fileerror", false, u""},
      {u"main_manualdownload", true, u"手动下载"},
      {u"main_ver_history", false, u""},
      {u"main_history", true, u"更新历史"},
      {u"main_update", true, u"立即更新"},
      {u"main_updateignore", false, u"忽略此版本"},
      {u"main_ver_progress", false, u""},
      {u"main_progress", true, u""},
      {u"main_ver_result", false, u""},
      {u"main_result2", false, u"请手动关闭维斯克浏览器"},
      {u"main_result_update", true, u"立即更新"},
      {u"main_result_next", false, u"下次启动时更新"},
      {u"min", true, u""},
      {u"close", true, u""},
  };
  for (const auto& e : expected) {
    // The flags are each control's own: main_history is expected visible although
    // main_ver_history, the page that holds it in kMarkup, is hidden.
    const CHeadlessView::Control* c = view.Find(e.name);
    ASSERT_NE(c, nullptr) << platform::Utf16ToUtf8(e.name);
    EXPECT_EQ(c->Visible(), e.visible) << platform::Utf16ToUtf8(e.name);
    // An empty expected text means that the text is not compared, not that it has to be empty.
    if (!e.text.empty()) {
      EXPECT_EQ(c->Text(), e.text) << platform::Utf16ToUtf8(e.name);
    }
  }
  EXPECT_EQ(view.VisiblePage(), u"main_ver_check");
}

}  // namespace
