/*
 * Probes a download address with a real GET and judges the answer by its status and the first
 * block of its body. CheckUrl hands over to Check, which opens session, connection and request in
 * turn and calls itself for each redirect with one fewer left. A failure at any step gives 0, and
 * Handles closes whatever was opened by then.
 */
#include "download/check_url.h"

#include <cstring>
#include <string>

#include "download/http_session.h"
#include "download/url_parts.h"
#include "platform/http_session.h"

namespace httpsession {
namespace {

constexpr uint32_t kSniffBytes = 2048;

// Marks of a web page in the first block; a plain HTML5 doctype alone does not count.
bool LooksLikeHtml(const char* data, uint32_t size) {
  // The block has no terminator of its own, so strnlen bounds it by size and cuts it at the first
  // zero byte; marks after such a byte are not seen.
  const std::string block(data, strnlen(data, size));
  for (const char* mark : {"<html>", "<!doctype html public", "<!DOCTYPE html PUBLIC"}) {
    if (block.find(mark) != std::string::npos) return true;
  }
  return false;
}

// Closes in reverse order of opening, the request before the connection and session it depends on,
// on every return path.
struct Handles {
  platform::HINTERNET session = nullptr;
  platform::HINTERNET connection = nullptr;
  platform::HINTERNET request = nullptr;
  ~Handles() {
    platform::CloseHttpHandle(&request);
    platform::CloseHttpHandle(&connection);
    platform::CloseHttpHandle(&session);
  }
};

int Check(std::u16string_view url, uint64_t* total, uint32_t* status, int timeoutMs, int redirectsLeft) {
  UrlParts parts;
  if (!CrackUrl(url, ICU_DECODE, &parts)) return 0;
  Handles h;
  h.session = platform::OpenSession(nullptr);
  if (!h.session || !platform::SetTimeouts(h.session, timeoutMs, timeoutMs, timeoutMs, timeoutMs)) return 0;
  h.connection = platform::Connect(h.session, parts.hostName, parts.port);
  if (!h.connection) return 0;
  h.request =
      platform::OpenRequest(h.connection, parts.urlPath + parts.extraInfo, u"GET", nullptr, false, parts.port == 443);
  if (!h.request) return 0;
  if (!AddRangeHeader(h.request, 0, 0) || !platform::AddHeaders(h.request, kFixedRequestHeaders) ||
      !platform::SendRequest(h.request)) {
    return 0;
  }
  const uint32_t code = GetStatusCode(h.request);
  if (code == 200 || code == 206) {
    const auto length = GetContentLength(h.request);
    if (!length) return 0;  // a malformed Content-Length
    // Written before the body is examined, so total can change even when the result is 0, as for
    // an HTML page or an empty body.
    if (total) *total = *length;
    char block[kSniffBytes];
    uint32_t size = sizeof block;
    if (!platform::ReadData(h.request, block, &size) || size == 0) return 0;
    return LooksLikeHtml(block, size) ? 0 : 1;
  }
  // Starting from 10, ten redirects are followed; an eleventh 302 finds redirectsLeft at 0, falls
  // through and is stored in status.
  if (code == 302 && redirectsLeft > 0) {
    const std::u16string location = platform::GetLocation(h.request);
    // Closed before the recursion, so a chain of redirects holds one set of handles at a time.
    // Each hop starts with the full timeoutMs again.
    platform::CloseHttpHandle(&h.request);
    platform::CloseHttpHandle(&h.connection);
    platform::CloseHttpHandle(&h.session);
    return Check(location, total, status, timeoutMs, redirectsLeft - 1);
  }
  if (status) *status = code;
  return 0;
}

}  // namespace

int CheckUrl(std::u16string_view url, uint64_t* total, uint32_t* status, int timeoutMs) {
  return Check(url, total, status, timeoutMs, kMaxRedirects);
}

}  // namespace httpsession
