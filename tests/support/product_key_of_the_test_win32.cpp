#include "tests/support/product_key_of_the_test.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace testsupport {
namespace {

constexpr wchar_t kVendorKey[] = L"Software\\Lorvane";
constexpr wchar_t kProductKey[] = L"Software\\Lorvane\\Vesk";

bool KeyExists(const wchar_t* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

}  // namespace

ProductKeyOfTheTest::ProductKeyOfTheTest() {
  if (KeyExists(kProductKey)) return;
  vendorKeyMadeHere_ = !KeyExists(kVendorKey);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kProductKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  RegCloseKey(key);
  ours_ = true;
}

ProductKeyOfTheTest::~ProductKeyOfTheTest() {
  if (!ours_) return;
  RegDeleteTreeW(HKEY_CURRENT_USER, kProductKey);
  RegDeleteKeyW(HKEY_CURRENT_USER, kProductKey);
  // Only when empty: the private registries of other tests lie below it too.
  if (vendorKeyMadeHere_) RegDeleteKeyW(HKEY_CURRENT_USER, kVendorKey);
}

}  // namespace testsupport
