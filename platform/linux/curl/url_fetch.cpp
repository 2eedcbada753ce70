/*
 * Fetches one URL from start to end in a single blocking call and passes the body to the caller
 * piece by piece. FetchUrl sets up the transfer, curl calls Deliver for each piece, and the
 * Delivery record on FetchUrl's stack carries the byte count back. From that count FetchUrl tells
 * a stop at the body limit, which is a success, from a real failure.
 */
#include "platform/url_fetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "platform/linux/curl/transport.h"
#include "platform/strings.h"

namespace platform {
namespace {

struct EasyFree {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct Delivery {
  const std::function<bool(std::string_view)>& receive;
  size_t limit;  // 0: none
  size_t delivered = 0;
  bool refused = false;
};

// Hands over what still fits under the limit; returning less than offered ends the transfer there.
size_t Deliver(char* data, size_t size, size_t count, void* context) {
  Delivery& delivery = *static_cast<Delivery*>(context);
  const size_t offered = size * count;
  // The count never passes the limit, so the subtraction cannot wrap. With a limit of 100, 90
  // delivered and 30 offered, 10 are taken; returning 10 instead of 30 makes curl stop with a
  // write error.
  const size_t taken = delivery.limit > 0 ? std::min(offered, delivery.limit - delivery.delivered) : offered;
  if (taken > 0 && !delivery.receive(std::string_view(data, taken))) {
    delivery.refused = true;
    return 0;
  }
  delivery.delivered += taken;
  return taken;
}

}  // namespace

// A status such as 404 still counts as a whole transfer, so callers must look at the status as
// well. It is 0 when no answer came.
UrlFetchResult FetchUrl(std::u16string_view url, const UrlFetchOptions& options,
                        const std::function<bool(std::string_view bytes)>& receive) {
  std::unique_ptr<CURL, EasyFree> easy(curl_easy_init());
  if (!easy) return {false, 0, "libcurl cannot start a transfer"};
  std::unique_ptr<curl_slist, ListFree> headerList;
  if (options.noCache) {
    headerList.reset(curl_slist_append(nullptr, "Pragma: no-cache"));
    // Appending to a list that is not empty returns the same head, so headerList still owns it and
    // the result needs only a null check.
    if (!headerList || !curl_slist_append(headerList.get(), "Cache-Control: no-cache")) {
      return {false, 0, curl_easy_strerror(CURLE_OUT_OF_MEMORY)};
    }
  }
  const std::string address = Utf16ToUtf8(url);
  Delivery delivery{receive, options.bodyLimit};
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, address.c_str());
  SetTransportOptions(e);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  // libcurl follows without limit unless told.
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(kUrlFetchRedirectLimit));
  if (headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, headerList.get());
  // This time-out and the receive one are in whole seconds; the latter ends a transfer that stays
  // below one byte a second for that long.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, options.connectTimeout);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, options.receiveTimeout);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Deliver);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &delivery);
  const CURLcode code = curl_easy_perform(e);
  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  // Only the limit may end the transfer early without a failure.
  const bool limitReached = options.bodyLimit > 0 && delivery.delivered == options.bodyLimit && !delivery.refused;
  const bool whole = code == CURLE_OK || (code == CURLE_WRITE_ERROR && limitReached);
  return {whole, static_cast<uint32_t>(status), whole ? std::string() : curl_easy_strerror(code)};
}

}  // namespace platform
