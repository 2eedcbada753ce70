#pragma once
// A GET of a whole address, as the manifest request makes it: redirects followed, the answer's body
// handed over as it arrives, whatever its status. The call blocks until the fetch ends; failures
// are results (UrlFetchResult), never exceptions.
//
// Windows: WinINet (InternetOpenW with the user's Internet settings for the proxy,
// InternetCrackUrlW, InternetConnectW, HttpOpenRequestW with INTERNET_FLAG_PRAGMA_NOCACHE,
// InternetSetOptionW for the time-outs, HttpSendRequestW, HttpQueryInfoW,
// InternetQueryDataAvailable, InternetReadFile, InternetCloseHandle), redirects followed by the
// call itself, in platform/win32/wininet/url_fetch.cpp.
// Linux: libcurl's easy interface, in platform/linux/curl/url_fetch.cpp and transport.cpp.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Redirects followed in a row before the fetch fails: a redirect loop must end.
inline constexpr int kUrlFetchRedirectLimit = 10;

struct UrlFetchOptions {
  // "Pragma: no-cache" and "Cache-Control: no-cache" go out: caches on the way must not answer.
  bool noCache = false;
  // Seconds. Connecting is bounded by the first, every pause in the answer by the second; 0 leaves
  // that bound to the platform.
  long connectTimeout = 0;
  long receiveTimeout = 0;
  // The most body bytes handed over; reaching it ends the fetch early, and as a whole one. 0: none.
  size_t bodyLimit = 0;
};

struct UrlFetchResult {
  // The body arrived to its end (or to the body limit).
  bool whole = false;
  // The status of the last answer (after redirects), 0 when no answer arrived.
  uint32_t status = 0;
  // Why the fetch is not whole, in the platform's words; empty when it is.
  std::string failure;
};

// GET of url (http or https) through the proxy the system names (Windows: the user's Internet
// settings, which WinHTTP's default configuration for the downloads may differ from; Linux: the
// environment's, as for the downloads); an https server must present a valid certificate for its
// host. receive gets the body's bytes in order, in pieces of any size; its false ends the fetch,
// which then is not whole. No answer, a broken transfer and a time-out leave it not whole as well.
UrlFetchResult FetchUrl(std::u16string_view url, const UrlFetchOptions& options,
                        const std::function<bool(std::string_view bytes)>& receive);

}  // namespace platform
