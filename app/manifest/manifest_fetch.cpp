#include "app/manifest/manifest_fetch.h"

#include <cstdint>
#include <string_view>

#include "platform/settings.h"
#include "platform/strings.h"
#include "platform/tick.h"
#include "platform/url_fetch.h"
#include "platform/wipe_memory.h"

ManifestServers ManifestServers::FromSettings() {
  return {platform::GetSetting("VESK_DATA_SERVER"), platform::GetSettingText("VESK_DOWNLOAD_SERVER")};
}

bool RequestManifestBody(const std::string& url, std::string& body) {
  body.clear();
  platform::UrlFetchOptions options;
  options.noCache = true;
  // A server that accepts and then falls silent must not hold the check (and the single-instance
  // lock) for ever: the set-up and every pause in the answer are bounded.
  options.connectTimeout = platform::GetSettingPositive("VESK_MANIFEST_CONNECT_TIMEOUT");
  options.receiveTimeout = platform::GetSettingPositive("VESK_MANIFEST_RECEIVE_TIMEOUT");
  options.bodyLimit = kManifestBodyLimit;
  const auto append = [&body](std::string_view bytes) {
    body.append(bytes);
    return true;
  };
  const platform::UrlFetchResult result = platform::FetchUrl(platform::Utf8ToUtf16(url), options, append);
  // A broken or timed-out transfer delivered no manifest.
  if (!result.whole) body.clear();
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
