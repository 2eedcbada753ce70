/*
 * Drives the resource manager from outside: skins are written to temporary folders or taken from a
 * zip built into the test program, loaded through Init, and then queried for images, fonts, styles
 * and file bytes. A folder skin's catalogue has to be on disk before Init, which reads it and maps
 * ids to paths for the later requests. Images and fonts are handed out as pointers to records the
 * manager keeps, so many checks compare addresses to show that a request was answered from the
 * kept record. Each test makes its own manager, so no record passes from one test to another.
 */
#include "ui/resources/res_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "fixture_files.h"
#include "platform/device_context.h"
#include "platform/module.h"
#include "platform/strings.h"
#include "ui/resources/markup.h"
#include "ui/resources/zip_loader.h"

namespace {

using norui::CUIResManager;
using norui::tagFontInfo;
using norui::tagImageInfo;
using uitest::Bytes;
using uitest::EncodePng;
using uitest::TempFolder;

// Pixels are written as 0xAARRGGBB. All three colours have alpha FF, so premultiplying leaves them
// unchanged and they can be compared directly with what pixel() returns.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kMagenta = 0xFFFF00FF;

// Copies by range, not as a C string, so zero bytes survive and data such as "rc\0data" can be
// compared whole.
std::string ToBytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// The cast comes before the multiplication, so the pixel count is computed in size_t and not in
// int.
std::vector<uint8_t> SolidPng(int w, int h, uint32_t argb) {
  return EncodePng(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, argb));
}

// A skin folder holding the given catalogue, initialised into manager without a loader.
void InitFolderSkin(CUIResManager& manager, const TempFolder& folder, const std::string& catalogue) {
  // The catalogue must be written before Init looks for it. ASSERT_TRUE needs a function returning
  // void, so this helper cannot hand back a result.
  folder.Write("resources.xml", catalogue);
  ASSERT_TRUE(manager.Init(platform::ProgramModule(), folder.root(), u""));
}

void InitZippedTestSkin(CUIResManager& manager) {
  // The loader goes in before Init, which already needs it to read the catalogue out of the
  // archive. With it, Init's second and third arguments name a module resource and its type
  // instead of a folder and an empty type.
  manager.SetLoader(std::make_unique<norui::CUIZipLoader>());
  ASSERT_TRUE(manager.Init(platform::ProgramModule(), u"IDR_TEST_SKIN", u"SKIN"));
}

TEST(ResManager, ZippedSkinFromTheProgramsResources) {
  CUIResManager manager;
  InitZippedTestSkin(manager);
  // The letter case differs from the archived path on purpose: lookup inside the archive ignores
  // it.
  tagImageInfo* byPath = manager.GetImage(u"IMAGES/Close.PNG");
  ASSERT_NE(byPath, nullptr);
  EXPECT_EQ(byPath->width, 2);
  EXPECT_EQ(byPath->height, 2);
  ASSERT_NE(byPath->dib, nullptr);
  EXPECT_EQ(byPath->dib->pixel(1, 1), kRed);
  EXPECT_FALSE(byPath->alpha);
  // A plain request fills dib and leaves the second form, bitmap, null; ImageModes covers the
  // requests that fill it.
  EXPECT_EQ(byPath->bitmap, nullptr);

  tagImageInfo* byId = manager.GetImage(u"idb_sysbtn_close");  // the catalogue's id resolves to the path
  ASSERT_NE(byId, nullptr);
  EXPECT_EQ(byId->dib->pixel(0, 0), kRed);
  // Comparing addresses shows that ids differing just in case share one record, not two equal
  // decodes.
  EXPECT_EQ(manager.GetImage(u"IDB_SYSBTN_CLOSE"), byId);

  tagImageInfo* upper = manager.GetImage(u"IMAGES/UPPER.PNG");  // archived as "images/Upper.png"
  ASSERT_NE(upper, nullptr);
  EXPECT_EQ(upper->width, 3);

  // A substring search is enough here, so the archived file may hold more than this element.
  EXPECT_NE(manager.GetFileData(u"IDX_MAIN").find("<Window size=\"320,200\" />"), std::string::npos);
  EXPECT_EQ(manager.GetStyle(u"ids_zipped"), u"<Style id=\"IDS_ZIPPED\"><textcolor>#ff102030</textcolor></Style>");
  EXPECT_EQ(manager.GetImage(u"images/none.png"), nullptr);
  EXPECT_EQ(manager.GetImage(u""), nullptr);
}

TEST(ResManager, FolderSkinIsReadFromRootPlusPath) {
  TempFolder folder;
  folder.Write("images/a.png", SolidPng(5, 6, kBlue));
  folder.Write("xmls/w.xml", "<Window/>");
  CUIResManager manager;
  InitFolderSkin(manager, folder,
                 "<Resources><Images><Image id=\"IDB_A\" path=\"images/a.png\"/></Images>"
                 "<Xmls><Xml id=\"IDX_W\" path=\"xmls/w.xml\"/></Xmls></Resources>");
  // The id is looked up in the catalogue first and its path is then read below the skin's root.
  tagImageInfo* image = manager.GetImage(u"IDB_A");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 5);
  EXPECT_EQ(image->height, 6);
  EXPECT_EQ(manager.GetFileData(u"idx_w"), "<Window/>");
  EXPECT_EQ(manager.GetFileData(u"xmls/w.xml"), "<Window/>");  // a plain path works as well
  // A name that is neither a known id nor a file gives an empty string, so callers of GetFileData
  // cannot tell a missing file from an empty one.
  EXPECT_EQ(manager.GetFileData(u"IDX_NONE"), "");
}

