#pragma once
// The manifest request to the data server and the reading of its answer.
#include <cstddef>
#include <deque>
#include <string>

#include "app/manifest/manifest_contents.h"
#include "app/manifest/manifest_reader.h"
#include "app/manifest/update_entry.h"

// The most bytes of a manifest body that are read; the rest of a longer body is not fetched.
inline constexpr size_t kManifestBodyLimit = 1048576;

struct ManifestServers {
  std::string dataServer;       // scheme and host of the manifest server, no trailing "/"
  std::u16string downloadBase;  // prefixed to relative package paths

  // VESK_DATA_SERVER and VESK_DOWNLOAD_SERVER.
  static ManifestServers FromSettings();
};

// GET of url with a request that caches must not answer, through the proxy the system names
// (platform/url_fetch.h); redirects are followed and an https server must present a valid
// certificate for its host. Connecting is bounded by VESK_MANIFEST_CONNECT_TIMEOUT, every pause in
// the answer by VESK_MANIFEST_RECEIVE_TIMEOUT (seconds). body receives up to kManifestBodyLimit bytes of the
// answer, whatever its status. False, with body empty, when nothing was received or the transfer
// broke off or timed out before its end (reaching the limit is no break).
bool RequestManifestBody(const std::string& url, std::string& body);

// Requests "/vesk/vesk.xml?a=<tick count>" from the data server and reads the answer with the key
// of the setting VESK_MANIFEST_KEY, appending to entries. False when nothing was received; a body
// that yields no manifest still gives true, with no entries and empty texts.
bool FetchManifest(const ManifestServers& servers, ManifestReader& reader, ManifestTexts& texts,
                   std::deque<UpdateEntry>& entries);
