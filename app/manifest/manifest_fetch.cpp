#include "app/manifest/manifest_fetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/linux/curl_transport.h"
#include "platform/settings.h"
#include "platform/tick.h"
#include "platform/wipe_memory.h"

namespace {

struct EasyFree {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Takes what still fits under the limit; returning less than offered ends the transfer there.
size_t AppendBounded(char* data, size_t size, size_t count, void* target) {
  std::string& body = *static_cast<std::string*>(target);
  const size_t offered = size * count;
  const size_t taken = std::min(offered, kManifestBodyLimit - body.size());
  body.append(data, taken);
  return taken;
}

}  // namespace

ManifestServers ManifestServers::FromSettings() {
  return {platform::GetSetting("VESK_DATA_SERVER"), platform::GetSettingText("VESK_DOWNLOAD_SERVER")};
}

bool RequestManifestBody(const std::string& url, std::string& body) {
  body.clear();
  std::unique_ptr<CURL, EasyFree> easy(curl_easy_init());
  if (!easy) return false;
  curl_slist* headers = curl_slist_append(nullptr, "Pragma: no-cache");
  std::unique_ptr<curl_slist, ListFree> headerList(headers);
  if (!headers || !curl_slist_append(headers, "Cache-Control: no-cache")) return false;
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  platform::SetTransportOptions(e);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  // A redirect loop must end: libcurl follows without limit unless told.
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
  // A server that accepts and then falls silent must not hold the check (and the single-instance
  // lock) for ever: the set-up and every pause in the answer are bounded.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, platform::GetSettingPositive("VESK_MANIFEST_CONNECT_TIMEOUT"));
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, platform::GetSettingPositive("VESK_MANIFEST_RECEIVE_TIMEOUT"));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, AppendBounded);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &body);
  const CURLcode result = curl_easy_perform(e);
  // Only the limit may end the transfer early; a broken or timed-out one delivered no manifest.
  const bool whole = result == CURLE_OK || (result == CURLE_WRITE_ERROR && body.size() == kManifestBodyLimit);
  if (!whole) body.clear();
  return !body.empty();
}

bool FetchManifest(const ManifestServers& servers, ManifestReader& reader, ManifestTexts& texts,
                   std::deque<UpdateEntry>& entries) {
  const int32_t tick = static_cast<int32_t>(platform::GetTickCount());
  std::string body;
  if (!RequestManifestBody(servers.dataServer + "/vesk/vesk.xml?a=" + std::to_string(tick), body)) return false;
  std::string key = platform::GetSetting("VESK_MANIFEST_KEY");
  reader.SetKey(key);
  platform::WipeMemory(key.data(), key.size());
  reader.SetDeciphering(true);
  ReadManifest(reader, body, servers.downloadBase, texts, entries);
  return true;
}