TEST(ResManager, FileInTheCurrentFolderTakesPrecedenceOverTheZipEntry) {
  CUIResManager manager;
  InitZippedTestSkin(manager);
  TempFolder folder;
  // Same relative path as the archived image but in blue, so the pixel colour tells which of the
  // two sources was read.
  folder.Write("images/close.png", SolidPng(2, 2, kBlue));
  {
    // The inner block limits how long the temporary folder is the current one; the second manager
    // below must look up the image after that has ended.
    uitest::CurrentFolder current(folder.path());
    tagImageInfo* image = manager.GetImage(u"IDB_SYSBTN_CLOSE");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->dib->pixel(0, 0), kBlue);
  }
  // A new manager is needed because the first one keeps its blue record under this name and would
  // return it again whatever the current folder is.
  CUIResManager other;
  InitZippedTestSkin(other);
  EXPECT_EQ(other.GetImage(u"IDB_SYSBTN_CLOSE")->dib->pixel(0, 0), kRed);
}

// Returns a marker for a failed read, so that it cannot be mistaken for a file that exists and is
// empty. The empty type asks for the skin's files and not for typed module resources.
std::string Read(CUIResManager& manager, std::u16string_view name, int kind) {
  std::vector<uint8_t> bytes;
  if (!manager.ReadResourceFile(name, bytes, u"", kind)) return "<missing>";
  return ToBytes(bytes);
}

TEST(ResManager, IncludedCataloguesComeFirstAndSectionsReplaceOrAdd) {
  TempFolder folder;
  // Each file holds its own name, so the text read back shows which path an id was resolved to.
  for (const char* file : {"main.img", "inc.img", "only_main.img", "only_inc.img", "main.xml", "inc_w.xml"}) {
    folder.Write(file, file);
  }
  folder.Write("inc.xml",
               "<Resources><Images><Image id=\"IMG\" path=\"inc.img\"/><Image id=\"ONLY_INC\" path=\"only_inc.img\"/>"
               "</Images><Xmls><Xml id=\"X_INC\" path=\"inc_w.xml\"/></Xmls>"
               "<Fonts><Font id=\"F_INC\" size=\"9\"/></Fonts><Styles><Style id=\"S_INC\" b=\"2\"/></Styles>"
               "</Resources>");
  CUIResManager manager;
  // The sections of the including catalogue follow its includes whatever their order in the file.
  InitFolderSkin(manager, folder,
                 "<Resources><Styles><Style id=\"S_MAIN\" a=\"1\"/></Styles>"
                 "<Images><Image id=\"IMG\" path=\"main.img\"/><Image id=\"ONLY_MAIN\" path=\"only_main.img\"/></Images>"
                 "<Xmls><Xml id=\"X_MAIN\" path=\"main.xml\"/></Xmls>"
                 "<Includes><Include id=\"inc\" res=\"INC.XML\"/><Include id=\"none\" res=\"missing.xml\"/></Includes>"
                 "</Resources>");
  // Images merge entry by entry: the include sets IMG to inc.img, the including catalogue then
  // overrides it with main.img, and ONLY_INC stays. Init succeeded although one include is
  // missing, and INC.XML was found as inc.xml.
  EXPECT_EQ(Read(manager, u"IMG", norui::kResourceImage), "main.img");
  EXPECT_EQ(Read(manager, u"ONLY_INC", norui::kResourceImage), "only_inc.img");
  EXPECT_EQ(Read(manager, u"ONLY_MAIN", norui::kResourceImage), "only_main.img");
  EXPECT_EQ(Read(manager, u"X_MAIN", norui::kResourceMarkup), "main.xml");
  EXPECT_EQ(Read(manager, u"X_INC", norui::kResourceMarkup), "<missing>");  // the Xmls section emptied it
  EXPECT_EQ(manager.GetStyle(u"S_INC"), u"");                              // so did Styles
  EXPECT_EQ(manager.GetStyle(u"S_MAIN"), u"<Style id=\"S_MAIN\"><a>1</a></Style>");
  ASSERT_NE(manager.GetFont(u"F_INC"), nullptr);  // fonts are added to
  // The including catalogue has no Fonts section, so the size 9 can only come from the include.
  EXPECT_EQ(manager.GetFont(u"F_INC")->size, 9);

  // Without sections of its own the including catalogue keeps what the include brought.
  CUIResManager keeps;
  // This Include carries no id and is still followed, since res alone says what to read.
  InitFolderSkin(keeps, folder, "<Resources><Includes><Include res=\"inc.xml\"/></Includes></Resources>");
  EXPECT_EQ(keeps.GetStyle(u"S_INC"), u"<Style id=\"S_INC\"><b>2</b></Style>");
  EXPECT_EQ(Read(keeps, u"X_INC", norui::kResourceMarkup), "inc_w.xml");
}

TEST(ResManager, CatalogueIncludingItselfIsReadOnce) {
  TempFolder folder;
  CUIResManager manager;
  // The catalogue names itself as an include. Loading has to notice that it is already being read,
  // or it would recurse without end, and must still go on to its own Styles section.
  InitFolderSkin(manager, folder,
                 "<Resources><Includes><Include res=\"resources.xml\"/></Includes>"
                 "<Styles><Style id=\"S\" a=\"1\"/></Styles></Resources>");
  EXPECT_EQ(manager.GetStyle(u"S"), u"<Style id=\"S\"><a>1</a></Style>");
}

