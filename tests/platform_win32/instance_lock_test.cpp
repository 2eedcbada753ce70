// The instance lock is the session's named mutex of the user: what else the system holds under the
// name meets it, and the user's name is the session's.
#include "platform/instance_lock.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/environment.h"
#include "platform/strings.h"
#include "tests/platform_win32/temp_folder.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace {

using platform::InstanceLock;

std::u16string LockName() { return wintest::UniqueName(u"lock-") + u"_VeskBrowser_Upgrade"; }

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// Whether a mutex of the name exists in the session now.
bool MutexExists(const std::u16string& name) {
  const HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, Wide(name));
  if (mutex) CloseHandle(mutex);
  return mutex != nullptr;
}

TEST(InstanceLockWin32, TheHolderHoldsTheNamedMutexOfTheSession) {
  const std::u16string name = LockName();
  {
    InstanceLock lock;
    ASSERT_EQ(lock.Create(name), InstanceLock::Result::kCreated);
    EXPECT_TRUE(MutexExists(name));
    // The session's name spaces agree: "Local\" names the same mutex.
    EXPECT_TRUE(MutexExists(u"Local\\" + name));
  }
  EXPECT_FALSE(MutexExists(name));
}

TEST(InstanceLockWin32, AMutexHeldWithoutAListenerIsAnotherCopyThatCannotBeAsked) {
  // As a copy of the upgrader that takes the mutex and nothing else holds it.
  const std::u16string name = LockName();
  const HANDLE other = CreateMutexW(nullptr, TRUE, Wide(name));
  ASSERT_NE(other, nullptr);
  {
    InstanceLock lock;
    EXPECT_EQ(lock.Create(name), InstanceLock::Result::kAlreadyExists);
    EXPECT_FALSE(lock.RequestActivation());
  }
  CloseHandle(other);
  InstanceLock lock;
  EXPECT_EQ(lock.Create(name), InstanceLock::Result::kCreated);
}

TEST(InstanceLockWin32, TheUserNameIsTheSessionsUser) {
  const std::optional<std::string> user = platform::GetEnvironmentVariableUtf8("USERNAME");
  ASSERT_TRUE(user.has_value());
  EXPECT_FALSE(user->empty());
  EXPECT_EQ(platform::CurrentUserName(), platform::Utf8ToUtf16(*user));
}

}  // namespace
