#pragma once
// The manifest request of the update check, run on a download worker so that the window thread
// stays free to paint the check page and to answer the user meanwhile.
#include <deque>
#include <memory>

#include "app/manifest/manifest_contents.h"
#include "app/manifest/manifest_fetch.h"
#include "app/manifest/manifest_reader.h"
#include "app/manifest/update_entry.h"
#include "download/lib_thread_pool.h"
#include "platform/messages.h"

// What the request received. The worker fills it before it posts its message, the window reads it
// once the message has arrived; both hold it, so whichever ends first frees nothing the other uses,
// and a message that its window never takes loses nothing.
struct ManifestCheck {
  bool fetched = false;  // FetchManifest's result
  ManifestReader reader;
  ManifestTexts texts;
  std::deque<UpdateEntry> entries;
};

// Queues the request on the pool: a worker runs FetchManifest into check, then posts message to
// window (both parameters 0); a window that is gone by then drops it. False when the pool takes no
// task.
bool StartManifestCheck(CLibThreadPool& pool, const ManifestServers& servers, std::shared_ptr<ManifestCheck> check,
                        platform::HWND window, platform::UINT message);