TEST(ResManager, UnreadableCataloguesFail) {
  TempFolder folder;
  CUIResManager manager;
  // One manager is used for all the attempts, so a failed Init must leave it fit for another try.
  EXPECT_FALSE(manager.Init(platform::ProgramModule(), folder.root(), u""));  // none there
  // The closing tag does not match the opening one, so the text is present but is not well-formed.
  folder.Write("resources.xml", "<Resources><Images></Resource>");
  EXPECT_FALSE(manager.Init(platform::ProgramModule(), folder.root(), u""));
  folder.Write("resources.xml", "  ");
  EXPECT_FALSE(manager.Init(platform::ProgramModule(), folder.root(), u""));
  // Asked for directly, a missing catalogue is a failure, whereas a missing one named in an
  // Include is passed over.
  EXPECT_FALSE(manager.LoadResources(u"missing.xml", u""));
}

TEST(ResManager, ReplacedIdsAndEntriesWithoutId) {
  TempFolder folder;
  folder.Write("first.img", "first");
  folder.Write("second.img", "second");
  CUIResManager manager;
  InitFolderSkin(manager, folder,
                 "<Resources><Images><Image id=\"IMG\" path=\"first.img\"/><Image path=\"x\"/>"
                 "<Image id=\"img\" path=\"second.img\"/><Image id=\"NOPATH\"/><Image id=\"AFTER\" path=\"first.img\"/>"
                 "</Images><Fonts><Font id=\"F\" size=\"10\"/><Font size=\"11\"/><Font id=\"f\" size=\"12\"/></Fonts>"
                 "<Styles><Style id=\"S\" a=\"1\"/><Style a=\"2\"/><Style id=\"s\" a=\"3\"/></Styles></Resources>");
  // "img" comes later and equals "IMG" without regard to case, so its path wins.
  EXPECT_EQ(Read(manager, u"IMG", norui::kResourceImage), "second");
  // The entries before this one lack an id or a path; they are skipped and must not stop the rest
  // of the section from loading.
  EXPECT_EQ(Read(manager, u"AFTER", norui::kResourceImage), "first");
  EXPECT_EQ(Read(manager, u"NOPATH", norui::kResourceImage), "<missing>");
  tagFontInfo* font = manager.GetFont(u"F");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->size, 12);
  // The replacing entry brings its own spelling of the id, so the record reads "f" although it is
  // found by "F".
  EXPECT_EQ(font->id, u"f");
  EXPECT_EQ(manager.GetStyle(u"S"), u"<Style id=\"s\"><a>3</a></Style>");

  // A font replaced by a later catalogue stays valid for those who hold it.
  folder.Write("more.xml", "<Resources><Fonts><Font id=\"F\" size=\"20\"/></Fonts></Resources>");
  // LoadResources adds to the manager as it stands, without the reset of a new Init, so the
  // pointer taken above is now to a replaced record.
  ASSERT_TRUE(manager.LoadResources(u"more.xml", u""));
  EXPECT_EQ(font->size, 12);
  EXPECT_EQ(manager.GetFont(u"f")->size, 20);
}

