// The skin the upgrader ships, as the build embeds it: its catalogue, images and main layout.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/module.h"
#include "platform/strings.h"
#include "ui/resources/markup.h"
#include "ui/resources/res_manager.h"
#include "ui/resources/zip_loader.h"

namespace {

using norui::CUIMarkup;
using norui::CUIMarkupNode;
using norui::CUIResManager;

// A null pointer is turned into a visible marker text instead of being passed to the converter, so
// a missing name or value can still be printed in a failure message or compared with an expected
// string.
std::string U8(const char16_t* text) { return text == nullptr ? "<null>" : platform::Utf16ToUtf8(text); }

// googletest builds a new fixture object for every test, so each test starts with its own freshly
// initialised manager. A fatal failure in SetUp keeps the test body from running, which is why the
// bodies use manager_ without checking it again.
class ShippedSkin : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loader is handed over before Init, because Init itself receives only the module, the
    // resource name and the resource type.
    manager_.SetLoader(std::make_unique<norui::CUIZipLoader>());
    ASSERT_TRUE(manager_.Init(platform::ProgramModule(), u"IDR_SKIN", u"SKIN"));
  }

  CUIResManager manager_;
};

// Walks the table once and treats a row in one of two ways: a zero width expects the lookup to
// return null, while any other width expects a decoded image of exactly that size. Changing an
// image's size in the skin means changing its row here.
TEST_F(ShippedSkin, ImagesOfTheCatalogue) {
  struct Expected {
    const char16_t* id;
    int width;  // 0: listed, but not in the archive
    int height;
  };
  // The widths of the button images are multiples of a cell width that the styles use: 435 is 3 ×
  // 145 for the default button, and 54 is 3 × 18 for the close and minimise buttons.
  // StylesOfTheMainWindow checks the same figures from the side of the styles.
  const Expected images[] = {
      {u"IDB_MAINFRAME_AERO", 34, 34}, {u"IDB_Default_Button", 435, 43}, {u"IDB_SYSBTN_CLOSE", 54, 13},
      {u"IDB_SYSBTN_MAX", 0, 0},       {u"IDB_SYSBTN_RESTORE", 0, 0},    {u"IDB_SYSBTN_MIN", 54, 13},
      {u"IDB_SYSBTN_SKIN", 0, 0},      {u"IDB_RadioBtn", 64, 16},        {u"IDB_CheckBtn", 64, 16},
      {u"IDB_Button_Cancle", 0, 0},    {u"IDB_Button_OK", 0, 0},         {u"IDB_Icon", 106, 106},
      {u"IDB_Combo_VScrollbar", 28, 64}, {u"IDB_PROGRESS_BG", 10, 4},    {u"IDB_PROGRESS_GREEN", 10, 4},
  };
  for (const Expected& e : images) {
    norui::tagImageInfo* image = manager_.GetImage(e.id);
    // The continue is needed because the checks further down dereference the image, which is
    // expected to be null for these rows.
    if (e.width == 0) {
      EXPECT_EQ(image, nullptr) << U8(e.id);
      continue;
    }
    // These two checks are fatal because the lines after them read through the pointer. A failure
    // ends the whole test, so later rows of the table are then not reported.
    ASSERT_NE(image, nullptr) << U8(e.id);
    ASSERT_NE(image->dib, nullptr) << U8(e.id);
    EXPECT_EQ(image->width, e.width) << U8(e.id);
    EXPECT_EQ(image->height, e.height) << U8(e.id);
  }
}

