#include "tests/support/private_registry.h"

#include <atomic>
#include <optional>

#include "platform/environment.h"
#include "platform/strings.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace testsupport {
namespace {

// Every run's keys lie below one parent, which goes when the last of them has gone.
constexpr wchar_t kParent[] = L"Software\\Lorvane\\VeskTests";
// The variable through which a child learns its parent's key.
constexpr char kVariable[] = "VESK_TEST_PRIVATE_REGISTRY";

// Makes the key under the user's own HKEY_CURRENT_USER stand in for it in this process; the key is
// made first unless it must exist already.
bool StandIn(const std::wstring& path, bool create) {
  HKEY key = nullptr;
  const LSTATUS opened = create ? RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                  KEY_ALL_ACCESS, nullptr, &key, nullptr)
                                : RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key);
  if (opened != ERROR_SUCCESS) return false;
  // The system keeps its own handle of the key.
  const bool done = RegOverridePredefKey(HKEY_CURRENT_USER, key) == ERROR_SUCCESS;
  RegCloseKey(key);
  return done;
}

}  // namespace

struct PrivateRegistry::State {
  std::wstring path;
  bool standing = false;
};

PrivateRegistry::PrivateRegistry() : state_(std::make_unique<State>()) {
  static std::atomic<unsigned> counter{0};
  state_->path = std::wstring(kParent) + L"\\registry-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(counter++);
  state_->standing = StandIn(state_->path, true);
}

PrivateRegistry::~PrivateRegistry() {
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  RegDeleteTreeW(HKEY_CURRENT_USER, state_->path.c_str());
  // Fails while another run's key is in it.
  RegDeleteKeyW(HKEY_CURRENT_USER, kParent);
}

bool PrivateRegistry::ready() const { return state_->standing; }

std::vector<std::string> PrivateRegistry::childEnvironment() const {
  const std::wstring& path = state_->path;
  return {std::string(kVariable) + "=" + platform::Utf16ToUtf8(std::u16string(path.begin(), path.end()))};
}

bool PrivateRegistry::Break() {
  if (!state_->standing) return false;
  // Every call through a handle of a deleted key answers ERROR_KEY_DELETED.
  const std::wstring gone = state_->path + L"-broken";
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  HKEY key = nullptr;
  DWORD disposition = 0;
  bool broken = false;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, gone.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                      &disposition) == ERROR_SUCCESS) {
    // Only a key made here is deleted.
    broken = disposition == REG_CREATED_NEW_KEY && RegDeleteKeyW(HKEY_CURRENT_USER, gone.c_str()) == ERROR_SUCCESS &&
             RegOverridePredefKey(HKEY_CURRENT_USER, key) == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  // Without the broken stand-in the test's own key stands in again, never the user's.
  if (!broken) state_->standing = StandIn(state_->path, false);
  return broken;
}

bool UseInheritedPrivateRegistry() {
  const std::optional<std::string> path = platform::GetEnvironmentVariableUtf8(kVariable);
  if (!path || path->empty()) return false;
  const std::u16string wide = platform::Utf8ToUtf16(*path);
  return StandIn(std::wstring(wide.begin(), wide.end()), false);
}

}  // namespace testsupport