TEST(ResManager, FontsFromTheCatalogue) {
  TempFolder folder;
  CUIResManager manager;
  InitFolderSkin(
      manager, folder,
      "<Resources><Fonts><Font id=\"NoSize\"/><Font id=\"Caps\" size=\"14\" bold=\"TRUE\" underline=\"True\" "
      "italic=\"tRuE\"/><Font id=\"Yes\" size=\" 13\" bold=\"yes\" underline=\"1\" italic=\"\"/>"
      "<Font id=\"Face\" facename=\"WenQuanYi Micro Hei\" size=\"16\"/>"
      "<Font id=\"LongFace\" facename=\"abcdefghijklmnopqrstuvwxyz0123456789\" size=\"-5\"/></Fonts></Resources>");
  // The font a record was made with, as the drawing surface describes it.
  const auto logFont = [](const tagFontInfo* font) {
    // The description is copied out by value, so it does not depend on the font handle afterwards.
    // EXPECT_TRUE is used because ASSERT_TRUE would not compile in a lambda that returns a value.
    platform::LOGFONTW log;
    EXPECT_TRUE(platform::GetObjectW(font->font.get(), &log));
    return log;
  };

  tagFontInfo* noSize = manager.GetFont(u"nosize");
  ASSERT_NE(noSize, nullptr);
  EXPECT_EQ(noSize->size, 0);
  EXPECT_FALSE(noSize->bold);
  EXPECT_EQ(noSize->id, u"NoSize");
  EXPECT_EQ(noSize->faceName, u"");
  ASSERT_NE(noSize->font, nullptr);  // made on the first request
  EXPECT_EQ(logFont(noSize).lfHeight, 0);  // the default height
  // Without a facename the font is made with the face of the icon title font, while the record's
  // own faceName stays empty.
  EXPECT_EQ(std::u16string(logFont(noSize).lfFaceName), platform::GetIconTitleLogFont().lfFaceName);
  EXPECT_GT(noSize->metrics.tmHeight, 0);

  tagFontInfo* caps = manager.GetFont(u"CAPS");
  ASSERT_NE(caps, nullptr);
  // The flags are the word "true" in any mix of case; the next font shows that "yes", "1" and an
  // empty value all count as false.
  EXPECT_TRUE(caps->bold && caps->underline && caps->italic);
  const platform::LOGFONTW capsLog = logFont(caps);
  // A positive size is negated for lfHeight, where a negative number means character height and a
  // positive one cell height. Thus 14 becomes -14, and the -5 of LongFace becomes 5.
  EXPECT_EQ(capsLog.lfHeight, -14);
  EXPECT_EQ(capsLog.lfWeight, platform::kFwBold);
  EXPECT_TRUE(capsLog.lfUnderline && capsLog.lfItalic);
  EXPECT_TRUE(caps->metrics.tmItalic && caps->metrics.tmUnderlined);

  tagFontInfo* yes = manager.GetFont(u"Yes");
  ASSERT_NE(yes, nullptr);
  // The leading blank in " 13" is skipped when the size is parsed.
  EXPECT_EQ(yes->size, 13);
  EXPECT_FALSE(yes->bold || yes->underline || yes->italic);
  EXPECT_EQ(logFont(yes).lfWeight, platform::kFwNormal);

  tagFontInfo* face = manager.GetFont(u"face");
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(std::u16string(logFont(face).lfFaceName), u"WenQuanYi Micro Hei");
  EXPECT_GT(face->metrics.tmAscent, 0);
  EXPECT_GT(face->metrics.tmAveCharWidth, 0);
  // The record's metrics are those a device context reports with the record's font selected, and
  // those of the same font made by hand.
  platform::LOGFONTW byHand;
  // Must match the catalogue's size of 16 after the sign change, or the comparison below would be
  // between two different fonts.
  byHand.lfHeight = -16;
  platform::SetFaceName(&byHand, u"WenQuanYi Micro Hei");
  const platform::UniqueFont same(platform::CreateFontIndirectW(byHand));
  for (const platform::HFONT font : {face->font.get(), same.get()}) {
    // Each font gets a fresh device context, and its metrics are copied into tm before the context
    // is deleted.
    platform::HDC dc = platform::CreateCompatibleDC(nullptr);
    platform::SelectObject(dc, font);
    platform::TEXTMETRICW tm;
    ASSERT_TRUE(platform::GetTextMetricsW(dc, &tm));
    platform::DeleteDC(dc);
    EXPECT_EQ(tm.tmHeight, face->metrics.tmHeight);
    EXPECT_EQ(tm.tmAscent, face->metrics.tmAscent);
    EXPECT_EQ(tm.tmAveCharWidth, face->metrics.tmAveCharWidth);
    EXPECT_EQ(tm.tmMaxCharWidth, face->metrics.tmMaxCharWidth);
  }
  EXPECT_GT(face->metrics.tmHeight, noSize->metrics.tmHeight);

  tagFontInfo* longFace = manager.GetFont(u"LongFace");
  ASSERT_NE(longFace, nullptr);
  EXPECT_EQ(longFace->faceName, u"abcdefghijklmnopqrstuvwxyz0123456789");
  // lfFaceName has room for 32 characters including the terminating zero, so the 36-character name
  // is cut to 31 there; the record above keeps it whole.
  EXPECT_EQ(std::u16string(logFont(longFace).lfFaceName), u"abcdefghijklmnopqrstuvwxyz01234");  // 31 characters
  EXPECT_EQ(longFace->size, -5);
  EXPECT_EQ(logFont(longFace).lfHeight, 5);  // a cell height
  EXPECT_EQ(manager.GetFont(u"other"), nullptr);
}

TEST(ResManager, StyleTextKeepsEntitiesAndTakesChildElements) {
  TempFolder folder;
  CUIResManager manager;
  InitFolderSkin(manager, folder,
                 "<Resources><Styles><Style id=\"IDS_Mixed\" text=\"a &quot;b&quot; &amp; c\" textcolor=\"#ff5e5e5e\">"
                 "<font>font14</font><tooltip>x &lt; y</tooltip><empty/></Style></Styles></Resources>");
  // Attributes become child elements in their written order, followed by the real children, and
  // the id stays an attribute. Entities must be kept as written, because the result is markup that
  // gets parsed again: a bare < or & would break it.
  const std::u16string style = manager.GetStyle(u"IDS_MIXED");
  EXPECT_EQ(style,
            u"<Style id=\"IDS_Mixed\"><text>a &quot;b&quot; &amp; c</text><textcolor>#ff5e5e5e</textcolor>"
            u"<font>font14</font><tooltip>x &lt; y</tooltip><empty></empty></Style>");
  // Parsed again, as a control applies it, the entities are decoded.
  norui::CUIMarkup parsed(style);
  norui::CUIMarkupNode root = parsed.GetRoot();
  ASSERT_TRUE(root.IsValid());
  // This is the place where &quot; and &amp; turn into characters. Decoding them earlier as well
  // would decode the text twice.
  EXPECT_EQ(std::u16string(root.GetChild(u"text").GetValue()), u"a \"b\" & c");
  EXPECT_EQ(std::u16string(root.GetChild(u"tooltip").GetValue()), u"x < y");
}

