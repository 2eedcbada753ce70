// The instance lock's name is seen by the processes of the user that use the same per-user stores:
// the configuration and data folders as each resolves them, however they are named. A holder that
// runs as another user is not our running copy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/instance_lock.h"
#include "platform/strings.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunAndCapture;
using testsupport::Subprocess;
using Env = std::vector<std::string>;

// The process id keeps parallel runs of this binary apart. Within one run each call returns the
// same text, so the stores alone decide whether two probes meet.
std::string UniqueName() { return "vesk-scope-test-" + std::to_string(getpid()) + "_VeskBrowser_Upgrade"; }

// Both variables are set even for an empty argument, giving "XDG_CONFIG_HOME=" rather than no
// variable. The XDG rules treat an empty value as unset, so the default under HOME applies.
Env Folders(const fs::path& home, const std::string& config, const std::string& data) {
  return {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + config, "XDG_DATA_HOME=" + data};
}

class InstanceLockScope : public testing::Test {
 protected:
  void SetUp() override {
    // This also creates home itself. The .local/share folder stays absent, so the data folder's
    // name has to resolve without an existing directory.
    fs::create_directories(home() / ".config");
    fs::create_directories(other());
    fs::create_directory_symlink(home(), link());
  }
  fs::path home() const { return dir_.path() / "home"; }
  fs::path other() const { return dir_.path() / "other"; }
  fs::path link() const { return dir_.path() / "link"; }
  // The stores the holder uses: its configuration folder exists, its data folder not yet.
  Env HolderFolders() const {
    return Folders(home(), (home() / ".config").string(), (home() / ".local/share").string());
  }

  testsupport::TempDir dir_;
};

TEST_F(InstanceLockScope, TheSameStoresMeetHoweverTheyAreNamed) {
  const std::string name = UniqueName();
  Subprocess holder({INSTANCE_LOCK_PROBE, name}, HolderFolders());
  // Waiting for this line ensures that the holder has the lock before another probe starts;
  // otherwise a case could take it first.
  ASSERT_EQ(holder.ReadLine(), "holding");

  const std::string h = home().string();
  // The second case relies on the defaults: an empty configuration value and a relative data path,
  // which the XDG rules ignore, give home/.config and home/.local/share, the folders that
  // HolderFolders names outright.
  const std::vector<std::pair<std::string, Env>> cases = {
      {"the same entries", HolderFolders()},
      {"the defaults under the same home", Folders(home(), "", "relative/ignored")},
      {"trailing separators and dots", Folders(home(), h + "/./.config/", h + "//.local/../.local/share/")},
      {"through a link to the home", Folders(home(), (link() / ".config").string(), (link() / ".local/share").string())},
  };
  for (const auto& [what, env] : cases) {
    SCOPED_TRACE(what);
    auto [status, out] = RunAndCapture({INSTANCE_LOCK_PROBE, name}, env);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "running elsewhere asked\n");
    // This shows that the request reached this holder, and takes one line per case so that the
    // next case can't read a stale answer.
    EXPECT_EQ(holder.ReadLine(), "activated");
  }
  // The end of its input is the probe's signal to finish.
  holder.CloseStdin();
  EXPECT_EQ(holder.Wait(), 0);
}

TEST_F(InstanceLockScope, OtherStoresHoldTheSameNameApart) {
  const std::string name = UniqueName();
  Subprocess holder({INSTANCE_LOCK_PROBE, name}, HolderFolders());
  ASSERT_EQ(holder.ReadLine(), "holding");

  const std::string h = home().string(), o = other().string();
  // The first two cases change one folder and keep the other, so a difference in either is enough
  // to separate the locks. The third changes both through HOME alone.
  const std::vector<std::pair<std::string, Env>> cases = {
      {"another configuration folder", Folders(home(), o + "/config", h + "/.local/share")},
      {"another data folder", Folders(home(), h + "/.config", o + "/data")},
      {"another home with its defaults", Folders(other(), "", "")},
  };
  for (const auto& [what, env] : cases) {
    SCOPED_TRACE(what);
    Subprocess apart({INSTANCE_LOCK_PROBE, name}, env);
    // The first holder is still running here, so both hold the same name at once.
    EXPECT_EQ(apart.ReadLine(), "holding");
    apart.CloseStdin();
    EXPECT_EQ(apart.Wait(), 0);
  }
  holder.CloseStdin();
  EXPECT_EQ(holder.Wait(), 0);
}

TEST(InstanceLockUser, AHolderOfAnotherUserIsNotOurRunningCopy) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the probe as another user";
  const std::string name = UniqueName() + "-squat";
  // Switching user and group requires root, hence the skip above.
  Subprocess squatter({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", INSTANCE_LOCK_PROBE, name});
  ASSERT_EQ(squatter.ReadLine(), "holding");

  platform::InstanceLock lock;
  // The name is taken, yet the result is a failure and not a running copy, so there is nobody to
  // activate either.
  EXPECT_EQ(lock.Create(platform::Utf8ToUtf16(name)), platform::InstanceLock::Result::kFailed);
  EXPECT_FALSE(lock.RequestActivation());
  squatter.CloseStdin();
  EXPECT_EQ(squatter.Wait(), 0);
}

}  // namespace
