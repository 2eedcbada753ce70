#include "platform/url_fetch.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/portable/http_address.h"
#include "platform/strings.h"
#include "platform/win32/kernel/system_text.h"

// Last, so that their macros never meet the names of our headers.
#include <windows.h>
#include <wininet.h>

namespace platform {
namespace {

// The most body bytes handed over in one piece.
constexpr DWORD kPieceLimit = 64 * 1024;

// Closes a WinINet handle when it goes out of scope.
class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
  ~InternetHandle() {
    if (handle_) InternetCloseHandle(handle_);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;

  explicit operator bool() const { return handle_ != nullptr; }
  HINTERNET get() const { return handle_; }

 private:
  HINTERNET handle_;
};

struct Address {
  std::u16string host;
  INTERNET_PORT port = 0;
  bool secure = false;
  std::u16string target;  // path and query as they go on the request line
};

// An http or https address split by WinINet; nothing for other schemes or no host.
std::optional<Address> Split(std::u16string_view url) {
  const std::wstring text = WideText(url);
  URL_COMPONENTSW parts{};
  // The record's size differs between 32-bit and 64-bit programs (60 and 104 bytes).
  parts.dwStructSize = sizeof parts;
  // Lengths without buffers: the parts come back as pointers into text.
  parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = 1;
  if (!InternetCrackUrlW(text.c_str(), static_cast<DWORD>(text.size()), 0, &parts)) return std::nullopt;
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return std::nullopt;
  if (!parts.lpszHostName || parts.dwHostNameLength == 0) return std::nullopt;
  Address address;
  address.host = FromWide(std::wstring_view(parts.lpszHostName, parts.dwHostNameLength));
  address.port = parts.nPort;
  address.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  std::u16string object;
  if (parts.lpszUrlPath) object += FromWide(std::wstring_view(parts.lpszUrlPath, parts.dwUrlPathLength));
  if (parts.lpszExtraInfo) object += FromWide(std::wstring_view(parts.lpszExtraInfo, parts.dwExtraInfoLength));
  object = object.substr(0, object.find(u'#'));  // a fragment never goes out
  address.target = Utf8ToUtf16(RequestTarget(object));
  return address;
}

// The platform's words for a failed call.
std::string FailureText(DWORD error) { return Utf16ToUtf8(SystemErrorText(error, u"wininet.dll")); }

UrlFetchResult Failed(uint32_t status, std::string failure) { return {false, status, std::move(failure)}; }

// Seconds as WinINet's time-out options take them; nothing for 0, which leaves the platform's own.
bool SetTimeout(HINTERNET request, DWORD option, long seconds) {
  if (seconds <= 0) return true;
  DWORD milliseconds = static_cast<DWORD>(std::min<long>(seconds, 0x7FFFFFFF / 1000) * 1000);
  return InternetSetOptionW(request, option, &milliseconds, sizeof milliseconds);
}

std::optional<std::u16string> QueryText(HINTERNET request, DWORD level) {
  DWORD bytes = 0;
  if (HttpQueryInfoW(request, level, nullptr, &bytes, nullptr) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return std::nullopt;
  }
  std::wstring buffer(bytes / sizeof(wchar_t) + 1, L'\0');
  if (!HttpQueryInfoW(request, level, buffer.data(), &bytes, nullptr)) return std::nullopt;
  buffer.resize(bytes / sizeof(wchar_t));
  return FromWide(buffer);
}

bool IsRedirect(uint32_t status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Hands the body over as it arrives, up to the limit.
UrlFetchResult ReadBody(HINTERNET request, uint32_t status, const UrlFetchOptions& options,
                        const std::function<bool(std::string_view bytes)>& receive) {
  // No body is that long: it stands for no declared length.
  constexpr uint64_t kUndeclared = UINT64_MAX;
  const std::optional<std::u16string> lengthText = QueryText(request, HTTP_QUERY_CONTENT_LENGTH);
  const uint64_t length = lengthText ? ParseDeclaredLength(*lengthText).value_or(kUndeclared) : kUndeclared;
  std::vector<char> piece;
  uint64_t delivered = 0;
  for (;;) {
    if (options.bodyLimit > 0 && delivered == options.bodyLimit) return {true, status, {}};
    // Asking what is there first hands over bytes as they come, where a read would wait for a full
    // buffer.
    DWORD available = 0;
    if (!InternetQueryDataAvailable(request, &available, 0, 0)) return Failed(status, FailureText(GetLastError()));
    if (available == 0) break;
    uint64_t wanted = std::min<uint64_t>(available, kPieceLimit);
    if (options.bodyLimit > 0) wanted = std::min<uint64_t>(wanted, options.bodyLimit - delivered);
    piece.resize(static_cast<size_t>(wanted));
    DWORD got = 0;
    if (!InternetReadFile(request, piece.data(), static_cast<DWORD>(wanted), &got)) {
      return Failed(status, FailureText(GetLastError()));
    }
    if (got == 0) break;
    if (!receive(std::string_view(piece.data(), got))) return Failed(status, "the body was refused by its reader");
    delivered += got;
  }
  // WinINet ends a body that falls short of its length as if it were whole: the length decides.
  if (length != kUndeclared && delivered != length) {
    return Failed(status,
                  "the body ended after " + std::to_string(delivered) + " of its " + std::to_string(length) + " bytes");
  }
  return {true, status, {}};
}

}  // namespace

UrlFetchResult FetchUrl(std::u16string_view url, const UrlFetchOptions& options,
                        const std::function<bool(std::string_view bytes)>& receive) {
  // The proxy that the system names for programs.
  const InternetHandle internet(InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!internet) return Failed(0, FailureText(GetLastError()));
  // Both no-cache headers, as every platform sends them (the flag adds only Pragma).
  const wchar_t* headers = options.noCache ? L"Cache-Control: no-cache\r\n" : nullptr;
  // Nothing from or into WinINet's own cache, no cookies, no dialogs; redirects are followed here,
  // against the limit.
  const DWORD flags = INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                      INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI | INTERNET_FLAG_TRANSFER_BINARY |
                      (options.noCache ? INTERNET_FLAG_PRAGMA_NOCACHE : 0);
  std::u16string address(url);
  uint32_t status = 0;
  for (int redirects = 0;; ++redirects) {
    const std::optional<Address> parts = Split(address);
    if (!parts) return Failed(status, "not an http or https address: " + Utf16ToUtf8(address));
    const InternetHandle connection(InternetConnectW(internet.get(), WideText(parts->host).c_str(), parts->port,
                                                     nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return Failed(status, FailureText(GetLastError()));
    const InternetHandle request(HttpOpenRequestW(connection.get(), L"GET", WideText(parts->target).c_str(),
                                                  L"HTTP/1.1", nullptr, nullptr,
                                                  flags | (parts->secure ? INTERNET_FLAG_SECURE : 0), 0));
    // The time-outs go on the request: Wine takes none from the internet handle.
    if (!request || !SetTimeout(request.get(), INTERNET_OPTION_CONNECT_TIMEOUT, options.connectTimeout) ||
        !SetTimeout(request.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, options.receiveTimeout)) {
      return Failed(status, FailureText(GetLastError()));
    }
    if (!HttpSendRequestW(request.get(), headers, headers ? static_cast<DWORD>(-1) : 0, nullptr, 0)) {
      return Failed(status, FailureText(GetLastError()));
    }
    DWORD code = 0;
    DWORD size = sizeof code;
    if (!HttpQueryInfoW(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, nullptr)) {
      return Failed(status, FailureText(GetLastError()));
    }
    status = code;
    const std::optional<std::u16string> location = QueryText(request.get(), HTTP_QUERY_LOCATION);
    if (!IsRedirect(status) || !location || location->empty()) return ReadBody(request.get(), status, options, receive);
    if (redirects == kUrlFetchRedirectLimit) {
      return Failed(status, "more than " + std::to_string(kUrlFetchRedirectLimit) + " redirects in a row");
    }
    address = ResolveReference(address, *location);
  }
}

}  // namespace platform