TEST(ResManager, MaskColourMakesExactlyThatColourTransparent) {
  TempFolder folder;
  // The four pixels are the mask itself, another colour, the mask's colour at alpha 0x80, and a
  // colour one step away from the mask in red.
  folder.Write("m.png", EncodePng(4, 1, {kMagenta, kRed, 0x80FF00FF, 0xFFFE00FF}));
  CUIResManager manager;
  InitFolderSkin(manager, folder, "<Resources/>");
  // The mask is compared after premultiplying. In the third pixel 255 * 128 / 255 gives 128, so
  // 0x80FF00FF has become 0x80800080 and no longer equals 0xFFFF00FF.
  tagImageInfo* image = manager.GetImage(u"m.png", u"", kMagenta);
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image->dib, nullptr);
  EXPECT_EQ(image->dib->pixel(0, 0), 0u);
  EXPECT_EQ(image->dib->pixel(1, 0), kRed);
  EXPECT_EQ(image->dib->pixel(2, 0), 0x80800080u);  // premultiplied, so no longer the mask
  EXPECT_EQ(image->dib->pixel(3, 0), 0xFFFE00FFu);
  // The file's first pixel was opaque before masking; the flag describes the pixels as they are
  // after it.
  EXPECT_TRUE(image->alpha);
  EXPECT_EQ(image->mask, kMagenta);

  // The name alone is the key: another mask returns the first record unchanged.
  EXPECT_EQ(manager.GetImage(u"M.PNG", u"", kRed), image);
  EXPECT_EQ(image->mask, kMagenta);
  EXPECT_EQ(image->dib->pixel(1, 0), kRed);
}

TEST(ResManager, PixelsArePremultipliedAndTheAlphaFlagFollowsThem) {
  TempFolder folder;
  folder.Write("opaque.png", EncodePng(2, 1, {kRed, 0xFF102030}));
  folder.Write("half.png", EncodePng(3, 1, {0x80C86432, 0x00FFFFFF, kBlue}));
  CUIResManager manager;
  InitFolderSkin(manager, folder, "<Resources/>");
  tagImageInfo* opaque = manager.GetImage(u"opaque.png");
  ASSERT_NE(opaque, nullptr);
  // The flag depends on the pixel values: with alpha FF throughout, the image counts as opaque.
  EXPECT_FALSE(opaque->alpha);
  EXPECT_EQ(opaque->dib->pixel(1, 0), 0xFF102030u);
  tagImageInfo* half = manager.GetImage(u"half.png");
  ASSERT_NE(half, nullptr);
  EXPECT_TRUE(half->alpha);
  // Each channel is multiplied by 128 / 255: 200 gives 100 (0x64), 100 gives 50 (0x32) and 50
  // gives 25 (0x19).
  EXPECT_EQ(half->dib->pixel(0, 0), 0x80643219u);  // 200, 100, 50 at alpha 128
  // At alpha 0 the white is multiplied away too, so a fully transparent pixel is zero in all four
  // channels.
  EXPECT_EQ(half->dib->pixel(1, 0), 0u);
  EXPECT_EQ(half->dib->pixel(2, 0), kBlue);
}

TEST(ResManager, ImagesAreSelectedAndDrawnFromTheirOwnPixels) {
  TempFolder folder;
  folder.Write("p.png", EncodePng(2, 1, {kRed, 0x80FFFFFF}));
  CUIResManager manager;
  InitFolderSkin(manager, folder, "<Resources/>");
  tagImageInfo* image = manager.GetImage(u"p.png");
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image->dib, nullptr);
  // The image is its own bitmap handle: the handle's bits are the decoded pixels.
  const platform::HBITMAP handle = image->dib.get();
  platform::BITMAP info;
  ASSERT_TRUE(platform::GetObjectW(handle, &info));
  // Equal addresses mean that there is no second copy of the pixels behind the handle.
  EXPECT_EQ(info.bmBits, image->dib->pixels());
  EXPECT_EQ(info.bmWidth, 2);

  void* bits = nullptr;
  platform::HBITMAP target = platform::CreateBitmap32(2, 1, &bits);
  // A read-only view of the target's own memory, so each drawing call below shows up in out
  // without any copying back.
  const auto* out = static_cast<const uint32_t*>(bits);
  platform::HDC dest = platform::CreateCompatibleDC(nullptr);
  platform::HBITMAP destOld = platform::SelectObject(dest, target);
  platform::HDC source = platform::CreateCompatibleDC(nullptr);
  platform::HBITMAP sourceOld = platform::SelectObject(source, handle);
  // SelectObject returns the bitmap selected before, and null if the selection failed.
  ASSERT_NE(sourceOld, nullptr);
  ASSERT_TRUE(platform::BitBlt(dest, 0, 0, 2, 1, source, 0, 0, platform::kSrcCopy));
  EXPECT_EQ(out[0], kRed);
  // A plain copy takes the premultiplied value as it is: white at alpha 0x80 is stored as
  // 0x80808080.
  EXPECT_EQ(out[1], 0x80808080u);
  // Blending over white takes the image's own alpha.
  std::fill_n(static_cast<uint32_t*>(bits), 2, 0xFFFFFFFFu);
  ASSERT_TRUE(platform::AlphaBlend(dest, 0, 0, 2, 1, source, 0, 0, 2, 1,
                                   platform::BLENDFUNCTION{platform::kAcSrcOver, 0, 255, platform::kAcSrcAlpha}));
  EXPECT_EQ(out[0], kRed);
  // The source is already premultiplied, so blending adds it to the rest of the background: 128 +
  // 255 * (255 - 128) / 255 = 255 in each channel.
  EXPECT_EQ(out[1], 0xFFFFFFFFu);
  // A change to the record's pixels is what the next blit draws.
  image->dib->pixels()[0] = kBlue;
  platform::BitBlt(dest, 0, 0, 1, 1, source, 0, 0, platform::kSrcCopy);
  EXPECT_EQ(out[0], kBlue);

  // A bitmap cannot be deleted while a device context holds it, so the old bitmaps are selected
  // back before the contexts are deleted, and the target goes last.
  EXPECT_FALSE(platform::DeleteObject(target));  // still selected
  platform::SelectObject(source, sourceOld);
  platform::DeleteDC(source);
  platform::SelectObject(dest, destOld);
  platform::DeleteDC(dest);
  EXPECT_TRUE(platform::DeleteObject(target));
  EXPECT_EQ(manager.GetImage(u"p.png")->dib->pixel(0, 0), kBlue);  // the record keeps its bitmap
}