// Samples single pixels instead of comparing whole pictures, so artwork can be redrawn as long as
// the properties that the layout depends on remain. The coordinates are tied to the image sizes
// expected in ImagesOfTheCatalogue and have to move with them.
TEST_F(ShippedSkin, ArtworkHasTheShapesTheLayoutReliesOn) {
  // The shadow fades out over its 11-pixel border and is darkest next to the window.
  norui::tagImageInfo* shadow = manager_.GetImage(u"IDB_MAINFRAME_AERO");
  ASSERT_NE(shadow, nullptr);
  EXPECT_TRUE(shadow->alpha);
  // Alpha sits in the top byte of a pixel, so shifting right by 24 leaves a value from 0 to 255.
  // The lambda reads through shadow, so it may be called only after the null check above.
  const auto alphaAt = [&](int x, int y) { return shadow->dib->pixel(x, y) >> 24; };
  // Row 17 is the middle of the 34-pixel height, away from the rounded influence of the corners.
  // Going inwards from the left edge, column 0 is the outermost, 10 is the last one of the
  // 11-pixel border and 11 is the first one inside it.
  EXPECT_LT(alphaAt(0, 17), 8u);
  // Compares two columns of the border with each other, so the fade must grow towards the window
  // without being tied to exact values.
  EXPECT_LT(alphaAt(5, 17), alphaAt(10, 17));
  EXPECT_GT(alphaAt(11, 17), 40u);
  // The three looks of a button differ in the middle of their cells.
  norui::tagImageInfo* button = manager_.GetImage(u"IDB_Default_Button");
  ASSERT_NE(button, nullptr);
  // A cell is 145 by 43, so its middle is at 72, 21. Adding the cell width once and twice gives
  // columns 72, 217 and 362 for the normal, hot and pushed looks.
  const uint32_t normal = button->dib->pixel(72, 21), hot = button->dib->pixel(145 + 72, 21),
                 pushed = button->dib->pixel(290 + 72, 21);
  EXPECT_EQ(normal >> 24, 0xFFu);
  // All three pairs are compared, since two looks could still be equal when only neighbours are
  // checked.
  EXPECT_NE(normal, hot);
  EXPECT_NE(normal, pushed);
  EXPECT_NE(hot, pushed);
  // The icon has transparent corners around an opaque tile.
  norui::tagImageInfo* icon = manager_.GetImage(u"IDB_Icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->dib->pixel(0, 0) >> 24, 0u);
  // Column 53 is the middle of the 106-pixel width, and row 95 lies ten rows above the last one,
  // which is 105.
  EXPECT_EQ(icon->dib->pixel(53, 95) >> 24, 0xFFu);
}

// Checks both halves of a catalogue font: the attributes read from the skin and the font object
// created from them. The second half is read back through GetObjectW, so a mistake in creating the
// font shows up even when the attributes were read correctly.
TEST_F(ShippedSkin, FontsOfTheCatalogue) {
  struct Expected {
    const char16_t* id;
    int size;
    bool bold;
    bool underline;
  };
  // In this table the digits of an id give the size, and a trailing b or u stands for bold or
  // underline: font14bu is 14, bold and underlined. No entry is italic, so that is checked in the
  // loop without a column of its own.
  const Expected fonts[] = {
      {u"font6", 6, false, false},    {u"font8", 8, false, false},     {u"font10", 10, false, false},
      {u"font12", 12, false, false},  {u"font12u", 12, false, true},   {u"font12b", 12, true, false},
      {u"font13", 13, false, false},  {u"font13b", 13, true, false},   {u"font14", 14, false, false},
      {u"font14b", 14, true, false},  {u"font14bu", 14, true, true},   {u"font16", 16, false, false},
      {u"font18", 18, false, false},  {u"font20", 20, false, false},   {u"font20b", 20, true, false},
      {u"font22", 22, false, false},  {u"font24", 24, false, false},   {u"font26", 26, false, false},
      {u"font28", 28, false, false},  {u"font30", 30, false, false},   {u"font50", 50, false, false},
  };
  for (const Expected& e : fonts) {
    norui::tagFontInfo* font = manager_.GetFont(e.id);
    ASSERT_NE(font, nullptr) << U8(e.id);
    EXPECT_EQ(font->size, e.size) << U8(e.id);
    EXPECT_EQ(font->bold, e.bold) << U8(e.id);
    EXPECT_EQ(font->underline, e.underline) << U8(e.id);
    EXPECT_FALSE(font->italic) << U8(e.id);
    EXPECT_EQ(font->faceName, u"") << U8(e.id);
    platform::LOGFONTW log;
    // Fatal because log has no initial values; its fields may be read only after this call has
    // filled them.
    ASSERT_TRUE(platform::GetObjectW(font->font.get(), &log)) << U8(e.id);
    // The face of the created font must be the one the system uses for icon titles, so the
    // expected name is asked for at run time and not written into the test.
    EXPECT_EQ(std::u16string(log.lfFaceName), platform::GetIconTitleLogFont().lfFaceName) << U8(e.id);
    // A negative lfHeight asks for a character height, not a cell height, in device units. The
    // catalogue size goes in unscaled, so font14 has to give -14.
    EXPECT_EQ(log.lfHeight, -e.size) << U8(e.id);
    EXPECT_GT(font->metrics.tmHeight, 0) << U8(e.id);
  }
  EXPECT_EQ(manager_.GetFont(u"font1"), nullptr);  // main_title names it; the window's default font is used
}

// Looks at the styles in three steps: every listed id must give well-formed markup under its own
// id, one style is compared in full, and one id is looked up in two spellings.
TEST_F(ShippedSkin, StylesOfTheCatalogue) {
  for (const char16_t* id :
       {u"IDS_DEFAULT_TEXT", u"IDS_DEFAULT_LABEL", u"IDS_PLUGINS_BG", u"IDS_COMCTRL_EDIT", u"IDS_COMCTRL_OK_BUTTON",
        u"IDS_COMCTRL_CANCEL_BUTTON", u"IDS_TextStyle_TimeFormat", u"IDS_DEFAULT_BUTTON", u"IDS_CLOSE_BUTTON",
        u"IDS_MIN_BUTTON", u"IDS_MAX_BUTTON", u"IDS_RESTORE_BUTTON", u"IDS_SKIN_BUTTON", u"IDS_MENU_BUTTON",
        u"IDS_Default_Combo", u"IDS_Default_Combo1", u"IDS_Default_Combo2", u"IDS_Default_ComboTimeFormat",
        u"IDS_Default_ComboCountdown", u"IDS_Combo_VcomboScrollBar", u"IDS_Combo_VScrollBar", u"IDS_Combo_VScrollBar1",
        u"IDS_COMCTRL_SWITCH", u"IDS_Radio", u"IDS_Check", u"IDS_Set_LabelBg", u"IDS_RightMenu_Bg",
        u"IDS_RightMenu_List", u"IDS_Plugins_ItemHover"}) {
    const std::u16string style = manager_.GetStyle(id);
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test that yields 0 or npos. The prefix includes the quote after the id; without it the text
    // of IDS_Default_Combo1 would also pass for IDS_Default_Combo.
    EXPECT_EQ(style.rfind(u"<Style id=\"" + std::u16string(id) + u"\">", 0), 0u) << U8(id);
    // The style is parsed as a document of its own, which is also how StyleEntries reads it.
    CUIMarkup parsed(style);
    EXPECT_TRUE(parsed.GetRoot().IsValid()) << U8(id) << ": " << U8(parsed.GetLastErrorMessage());
  }
  // Compared as raw text, so white space between the elements or a changed order would fail here
  // even though the parsed entries might be the same.
  EXPECT_EQ(manager_.GetStyle(u"IDS_DEFAULT_LABEL"),
            u"<Style id=\"IDS_DEFAULT_LABEL\"><textcolor>#ff5e5e5e</textcolor><height>30</height>"
            u"<font>font14</font></Style>");
  // The main layout spells this id IDS_Min_BUTTON, so the lookup must not depend on case. The loop
  // above has already shown that the upper-case id gives a real style, so two failed lookups
  // cannot pass as equal.
  EXPECT_EQ(manager_.GetStyle(u"IDS_Min_BUTTON"), manager_.GetStyle(u"IDS_MIN_BUTTON"));
}

// The entries of a style as the controls apply them: name to value, in order.
std::vector<std::pair<std::string, std::string>> StyleEntries(CUIResManager& manager, const char16_t* id) {
  // The markup is local to this function. Names and values are converted to strings that the
  // result owns while the markup is still alive, so the caller can keep them afterwards.
  CUIMarkup parsed(manager.GetStyle(id));
  std::vector<std::pair<std::string, std::string>> entries;
  // Visits only the direct children of the style element; anything nested deeper would not be
  // listed.
  for (CUIMarkupNode e = parsed.GetRoot().GetChild(); e.IsValid(); e = e.GetSibling()) {
    entries.emplace_back(U8(e.GetName()), U8(e.GetValue()));
  }
  return entries;
}

// The button styles are compared as whole vectors, so an added, missing or reordered entry fails
// as well as a wrong value. The scroll bar style is checked more loosely, by selected keys.
TEST_F(ShippedSkin, StylesOfTheMainWindow) {
  using Entries = std::vector<std::pair<std::string, std::string>>;
  // The status image has to add up: three cells of 145 by 43 fill the 435 by 43 picture, and the
  // width and height entries equal one cell. The status list has five places for those three
  // cells.
  EXPECT_EQ(StyleEntries(manager_, u"IDS_DEFAULT_BUTTON"),
            (Entries{{"fade", "true"},
                     {"paintmode", "paintnormal"},
                     {"width", "145"},
                     {"height", "43"},
                     {"statusimage", "file='IDB_Default_Button' size='435,43' statussize='145,43' statuscount='3' "
                                     "statuslist='0,1,2,-1,-1'"}}));
  // Same arithmetic as for the default button: three cells of 18 by 13 make up the 54 by 13 image.
  EXPECT_EQ(StyleEntries(manager_, u"IDS_CLOSE_BUTTON"),
            (Entries{{"tooltip", "关闭"},
                     {"fade", "true"},
                     {"paintmode", "paintnormal"},
                     {"width", "18"},
                     {"height", "13"},
                     {"statusimage", "file='IDB_SYSBTN_CLOSE' size='54,13' statussize='18,13' statuscount='3' "
                                     "statuslist='0,1,2,-1,-1'"}}));
  // Uses the mixed-case spelling from the layout on purpose, so the entries are those the min
  // button is given.
  EXPECT_EQ(StyleEntries(manager_, u"IDS_Min_BUTTON"),
            (Entries{{"tooltip", "最小化"},
                     {"fade", "true"},
                     {"paintmode", "paintnormal"},
                     {"width", "18"},
                     {"height", "13"},
                     {"statusimage", "file='IDB_SYSBTN_MIN' size='54,13' statussize='18,13' statuscount='3' "
                                     "statuslist='0,1,2,-1,-1'"}}));
  // The entries go into a map, which drops their order and keeps the first of two equal names.
  // Keys not mentioned below are not checked, and at() throws for a missing key, which googletest
  // reports as a failure.
  const Entries scrollBar = StyleEntries(manager_, u"IDS_Combo_VScrollBar");
  const std::map<std::string, std::string> bar(scrollBar.begin(), scrollBar.end());
  EXPECT_EQ(bar.at("scrollsize"), "14");
  EXPECT_EQ(bar.at("width"), "14");
  EXPECT_EQ(bar.at("showbutton1"), "false");
  EXPECT_EQ(bar.at("showbutton2"), "false");
  // The source rectangle is left, top, right, bottom: 0,32,14,64 is 14 wide and 32 high. Read as a
  // width and height, 32 + 64 would run past the image's 64 rows. The 28 by 64 image thus holds
  // four such cells, with the thumbs in the lower half.
  EXPECT_EQ(bar.at("thumbnormalimage"), "file='IDB_Combo_VScrollbar' source='0,32,14,64' corner='0,2,0,2'");
  for (const char* key : {"thumbhotimage", "thumbpushedimage"}) {
    EXPECT_EQ(bar.at(key), "file='IDB_Combo_VScrollbar' source='14,32,28,64' corner='0,2,0,2'") << key;
  }
  // The hot and pushed tracks share the upper right cell, just as the hot and pushed thumbs share
  // the lower right one.
  for (const char* key : {"bkhotimage", "bkpushedimage"}) {
    EXPECT_EQ(bar.at(key), "file='IDB_Combo_VScrollbar' source='14,0,28,32' corner='0,2,0,2'") << key;
  }
}

// The main layout's elements in document order.
class MainLayout : public ShippedSkin {
 protected:
  void SetUp() override {
    // The base set-up has to run first, because the layout file is read through the manager that
    // it initialises.
    ShippedSkin::SetUp();
    data_ = manager_.GetFileData(u"IDX_MAINFRAME");
    // Fatal, so Collect runs only on a layout that was parsed completely, and the parser's message
    // is printed with the failure.
    ASSERT_TRUE(markup_.LoadFromMem(reinterpret_cast<const uint8_t*>(data_.data()), data_.size(), norui::kMarkupUtf8))
        << U8(markup_.GetLastErrorMessage());
    Collect(markup_.GetRoot());
  }

  // The loop moves along the siblings and the recursion goes down to the children, so a parent is
  // stored before its descendants and these before its next sibling. A root with children a and b,
  // where a contains c, gives root, a, c, b. The node is passed by value, so advancing it leaves
  // the caller's copy alone.
  void Collect(CUIMarkupNode node) {
    for (; node.IsValid(); node = node.GetSibling()) {
      nodes_.push_back(node);
      Collect(node.GetChild());
    }
  }

  // Every element of that name attribute, in document order.
  std::vector<CUIMarkupNode> Named(std::u16string_view name) {
    std::vector<CUIMarkupNode> found;
    for (CUIMarkupNode& node : nodes_) {
      // The string_view on the right makes this a comparison of characters; two plain pointers
      // would compare as addresses.
      if (node.GetAttributeValue(u"name") == name) found.push_back(node);
    }
    return found;
  }

  // For names that must be unique in the layout. The count is checked with EXPECT because the
  // fatal form cannot be used in a function that returns a value. After a failure the test
  // therefore goes on with the first match, or with a default node if there was none.
  CUIMarkupNode One(std::u16string_view name) {
    std::vector<CUIMarkupNode> found = Named(name);
    EXPECT_EQ(found.size(), 1u) << platform::Utf16ToUtf8(name);
    return found.empty() ? CUIMarkupNode() : found.front();
  }

  // Members are destroyed in reverse order, so the nodes go before the markup they were taken
  // from, and the markup goes before the bytes it was loaded from. Keep this order when adding
  // members.
  std::string data_;
  CUIMarkup markup_;
  std::vector<CUIMarkupNode> nodes_;
};

std::map<std::string, std::string> Attributes(CUIMarkupNode node) {
  std::map<std::string, std::string> out;
  // If an attribute appeared twice, the later value would replace the earlier one.
  for (int i = 0; i < node.GetAttributeCount(); ++i) out[U8(node.GetAttributeName(i))] = U8(node.GetAttributeValue(i));
  // The element's own name shares the map with the attributes, so one list of expectations can
  // cover both. An XML attribute name cannot contain angle brackets, so this key cannot clash with
  // a real attribute.
  out["<element>"] = U8(node.GetName());
  return out;
}

// The expected attributes must all be present with these values.
void ExpectAttributes(CUIMarkupNode node, const std::map<std::string, std::string>& expected) {
  // A fatal check returns only from this helper. The calling test continues with its next
  // statement, so one missing element does not hide the results for the others.
  ASSERT_TRUE(node.IsValid());
  const std::map<std::string, std::string> actual = Attributes(node);
  for (const auto& [key, value] : expected) {
    const auto found = actual.find(key);
    // Fatal because the next line dereferences the iterator. A missing attribute ends the
    // comparison for this node, whereas wrong values are all reported.
    ASSERT_NE(found, actual.end()) << key << " of " << U8(node.GetAttributeValue(u"name"));
    EXPECT_EQ(found->second, value) << key << " of " << U8(node.GetAttributeValue(u"name"));
  }
}

// Ties the window to the shadow artwork: the border and the corners are both 11 pixels, the same
// border width whose fade the pixel test samples.
TEST_F(MainLayout, WindowAndRoot) {
  CUIMarkupNode window = markup_.GetRoot();
  ExpectAttributes(window, {{"<element>", "Window"},
                            {"size", "500,408"},
                            {"mininfo", "500,408"},
                            {"caption", "0,408,0,0"},
                            {"shadow", "true"},
                            {"shadowborder", "11,11,11,11"},
                            {"shadowimage", "res='IDB_MAINFRAME_AERO' corner='11,11,11,11'"}});
  // Root must be the first child of the window, not merely present somewhere in the layout as One
  // would accept.
  EXPECT_EQ(window.GetChild().GetAttributeValue(u"name"), std::u16string_view(u"root"));
  ExpectAttributes(One(u"root"), {{"<element>", "VerticalLayout"}, {"height", "280"}, {"bkcolor", "#ffffffff"}});
}

TEST_F(MainLayout, TitleAndHeaderRows) {
  // The rows of the title area are reached by position: the first child of root is the title row,
  // and its next sibling is the header row. Inserting an element before either of them breaks this
  // test.
  CUIMarkupNode titleRow = One(u"root").GetChild();
  ExpectAttributes(titleRow, {{"<element>", "HorizontalLayout"}, {"height", "34"}});
  EXPECT_EQ(U8(titleRow.GetChild().GetName()), "Control");
  // This mixed-case id is the reason StylesOfTheCatalogue compares the two spellings.
  ExpectAttributes(One(u"min"), {{"<element>", "Button"}, {"style", "IDS_Min_BUTTON"}, {"margin", "0,10,10,0"}});
  ExpectAttributes(One(u"close"), {{"<element>", "Button"}, {"style", "IDS_CLOSE_BUTTON"}, {"margin", "0,10,10,0"}});

  ExpectAttributes(titleRow.GetSibling(), {{"<element>", "HorizontalLayout"}, {"height", "130"}, {"layout", "center,vcenter"}});
  // The label has exactly the 106 by 106 size that ImagesOfTheCatalogue expects of IDB_Icon.
  ExpectAttributes(One(u"main_left"), {{"<element>", "Label"}, {"width", "106"}, {"height", "106"}, {"bkimage", "IDB_Icon"}});
  CUIMarkupNode tip = One(u"main_ver_updatetip");
  ExpectAttributes(tip, {{"<element>", "VerticalLayout"}, {"width", "210"}});
  ExpectAttributes(tip.GetChild(), {{"<element>", "Label"},
                                    {"text", "更新维斯克浏览器"},
                                    {"textcolor", "#ff5e5e5e"},
                                    {"font", "font20"},
                                    {"height", "50"},
                                    {"margin", "40,0,0,0"}});
  ExpectAttributes(One(u"main_title"), {{"<element>", "Label"},
                                        {"text", "最新版本：1.0.0.100"},
                                        {"textcolor", "#ff5e5e5e"},
                                        {"font", "font1"},
                                        {"height", "35"},
                                        {"margin", "40,0,0,0"}});
}

// Follows the sibling chain from the first page, so the pages must stand directly next to each
// other in this order, with nothing between or after them. Only the first one starts out visible.
TEST_F(MainLayout, PagesInOrderWithTheirInitialVisibility) {
  const std::pair<const char16_t*, bool> pages[] = {
      {u"main_ver_check", true},    {u"main_ver_noupgrade", false}, {u"main_ver_fileerror", false},
      {u"main_ver_history", false}, {u"main_ver_progress", false},  {u"main_ver_result", false},
  };
  CUIMarkupNode page = One(u"main_ver_check");
  for (const auto& [name, visible] : pages) {
    ASSERT_TRUE(page.IsValid()) << U8(name);
    EXPECT_EQ(U8(page.GetAttributeValue(u"name")), U8(name));
    // A page counts as hidden only when its attribute is exactly the text false; other values
    // count as visible. The conversion to string_view is needed to compare characters, not
    // addresses.
    EXPECT_EQ(std::u16string_view(page.GetAttributeValue(u"visible")) != u"false", visible) << U8(name);
    page = page.GetSibling();
  }
  // The walk must have run off the end here, so a new page has to be added to the table above.
  EXPECT_FALSE(page.IsValid());
}

TEST_F(MainLayout, NamedControlsWithTheirTexts) {
  struct Expected {
    const char16_t* name;
    const char* element;
    const char* text;
    bool visible;
  };
  const Expected controls[] = {
      {u"main_tip", "Label", "正在检查更新，请稍候...", true},
      {u"statustip", "Label", "您当前已经是最新版本", true},
      {u"status_version", "Label", "当前版本：1.0.0.0", true},
      {u"main_manualdownload", "Button", "手动下载", true},
      {u"main_history", "Label", "更新历史", true},
      {u"main_update", "Button", "立即更新", true},
      {u"main_updateignore", "Button", "忽略此版本", false},
      {u"main_progress", "Progress", "", true},
      {u"main_result", "Label", "会关闭维斯克浏览器并立即安装", true},
      {u"main_result2", "Label", "请手动关闭维斯克浏览器", false},
      {u"main_result_update", "Button", "立即更新", true},
      {u"main_result_next", "Button", "下次启动时更新", false},
  };
  for (const Expected& e : controls) {
    // Going through One also checks that the name occurs only once in the whole layout.
    CUIMarkupNode node = One(e.name);
    ASSERT_TRUE(node.IsValid()) << U8(e.name);
    EXPECT_EQ(U8(node.GetName()), e.element) << U8(e.name);
    EXPECT_EQ(U8(node.GetAttributeValue(u"text")), e.text) << U8(e.name);
    EXPECT_EQ(std::u16string_view(node.GetAttributeValue(u"visible")) != u"false", e.visible) << U8(e.name);
  }
  // Three buttons share this name, so One would fail for it; they are told apart by document
  // order.
  const std::vector<CUIMarkupNode> cancels = Named(u"main_cancle");
  // Fatal because the count bounds the loop below, which indexes an array of three texts.
  ASSERT_EQ(cancels.size(), 3u);
  const char* texts[] = {"取消", "确定", "取消"};
  for (size_t i = 0; i < cancels.size(); ++i) {
    CUIMarkupNode cancel = cancels[i];
    ExpectAttributes(cancel, {{"<element>", "Button"},
                              {"text", texts[i]},
                              {"style", "IDS_DEFAULT_BUTTON"},
                              {"textcolor", "#ffffffff"},
                              {"font", "font20"}});
  }
  ExpectAttributes(One(u"main_hor_update"), {{"<element>", "HorizontalLayout"}, {"height", "85"}});
  // The pages' labels that have no name.
  std::vector<std::string> unnamedTexts;
  for (CUIMarkupNode& node : nodes_) {
    // The second condition looks at the first character of the text, so elements without a name
    // are listed only if they show something.
    if (std::u16string_view(node.GetAttributeValue(u"name")).empty() && *node.GetAttributeValue(u"text") != 0) {
      unnamedTexts.push_back(U8(node.GetAttributeValue(u"text")));
    }
  }
  // The list is exact and in document order, so a new unnamed label has to be added at its place.
  // The last text is also on main_update and main_result_update, which are left out because they
  // have names.
  EXPECT_EQ(unnamedTexts, (std::vector<std::string>{"更新维斯克浏览器", "下载升级文件失败！",
                                                   "您的软件版本太老已停止使用，请升级到新版本",
                                                   "正在下载最新版本...", "立即更新"}));
}

TEST_F(MainLayout, PageBlocksSizesColoursAndFonts) {
  // Upper blocks and button rows.
  for (const char16_t* page : {u"main_ver_check", u"main_ver_noupgrade", u"main_ver_progress", u"main_ver_result"}) {
    // The blocks are found by position: the first child of a page is its upper block and the next
    // sibling is its button row. On these four pages they are 150 and 85 high, 235 together.
    CUIMarkupNode upper = One(page).GetChild();
    ExpectAttributes(upper, {{"height", "150"}});
    ExpectAttributes(upper.GetSibling(), {{"<element>", "HorizontalLayout"}, {"height", "85"}});
  }
  // The file error page is kept out of the loop because its upper block is 125 high, not 150.
  ExpectAttributes(One(u"main_ver_fileerror").GetChild(), {{"height", "125"}});
  ExpectAttributes(One(u"main_tip"), {{"font", "font14"}, {"height", "30"}, {"textcolor", "#ff5e5e5e"}});
  ExpectAttributes(One(u"statustip"), {{"font", "font18"}, {"height", "30"}, {"textcolor", "#ff5e5e5e"}});
  ExpectAttributes(One(u"status_version"), {{"height", "30"}, {"textcolor", "#ff787878"}});
  ExpectAttributes(One(u"main_ver_fileerror").GetChild().GetChild(),
                   {{"text", "下载升级文件失败！"}, {"font", "font18"}, {"height", "30"}, {"textcolor", "#ff5e5e5e"}});
  ExpectAttributes(One(u"main_manualdownload"), {{"style", "IDS_DEFAULT_BUTTON"}, {"textcolor", "#ffffffff"}, {"font", "font20"}});

  // The history page.
  CUIMarkupNode warning = One(u"main_ver_history").GetChild();
  ExpectAttributes(warning, {{"height", "25"}, {"textcolor", "#00ff0000"}});
  ExpectAttributes(One(u"main_ver_history2"), {{"height", "120"},
                                               {"margin", "0,16,0,0"},
                                               {"bkcolor", "#fff7f7f7"},
                                               {"vscrollbar", "true"},
                                               {"vscrollbarstyle", "IDS_Combo_VScrollBar"}});
  ExpectAttributes(One(u"main_history"), {{"textcolor", "#ff5e5e5e"},
                                          {"textstyle", "left,top,wordbreak:true"},
                                          {"font", "font14"},
                                          {"margin", "60,10,15,10"}});
  // The button row is reached from main_ver_history2 and not from the page's first child, which is
  // the 25-high warning, so this page does not fit the loop above either.
  ExpectAttributes(One(u"main_ver_history2").GetSibling(), {{"<element>", "HorizontalLayout"}, {"height", "85"}});
  ExpectAttributes(One(u"main_update"),
                   {{"style", "IDS_DEFAULT_BUTTON"}, {"textcolor", "#ffffffff"}, {"font", "font18"}, {"margin", "177,0,0,0"}});
  ExpectAttributes(One(u"main_updateignore"), {{"width", "85"},
                                               {"margin", "80,14,0,0"},
                                               {"cursor", "hand"},
                                               {"textstyle", "right,vcenter"},
                                               {"textcolor", "#ffc1c2c3"},
                                               {"font", "font14"}});

  // The progress page.
  ExpectAttributes(One(u"main_progress"), {{"width", "405"},
                                           {"height", "4"},
                                           {"margin", "0,10,0,0"},
                                           {"value", "0"},
                                           {"bkimage", "file='IDB_PROGRESS_BG' corner='2,0,2,0'"},
                                           {"foreimage", "file='IDB_PROGRESS_GREEN' corner='2,0,2,0'"}});
  ExpectAttributes(One(u"main_progress").GetSibling(), {{"text", "正在下载最新版本..."}, {"font", "font14"}, {"height", "40"}});

  // The result page.
  CUIMarkupNode resultRow = One(u"main_ver_result").GetChild().GetChild();
  // The row lies two levels below the page: first the upper block, then the row inside it.
  ExpectAttributes(resultRow, {{"<element>", "HorizontalLayout"}, {"height", "60"}});
  ExpectAttributes(resultRow.GetChild(), {{"text", "立即更新"},
                                          {"textcolor", "#ff00c0ff"},
                                          {"font", "font16"},
                                          {"width", "70"},
                                          {"margin", "30,0,0,0"}});
  // This label and main_result2 have the same size and font but different alignment.
  // NamedControlsWithTheirTexts expects only this one to be visible at first.
  ExpectAttributes(One(u"main_result"), {{"width", "240"}, {"height", "30"}, {"textstyle", "left,vcenter"}, {"font", "font16"}});
  ExpectAttributes(One(u"main_result2"), {{"width", "240"}, {"height", "30"}, {"textstyle", "center,vcenter"}, {"font", "font16"}});
  ExpectAttributes(One(u"main_result_update"), {{"style", "IDS_DEFAULT_BUTTON"}, {"textcolor", "#ffffffff"}, {"font", "font18"}});
  ExpectAttributes(One(u"main_result_next"),
                   {{"style", "IDS_DEFAULT_BUTTON"}, {"textcolor", "#ffffffff"}, {"font", "font18"}, {"margin", "20,0,0,0"}});
}

// Checks the links between layout and catalogue instead of fixed values, so it also covers
// elements added later. Attributes that are empty are skipped.
TEST_F(MainLayout, EveryImageAndStyleItNamesIsInTheCatalogue) {
  for (CUIMarkupNode& node : nodes_) {
    const std::u16string_view style = node.GetAttributeValue(u"style");
    if (!style.empty()) {
      EXPECT_FALSE(manager_.GetStyle(style).empty()) << U8(node.GetAttributeValue(u"name"));
    }
    const std::u16string_view scrollStyle = node.GetAttributeValue(u"vscrollbarstyle");
    if (!scrollStyle.empty()) {
      EXPECT_FALSE(manager_.GetStyle(scrollStyle).empty());
    }
    for (const char16_t* attribute : {u"bkimage", u"foreimage", u"shadowimage"}) {
      const std::u16string_view image = node.GetAttributeValue(attribute);
      if (!image.empty()) {
        // GetImageEx is used because the values come in two forms: a bare id such as IDB_Icon, or
        // a description that names the image together with its corners.
        EXPECT_NE(manager_.GetImageEx(image), nullptr) << platform::Utf16ToUtf8(image);
      }
    }
    const std::u16string_view font = node.GetAttributeValue(u"font");
    // font1 is exempt because FontsOfTheCatalogue expects the lookup of that name to return null.
    if (!font.empty() && font != u"font1") {
      EXPECT_NE(manager_.GetFont(font), nullptr) << platform::Utf16ToUtf8(font);
    }
  }
}

}  // namespace
