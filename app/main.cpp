// The upgrader's entry point.
#include <cstdio>

#include "app/command_line.h"
#include "app/install/local_storage.h"
#include "app/manifest/manifest_fetch.h"
#include "app/manifest/manifest_json.h"
#include "app/update_app.h"

namespace {

// The check until the flow's pages exist: fetch and read the manifest, and show what it yielded.
void InitWindow(platform::HWND hwnd) {
  if (SeedLocalStorage) {
    WriteLocalStorageFile();
    platform::PostMessage(hwnd, platform::WM_CLOSE, 0, 0);
    return;
  }
  ManifestReader reader;
  ManifestTexts texts;
  if (FetchManifest(ManifestServers::FromSettings(), reader, texts, UpdateEntries)) {
    std::fputs(ManifestJson(texts, UpdateEntries).c_str(), stdout);
  } else {
    std::puts("未能成功连接服务器，请检查网络设置");
  }
  std::fflush(stdout);
  platform::PostMessage(hwnd, platform::WM_CLOSE, 0, 0);
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine = JoinArguments(argc, argv);
  CUpdateApp app(InitWindow);
  if (app.Init()) app.Run();
  return 0;
}