TEST(ResManager, ImageModes) {
  TempFolder folder;
  folder.Write("a.png", SolidPng(2, 2, kRed));
  folder.Write("b.png", SolidPng(2, 2, kRed));
  folder.Write("c.png", SolidPng(2, 2, 0x80FF0000));
  folder.Write("dot.gif", uitest::ReadFileBytes(VESK_UI_FIXTURES "/dot.gif"));
  CUIResManager manager;
  InitFolderSkin(manager, folder, "<Resources/>");

  // Asking for the scaled form alone leaves dib null, so code holding such a record must check the
  // form it wants to use.
  tagImageInfo* scaledOnly = manager.GetImage(u"a.png", u"", 0, norui::kImageScaled);
  ASSERT_NE(scaledOnly, nullptr);
  EXPECT_EQ(scaledOnly->dib, nullptr);
  ASSERT_NE(scaledOnly->bitmap, nullptr);
  EXPECT_EQ(scaledOnly->bitmap->pixel(0, 0), kRed);

  tagImageInfo* both = manager.GetImage(u"c.png", u"", 0, norui::kImageBoth);
  ASSERT_NE(both, nullptr);
  ASSERT_NE(both->dib, nullptr);
  ASSERT_NE(both->bitmap, nullptr);
  // The second form is premultiplied just like the first: red 255 at alpha 128 becomes 0x80.
  EXPECT_EQ(both->bitmap->pixel(1, 1), 0x80800000u);

  // A record decoded for the plain path gains the second form in place.
  tagImageInfo* plain = manager.GetImage(u"b.png");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->bitmap, nullptr);
  // Remembered to show that adding the second form neither replaces nor moves the first, which
  // callers may already have selected for drawing.
  const platform::Bitmap* dib = plain->dib.get();
  EXPECT_EQ(manager.GetImage(u"b.png", u"", 0, norui::kImageBoth), plain);
  EXPECT_NE(plain->bitmap, nullptr);
  EXPECT_EQ(plain->dib.get(), dib);
  // A later request for less takes nothing away: the same record comes back.
  EXPECT_EQ(manager.GetImage(u"b.png", u"", 0, norui::kImagePlain), plain);

  // A GIF gets the second form even when only the plain one is asked for.
  tagImageInfo* gif = manager.GetImage(u"dot.gif");
  ASSERT_NE(gif, nullptr);
  // Here dib stays null although the plain form was requested, so a null dib does not mean that
  // decoding failed.
  EXPECT_EQ(gif->dib, nullptr);
  ASSERT_NE(gif->bitmap, nullptr);
  EXPECT_EQ(gif->width, 2);
  EXPECT_EQ(gif->height, 3);
  EXPECT_EQ(gif->bitmap->pixel(1, 2), 0xFF336699u);
}

TEST(ResManager, CorruptImagesFailCleanly) {
  TempFolder folder;
  const std::vector<uint8_t> good = SolidPng(8, 8, kRed);
  std::vector<uint8_t> badData = good;
  badData[41] ^= 0xFF;  // the compressed pixels' stream header
  std::vector<uint8_t> badHeader = good;
  // A PNG stores the width as four big-endian bytes from offset 16, after the 8-byte signature and
  // the chunk's length and type. Changing the first of them turns 8 into 0xFF000008.
  badHeader[16] = 0xFF;  // an absurd width
  // The signature and the header chunk fill 33 bytes, so 40 bytes give a valid size but end inside
  // the next chunk's length and type fields.
  folder.Write("truncated.png", std::vector<uint8_t>(good.begin(), good.begin() + 40));
  folder.Write("baddata.png", badData);
  folder.Write("badheader.png", badHeader);
  folder.Write("text.png", "not an image at all");
  // The first 8 bytes are the PNG signature and nothing else.
  folder.Write("signature.png", std::vector<uint8_t>(good.begin(), good.begin() + 8));
  folder.Write("empty.png", "");
  CUIResManager manager;
  InitFolderSkin(manager, folder, "<Resources/>");
  for (const char16_t* name : {u"truncated.png", u"baddata.png", u"badheader.png", u"text.png", u"signature.png",
                               u"empty.png", u"missing.png"}) {
    // The modes run one after another on the same manager, so a half-made record kept from the
    // first failure would show up in the next request.
    for (int mode : {norui::kImagePlain, norui::kImageScaled, norui::kImageBoth}) {
      EXPECT_EQ(manager.GetImage(name, u"", 0, mode), nullptr) << platform::Utf16ToUtf8(name) << " " << mode;
    }
  }
}

