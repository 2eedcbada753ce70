/*
 * Turns a web origin from the settings into a file name, places it below the user data folder and
 * has the embedded database written there. Each step answers unusable input with an empty text,
 * and WriteLocalStorageFile stops when the path is empty.
 */
#include "app/install/local_storage.h"

#include "app/install/resource_extract.h"
#include "app/product_key.h"
#include "platform/path_append.h"
#include "platform/settings.h"
#include "platform/strings.h"

namespace {

bool IsDigits(std::u16string_view text) {
  if (text.empty()) return false;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

}  // namespace

std::u16string LocalStorageFileName(std::u16string_view origin) {
  const size_t schemeEnd = origin.find(u"://");
  if (schemeEnd == std::u16string_view::npos || schemeEnd == 0) return {};
  const std::u16string scheme = platform::ToLowerAscii(origin.substr(0, schemeEnd));
  std::u16string_view authority = origin.substr(schemeEnd + 3);
  // Without a path, query or fragment the search gives npos, and substr keeps the whole text.
  authority = authority.substr(0, authority.find_first_of(u"/?#"));
  std::u16string_view host = authority;
  std::u16string port = u"0";
  const size_t colon = authority.rfind(u':');
  const size_t bracket = authority.rfind(u']');  // an IPv6 host holds colons of its own
  // A colon starts a port only when it follows the closing bracket: "[::1]" keeps port 0, while
  // "[::1]:8080" splits into "[::1]" and "8080".
  if (colon != std::u16string_view::npos && (bracket == std::u16string_view::npos || bracket < colon)) {
    host = authority.substr(0, colon);
    const std::u16string_view given = authority.substr(colon + 1);
    // A colon with nothing after it is refused too, since IsDigits rejects an empty text.
    if (!IsDigits(given)) return {};
    // The default depends on the scheme: 443 becomes 0 for https but stays 443 for http.
    const bool defaultPort = (scheme == u"http" && given == u"80") || (scheme == u"https" && given == u"443");
    if (!defaultPort) port = std::u16string(given);
  }
  if (host.empty()) return {};
  return scheme + u"_" + platform::ToLowerAscii(host) + u"_" + port + u".localstorage";
}

std::u16string LocalStorageFilePath(std::u16string_view userDataPath, std::u16string_view origin) {
  const std::u16string name = LocalStorageFileName(origin);
  if (userDataPath.empty() || name.empty()) return {};
  return platform::PathAppend(platform::PathAppend(platform::PathAppend(userDataPath, u"Default"), u"Local Storage"),
                              name);
}

void WriteLocalStorageFile() {
  const std::u16string path = LocalStorageFilePath(OpenProductKey().ReadString(kUserDataPathValue),
                                                   platform::GetSettingText("VESK_LOCALSTORAGE_ORIGIN"));
  if (path.empty()) return;
  ExtractResourceToFile(kLocalStorageResourceId, kLocalStorageResourceType, path);
}
