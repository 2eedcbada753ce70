// The per-user folders and the registry store under folders whose names are not ASCII.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/linux/extensions.h"
#include "platform/strings.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_folders.h"

namespace {

namespace fs = std::filesystem;
using testsupport::PathText;

TEST(UserFolders, FoldersOfAnyNameHoldTheApplicationDataAndTheRegistry) {
  const testsupport::TemporaryUserFolders home;  // puts the variables back at the end
  ASSERT_FALSE(home.root().empty());
  // The last name lies outside the basic plane: a surrogate pair in UTF-16 and four bytes in
  // UTF-8, which a conversion unit by unit would break.
  for (const std::u16string name : {u"测试 folder", u"Zoë's Ärger", u"\U0001F600"}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    const fs::path config = home.root() / platform::ToFsPath(name) / "配置";
    const fs::path data = home.root() / platform::ToFsPath(name) / "数据";
    // The variables change while the program runs, so the folder functions must read them at each
    // call; a path remembered from the first name would fail in the second round.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);

    EXPECT_EQ(platform::UserConfigFolder(), PathText(config));
    EXPECT_EQ(platform::UserDataFolder(), PathText(data));
    EXPECT_EQ(platform::LocalAppDataFolder(), PathText(data));
    // The test never creates this folder, so asking for it above must have done so.
    EXPECT_TRUE(fs::is_directory(data));

    EXPECT_EQ(platform::RegistryFilePath(), PathText(config / "Lorvane/Vesk/registry.ini"));
    platform::RegistryKeyHandle key;
    // Each name has a configuration folder of its own, so the store starts empty in every round
    // and the whole file can be compared below.
    ASSERT_EQ(platform::CreateRegistryKey(platform::RegistryRoot::kCurrentUser, u"Software\\Lorvane\\Vesk",
                                          platform::kKeyAllAccess, &key),
              platform::kErrorSuccess);
    ASSERT_EQ(platform::SetRegistryValue(key, u"UserData_Path", platform::kRegSz, platform::RegistryTextData(name)),
              platform::kErrorSuccess);
    EXPECT_EQ(platform::FlushRegistryKey(key), platform::kErrorSuccess);
    // Reads the file past the registry functions, to show that the name is stored as UTF-8.
    EXPECT_EQ(testsupport::FileContents(config / "Lorvane/Vesk/registry.ini"),
              "[Software\\Lorvane\\Vesk]\nUserData_Path=" + platform::Utf16ToUtf8(name) + "\n");
    platform::RegistryValue value;
    ASSERT_EQ(platform::QueryRegistryValue(key, u"UserData_Path", &value), platform::kErrorSuccess);
    EXPECT_EQ(value.data, platform::RegistryTextData(name));
  }
}

}  // namespace
