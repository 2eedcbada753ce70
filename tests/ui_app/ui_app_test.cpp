// The application object: the global pointer, instance and paths, skins of each kind from the
// shipped skin, plug-ins, the colour shift, the flag and the paint-manager list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/paths.h"
#include "platform/strings.h"
#include "test_app.h"
#include "ui/resources/zip_loader.h"

namespace {

using norui::CUIApp;
using norui::tagSkinInfo;
using uiapptest::TestApp;

// Construction makes an application the global one. Destruction clears the entry only if it still
// names the dying object, and an earlier application that is still alive is not put back: once
// second is gone, GetUIApp is null although first exists. The opening check needs every earlier
// test to have destroyed its application.
TEST(UIApp, TheLastMadeIsTheApplicationUntilItIsGone) {
  EXPECT_EQ(norui::GetUIApp(), nullptr);
  {
    TestApp first;
    EXPECT_EQ(norui::GetUIApp(), &first);
    {
      TestApp second;
      EXPECT_EQ(norui::GetUIApp(), &second);
    }
    // The pointer never dangles: the destroyed application's entry is cleared.
    EXPECT_EQ(norui::GetUIApp(), nullptr);
  }
  {
    // Held by pointer so that it can be destroyed before newer, against the usual scope order; its
    // destructor must leave an entry that now names newer.
    auto older = std::make_unique<TestApp>();
    TestApp newer;
    older.reset();
    EXPECT_EQ(norui::GetUIApp(), &newer);
  }
  EXPECT_EQ(norui::GetUIApp(), nullptr);
}

TEST(UIApp, InstanceAndPaths) {
  TestApp app;
  EXPECT_EQ(app.GetInstance(), nullptr);
  EXPECT_EQ(app.GetInstancePath(), u"");
  EXPECT_EQ(app.GetMainWindow(), nullptr);

  ASSERT_TRUE(app.Init(platform::ProgramModule()));
  EXPECT_EQ(app.GetInstance(), platform::ProgramModule());
  // With no resource instance set, the getter falls back to the instance given to Init; setting
  // null further down restores that fallback.
  EXPECT_EQ(app.GetResourceInstance(), platform::ProgramModule());
  const std::u16string path = app.GetInstancePath();
  EXPECT_EQ(path, platform::ExecutableDirectory() + platform::kPathSeparator);

  // Only the address matters: it is a handle sure to differ from the program's module, and it is
  // merely compared.
  int other = 0;
  app.SetResourceInstance(&other);
  EXPECT_EQ(app.GetResourceInstance(), &other);
  app.SetResourceInstance(nullptr);
  EXPECT_EQ(app.GetResourceInstance(), platform::ProgramModule());

  const auto window = reinterpret_cast<platform::HWND>(0x4321);
  app.SetMainWindow(window);
  EXPECT_EQ(app.GetMainWindow(), window);
}

TEST(UIApp, HueSaturationLightnessAndFlag) {
  TestApp app;
  // Starting at 1 shows that GetHSL really writes the zeros of a new application.
  uint16_t h = 1, s = 1, l = 1;
  app.GetHSL(&h, &s, &l);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(l, 0);
  app.SetHSL(180, 100, 200);
  app.GetHSL(&h, &s, &l);
  EXPECT_EQ(h, 180);
  EXPECT_EQ(s, 100);
  EXPECT_EQ(l, 200);

  EXPECT_FALSE(app.GetAppFlag());
  app.SetAppFlag(true);
  EXPECT_TRUE(app.GetAppFlag());
}

TEST(UIApp, PaintManagersAreListedOnce) {
  TestApp app;
  // The addresses of two ints pass as paint managers, so the list may store and compare the
  // pointers but never follow them, not even when the application is destroyed with second still
  // listed.
  int a = 0, b = 0;
  auto* first = reinterpret_cast<norui::CUIPaintManager*>(&a);
  auto* second = reinterpret_cast<norui::CUIPaintManager*>(&b);
  app.AddPaintManager(first);
  app.AddPaintManager(second);
  // A repeated add changes neither the length nor the order of the list; the repeated removal
  // below is likewise harmless.
  app.AddPaintManager(first);
  EXPECT_EQ(app.GetPaintManagers(), (std::vector<norui::CUIPaintManager*>{first, second}));
  app.RemovePaintManager(first);
  app.RemovePaintManager(first);
  EXPECT_EQ(app.GetPaintManagers(), (std::vector<norui::CUIPaintManager*>{second}));
}

// A skin description with the texts copied into its fixed fields.
tagSkinInfo Skin(int kind, const std::u16string& name, const std::u16string& type = {}) {
  tagSkinInfo skin;
  skin.kind = kind;
  // copy writes no terminating zero and stops one short of the field's size, so the text ends
  // properly only if a new tagSkinInfo starts out zeroed.
  name.copy(skin.name, std::size(skin.name) - 1);
  type.copy(skin.resourceType, std::size(skin.resourceType) - 1);
  return skin;
}

// A path relative to the program's folder.
std::u16string FromProgramFolder(const std::filesystem::path& target) {
  // For a program in /b/bin, the target /b/skin becomes ../skin. Paths with different roots, such
  // as two Windows drives, have no relative form and give an empty path.
  return platform::FromFsPath(std::filesystem::relative(target, platform::ToFsPath(platform::ExecutableDirectory())));
}

TEST(UIAppSkins, EachKindLoadsTheShippedSkin) {
  const std::u16string folder = FromProgramFolder(std::filesystem::path(VESK_SOURCE_DIR) / "skin");
  const std::u16string zip = FromProgramFolder(VESK_SKIN_ZIP);
  struct Case {
    const char* what;
    tagSkinInfo skin;
    bool withLoader;
    bool loads;
  };
  // Kind 0 finds a resource by name and type, ignoring case; 1 takes a zip file and 2 a folder,
  // both leaving the type empty. Other kinds must fail even when the name is one that a valid kind
  // would load.
  const Case cases[] = {
      {"resource", Skin(0, u"IDR_SKIN", u"SKIN"), true, true},
      {"resource, name in another case", Skin(0, u"idr_skin", u"skin"), true, true},
      {"missing resource", Skin(0, u"IDR_NO_SKIN", u"SKIN"), true, false},
      {"zip file", Skin(1, zip), true, true},
      {"missing zip file", Skin(1, zip + u".gone"), true, false},
      {"folder", Skin(2, folder), true, true},
      {"folder with its separator", Skin(2, folder + u"/"), true, true},
      {"folder without a loader", Skin(2, folder), false, true},
      {"missing folder", Skin(2, folder + u"-gone"), true, false},
      {"unknown kind", Skin(3, folder), true, false},
      {"negative kind", Skin(-1, u"IDR_SKIN", u"SKIN"), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new application for each case, so no resources of an earlier load can satisfy the checks.
    // A failed ASSERT leaves the whole test, skipping the remaining cases.
    TestApp app;
    ASSERT_TRUE(app.Init(platform::ProgramModule()));
    // Stays null for the case without a loader; otherwise ownership moves into LoadSkin.
    std::unique_ptr<norui::IUIResLoader> loader;
    if (c.withLoader) loader = std::make_unique<norui::CUIZipLoader>();
    EXPECT_EQ(app.LoadSkin(c.skin, std::move(loader)), c.loads);
    if (!c.loads) continue;
    norui::CUIResManager& resources = app.GetResourceManager();
    // A true result alone would not prove that the content is reachable, so one layout and one
    // decoded image are read back. The 106 by 106 size belongs to the shipped icon and must follow
    // it if the picture changes.
    EXPECT_NE(resources.GetFileData(u"IDX_MAINFRAME").find("<Window"), std::string::npos);
    const norui::tagImageInfo* icon = resources.GetImage(u"IDB_Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 106);
    EXPECT_EQ(icon->height, 106);
  }
}

// The first skin goes even when the second fails to load: an image that was there before is null
// afterwards, so a failed load leaves no old skin to fall back on.
TEST(UIAppSkins, ASecondSkinReplacesTheFirst) {
  TestApp app;
  ASSERT_TRUE(app.Init(platform::ProgramModule()));
  ASSERT_TRUE(app.LoadSkin(Skin(0, u"IDR_SKIN", u"SKIN"), std::make_unique<norui::CUIZipLoader>()));
  ASSERT_NE(app.GetResourceManager().GetImage(u"IDB_Icon"), nullptr);
  EXPECT_FALSE(app.LoadSkin(Skin(0, u"IDR_NO_SKIN", u"SKIN"), std::make_unique<norui::CUIZipLoader>()));
  EXPECT_EQ(app.GetResourceManager().GetImage(u"IDB_Icon"), nullptr);
}

TEST(UIAppSkins, AFullNameFieldIsReadToItsEnd) {
  // No terminating zero: the name is the whole field, and the load fails without reading beyond it.
  TestApp app;
  ASSERT_TRUE(app.Init(platform::ProgramModule()));
  tagSkinInfo skin;
  skin.kind = 0;
  std::fill(std::begin(skin.name), std::end(skin.name), u'x');
  std::fill(std::begin(skin.resourceType), std::end(skin.resourceType), u'y');
  // With this field filled too, none of the three arrays holds a zero that could quietly end a
  // read running past its field.
  std::fill(std::begin(skin.spare), std::end(skin.spare), u'z');
  EXPECT_FALSE(app.LoadSkin(skin, std::make_unique<norui::CUIZipLoader>()));
}

TEST(UIAppPlugins, LoadingPlugins) {
  TestApp app;
  ASSERT_TRUE(app.Init(platform::ProgramModule()));
  const std::u16string plugin = platform::Utf8ToUtf16(CONTROL_PLUGIN);
  const std::u16string plain = platform::Utf8ToUtf16(PLAIN_LIBRARY);
  const std::u16string missing = plugin + u".gone";

  // The result does not tell whether a plug-in was registered: 0 comes back for a missing file as
  // well as for a loaded plug-in, and 1 for a null name or a library without CreateControl.
  // GetPlugins gives the real answer.
  EXPECT_EQ(app.LoadPlugin(nullptr), 1);
  EXPECT_EQ(app.LoadPlugin(missing.c_str()), 0);
  EXPECT_EQ(app.LoadPlugin(plain.c_str()), 1);
  std::vector<norui::UICreateControlFn> plugins;
  EXPECT_EQ(app.GetPlugins(plugins), 0);
  EXPECT_TRUE(plugins.empty());

  EXPECT_EQ(app.LoadPlugin(plugin.c_str()), 0);
  // Loading the same path again succeeds but adds no second entry, hence the count of 1 below.
  EXPECT_EQ(app.LoadPlugin(plugin.c_str()), 0);
  ASSERT_EQ(app.GetPlugins(plugins), 1);
  ASSERT_EQ(plugins.size(), 1u);
  // Loads the same library once more just to get a handle for looking up the expected address; the
  // FreeLibrary at the end balances this load.
  const platform::ModuleHandle module = platform::LoadModule(plugin);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(plugins[0]), platform::GetProcAddress(module, "CreateControl"));
  EXPECT_EQ(plugins[0](u"Unknown"), nullptr);
  platform::FreeLibrary(module);
}

TEST(UIAppPlugins, ExportsOfModules) {
  const platform::ModuleHandle plain = platform::LoadModule(platform::Utf8ToUtf16(PLAIN_LIBRARY));
  ASSERT_NE(plain, nullptr);
  EXPECT_NE(platform::GetProcAddress(plain, "PlainLibraryVersion"), nullptr);
  // This missing export is what makes LoadPlugin return 1 for the same library in the test above.
  EXPECT_EQ(platform::GetProcAddress(plain, "CreateControl"), nullptr);
  EXPECT_EQ(platform::GetProcAddress(platform::ProgramModule(), "main"), nullptr);
  // A null module yields null; it does not mean a search through the program's own symbols.
  EXPECT_EQ(platform::GetProcAddress(nullptr, "CreateControl"), nullptr);
  platform::FreeLibrary(plain);
}

}  // namespace
