#pragma once
// Synchronous HTTP/1.1 requests in three handle levels (session, connection, request): open, add
// headers, send, read the status and a few headers, read the body in blocks, close. Each handle is
// used by one thread. Results: 1 success, 0 failure unless said otherwise; nothing throws.
//
// Windows: WinHTTP (WinHttpOpen, WinHttpSetTimeouts, WinHttpConnect, WinHttpOpenRequest,
// WinHttpAddRequestHeaders, WinHttpSendRequest, WinHttpReceiveResponse, WinHttpQueryHeaders,
// WinHttpQueryDataAvailable, WinHttpReadData, WinHttpCloseHandle) in its asynchronous mode, whose
// completions these calls wait for, with WinHTTP's default proxy configuration; urlmon's
// ObtainUserAgentString; in platform/win32/winhttp/http_session.cpp.
// Linux: libcurl's multi interface, with the proxies the environment names (http_proxy,
// https_proxy, all_proxy, no_proxy), in platform/linux/curl/http_session.cpp and transport.cpp.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

struct HttpHandle;
using HINTERNET = HttpHandle*;

// Header levels for QueryHeaderText.
inline constexpr uint32_t kWinHttpQueryContentLength = 5;
inline constexpr uint32_t kWinHttpQueryStatusCode = 19;
inline constexpr uint32_t kWinHttpQueryContentRange = 53;
inline constexpr uint32_t kWinHttpQueryLocation = 33;

// The user agent used when OpenSession gets none.
std::u16string ObtainUserAgentString();

// A session, or null. userAgent null: ObtainUserAgentString. Requests go through the proxy the
// system names for programs (Windows: WinHTTP's default configuration; Linux: the environment's).
HINTERNET OpenSession(const char16_t* userAgent);
// Milliseconds; 0 or less means no limit. Requests opened afterwards use them: resolve and connect
// together bound the connection set-up; receive bounds every wait for bytes of the answer, the
// head's included (Linux counts it in whole seconds). A request goes out in one small piece, so
// send bounds nothing further.
int SetTimeouts(HINTERNET session, int resolve, int connect, int send, int receive);
HINTERNET Connect(HINTERNET session, std::u16string_view hostName, uint16_t port);
// objectName: path with query; bytes that may not stand raw on the request line (spaces, controls,
// non-ASCII as UTF-8) go out as %xx escapes, existing escapes as they are. refresh: caches must
// not answer ("no-cache" request headers). secure: https. referrer may be null.
HINTERNET OpenRequest(HINTERNET connection, std::u16string_view objectName, std::u16string_view verb,
                      const char16_t* referrer, bool refresh, bool secure);
// "Name: value" lines separated by CR LF; each replaces a header of its name or is added. Null: 0.
int AddHeaders(HINTERNET request, const char16_t* headers);
// Sends and waits for the answer's head: 1 when it arrived.
int SendRequest(HINTERNET request);
// The text of one header level of the answer: 1 and text set, or 0 when absent.
int QueryHeaderText(HINTERNET request, uint32_t level, std::u16string* text);
// The Location of the answer as an absolute address (a relative one is resolved against the
// request's address), or empty.
std::u16string GetLocation(HINTERNET request);
// Blocks until body bytes arrive: 1 with *size set to at most its value on entry, or 0 with
// *size 0 at the end of the body or on failure.
int ReadData(HINTERNET request, void* buffer, uint32_t* size);
// 1 when ReadData has delivered the whole body: the answer ended as its framing says (its length,
// the last chunk, or the server closing a body without either). 0 while bytes are outstanding and
// after a broken transfer.
int BodyComplete(HINTERNET request);
// A check that SendRequest and ReadData ask while they wait for the server: once it answers true
// they give up (0) within a fraction of a second instead of waiting for the time-outs, so that a
// download told to stop ends promptly even when the server has gone quiet.
void SetAbandonCheck(HINTERNET request, std::function<bool()> abandoned);
// Closes the handle if there is one and sets the holder to null.
void CloseHttpHandle(HINTERNET* holder);

}  // namespace platform