TEST(ResManager, ColourBitmaps) {
  CUIResManager manager;
  // No Init is needed, as these images are filled from the colour and not read from a skin.
  tagImageInfo* opaque = manager.GetColorBitmap(0xFF102030);
  ASSERT_NE(opaque, nullptr);
  EXPECT_EQ(opaque->width, 64);
  EXPECT_EQ(opaque->height, 64);
  EXPECT_FALSE(opaque->alpha);
  EXPECT_EQ(opaque->mask, 0u);
  EXPECT_EQ(opaque->dib->pixel(0, 0), 0xFF102030u);
  EXPECT_EQ(opaque->dib->pixel(63, 63), 0xFF102030u);
  // Leaving out the size means 64 by 64, and both spellings of the request lead to the same
  // record.
  EXPECT_EQ(manager.GetColorBitmap(0xFF102030, 64, 64), opaque);

  tagImageInfo* half = manager.GetColorBitmap(0x80FF0000, 3, 2);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->width, 3);
  EXPECT_EQ(half->height, 2);
  EXPECT_TRUE(half->alpha);
  EXPECT_EQ(half->dib->pixel(2, 1), 0x80800000u);
  // Width and height are separate parts of the key: 3 by 2 and 2 by 3 have the same area but are
  // different records.
  EXPECT_NE(manager.GetColorBitmap(0x80FF0000, 2, 3), half);
  // A zero side yields null instead of an empty image.
  EXPECT_EQ(manager.GetColorBitmap(0xFF000000, 0, 5), nullptr);
}

TEST(ResManager, ImageFromADescription) {
  TempFolder folder;
  folder.Write("images/a.png", EncodePng(2, 1, {kMagenta, kRed}));
  folder.Write("images/b.png", SolidPng(1, 1, kBlue));
  CUIResManager manager;
  InitFolderSkin(manager, folder, "<Resources><Images><Image id=\"IDB_B\" path=\"images/b.png\"/></Images></Resources>");
  // The description is a list of name='value' pairs. The mask is a hex colour, so '#ffff00ff'
  // becomes 0xFFFF00FF and clears the first pixel, and scale accepts TRUE in capitals.
  tagImageInfo* a = manager.GetImageEx(u"file='images/a.png' mask='#ffff00ff' scale='TRUE' corner='1,1,1,1' fade='10'");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->mask, kMagenta);
  EXPECT_EQ(a->dib->pixel(0, 0), 0u);
  EXPECT_NE(a->bitmap, nullptr);  // scale asks for both forms
  // Text without any pairs is taken as the image name itself.
  EXPECT_EQ(manager.GetImageEx(u"IDB_B"), manager.GetImage(u"idb_b"));
  // The source rectangle does not belong to the key, so naming a part of the image still returns
  // the record of the whole.
  EXPECT_EQ(manager.GetImageEx(u"res='IDB_B' source='0,0,1,1'"), manager.GetImage(u"IDB_B"));
  // A typed request reads the module's resources only; the name alone is the key of what was decoded.
  EXPECT_EQ(manager.GetImageEx(u"file='images/b.png' restype='SKIN'"), nullptr);
  // The record was decoded under the id and not under its path. That is why the same image is
  // found here but not by 'images/b.png' above.
  EXPECT_EQ(manager.GetImageEx(u"file='IDB_B' restype='SKIN'"), manager.GetImage(u"IDB_B"));
  EXPECT_EQ(manager.GetImageEx(u""), nullptr);
}

TEST(ResManager, TypedReadsComeFromTheModulesResourcesOnly) {
  TempFolder folder;
  // Has the same name as the module resource, so a typed read that fell through to the folder
  // would return this text.
  folder.Write("IDR_DATA", "a file of that name");
  CUIResManager manager;
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(manager.ReadResourceFile(u"IDR_DATA", bytes, u"RT_RCDATA", norui::kResourceFile));  // no module yet
  InitFolderSkin(manager, folder, "<Resources/>");
  ASSERT_TRUE(manager.ReadResourceFile(u"idr_data", bytes, u"rt_rcdata", norui::kResourceFile));
  // The length is given because the literal contains a zero byte; without it the string would end
  // after "rc".
  EXPECT_EQ(ToBytes(bytes), std::string("rc\0data", 7));
  // "#10" is the numeric spelling of RT_RCDATA and reaches the same resource.
  ASSERT_TRUE(manager.ReadResourceFile(u"IDR_DATA", bytes, u"#10", norui::kResourceFile));
  EXPECT_FALSE(manager.ReadResourceFile(u"IDR_DATA", bytes, u"RT_BITMAP", norui::kResourceFile));
  // The vector still held the bytes of the read before; a failed read empties it, so old data
  // cannot pass for the result.
  EXPECT_TRUE(bytes.empty());
  ASSERT_TRUE(manager.ReadResourceFile(u"IDR_DATA", bytes, u"", norui::kResourceFile));
  EXPECT_EQ(ToBytes(bytes), "a file of that name");
  // GetFileData keeps the bytes up to the first zero byte.
  EXPECT_EQ(manager.GetFileData(u"IDR_DATA", u"RT_RCDATA"), "rc");
}

TEST(ResManager, ClearAllAndASecondInit) {
  TempFolder first;
  first.Write("w.xml", "first");
  first.Write("a.png", SolidPng(1, 1, kRed));
  TempFolder second;
  second.Write("w.xml", "second");
  CUIResManager manager;
  InitFolderSkin(manager, first,
                 "<Resources><Xmls><Xml id=\"IDX_W\" path=\"w.xml\"/></Xmls><Images><Image id=\"A\" path=\"a.png\"/>"
                 "</Images><Fonts><Font id=\"F\" size=\"9\"/></Fonts><Styles><Style id=\"S\" a=\"1\"/></Styles>"
                 "</Resources>");
  // The requests before ClearAll make the manager keep a file, a decoded image and a colour
  // bitmap, so that there is something to drop.
  EXPECT_EQ(manager.GetFileData(u"IDX_W"), "first");
  ASSERT_NE(manager.GetImage(u"A"), nullptr);
  ASSERT_NE(manager.GetColorBitmap(kRed), nullptr);

  manager.ClearAll();
  EXPECT_EQ(manager.GetFont(u"F"), nullptr);
  EXPECT_EQ(manager.GetFileData(u"IDX_W"), "");   // the path is gone and with it the kept file
  EXPECT_EQ(manager.GetImage(u"A"), nullptr);     // decoded images and their paths are gone
  EXPECT_NE(manager.GetStyle(u"S"), u"");         // styles stay until a Styles section replaces them

  InitFolderSkin(manager, second, "<Resources><Xmls><Xml id=\"IDX_W\" path=\"w.xml\"/></Xmls></Resources>");
  // Id and path are the same in both folders. A file or root kept from the first skin would give
  // "first" here.
  EXPECT_EQ(manager.GetFileData(u"IDX_W"), "second");
}

TEST(ResManager, PluginsAnswerWhatTheSkinDoesNotKnow) {
  TempFolder folder;
  CUIResManager manager;
  // The first plugin cannot be loaded, yet Init succeeds and goes on to the second.
  // SKIN_PLUGIN_FILE is joined to its neighbours by the preprocessor's literal rules, so it must
  // expand to a string literal.
  InitFolderSkin(manager, folder,
                 "<Resources><Plugins><Plugin id=\"missing\" path=\"no_such_plugin.so\" res=\"X\" restype=\"SKIN\"/>"
                 "<Plugin id=\"p\" path=\"" SKIN_PLUGIN_FILE
                 "\" res=\"IDR_PLUGIN_SKIN\" restype=\"SKIN\" pwd=\"\" zip=\"1\"/>"
                 "</Plugins><Styles><Style id=\"IDS_SHARED\" height=\"99\"/></Styles></Resources>");
  EXPECT_EQ(manager.GetStyle(u"ids_plugin"), u"<Style id=\"IDS_PLUGIN\"><height>7</height></Style>");
  // The skin's own style answers before any plugin is asked.
  EXPECT_EQ(manager.GetStyle(u"IDS_SHARED"), u"<Style id=\"IDS_SHARED\"><height>99</height></Style>");
  tagImageInfo* image = manager.GetImage(u"IDB_PLUGIN");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 4);
  EXPECT_EQ(image->dib->pixel(3, 3), kBlue);
  // An image that came through a plugin is kept like any other, so asking again returns the same
  // record.
  EXPECT_EQ(manager.GetImage(u"IDB_PLUGIN"), image);
  tagFontInfo* font = manager.GetFont(u"PLUGIN_FONT");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->size, 17);
  EXPECT_TRUE(font->bold);
  EXPECT_NE(manager.GetFileData(u"IDX_PLUGIN").find("<Window size=\"10,20\" />"), std::string::npos);
  EXPECT_EQ(manager.GetFileData(u"IDX_NOWHERE"), "");
  // The plugin's library was released after loading: asking it for its typed resources finds nothing
  // (and touches no released module).
  EXPECT_EQ(manager.GetImage(u"IDB_RAW", u"PNG"), nullptr);
}

TEST(ResManager, ConcurrentRequestsShareOneRecordPerName) {
  TempFolder folder;
  // Adding i changes the blue channel, so the four files hold different pixels.
  for (int i = 0; i < 4; ++i) folder.Write("i" + std::to_string(i) + ".png", SolidPng(3, 3, kRed + i));
  CUIResManager manager;
  InitFolderSkin(manager, folder,
                 "<Resources><Fonts><Font id=\"F\" size=\"12\"/></Fonts><Styles><Style id=\"S\" a=\"1\"/></Styles>"
                 "</Resources>");
  // All four inner vectors exist before the threads start and each thread appends to its own, so
  // the test needs no lock. The outer vector must not grow while they run.
  std::vector<std::vector<const void*>> seen(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop changes it; the rest may be captured by reference,
    // since the threads are joined before those objects go away.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 4; ++i) {
          seen[t].push_back(manager.GetImage(u"i" + platform::Utf8ToUtf16(std::to_string(i)) + u".png"));
        }
        seen[t].push_back(manager.GetFont(u"F"));
        // The colours repeat every three rounds, so the threads both create records at the same
        // time and find ones already made.
        seen[t].push_back(manager.GetColorBitmap(0xFF000000u + static_cast<uint32_t>(round % 3), 4, 4));
        // A lost style is recorded as an extra null, which the checks after the join then report.
        if (manager.GetStyle(u"s").empty()) seen[t].push_back(nullptr);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // All threads ask in the same order, 6 pointers in each of 50 rounds, so the lists match just
  // when each request gave every thread the same record.
  for (int t = 1; t < 4; ++t) EXPECT_EQ(seen[t], seen[0]);
  for (const void* p : seen[0]) EXPECT_NE(p, nullptr);
}

}  // namespace
