#include "tools/manifest/package_fetch.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/settings.h"
#include "platform/strings.h"
#include "platform/tick.h"
#include "platform/url_fetch.h"

namespace {

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

PackageFetcher::PackageFetcher() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vesk-manifest-XXXXXX";
  if (mkdtemp(pattern.data())) folder_ = pattern;
}

PackageFetcher::~PackageFetcher() {
  for (const std::string& file : files_) ::unlink(file.c_str());
  if (!folder_.empty()) ::rmdir(folder_.c_str());
}

bool PackageFetcher::Fetch(const std::string& address, std::string& file, std::string& error) {
  file = folder_ + "/package" + std::to_string(files_.size());
  std::unique_ptr<std::FILE, FileClose> out(std::fopen(file.c_str(), "wbx"));
  if (!out) {
    error = "cannot write " + file;
    return false;
  }
  files_.push_back(file);
  const std::string url = address + "?skq=" + std::to_string(static_cast<int32_t>(platform::GetTickCount()));
  platform::UrlFetchOptions options;
  options.connectTimeout = platform::GetSettingPositive("VESK_MANIFEST_CONNECT_TIMEOUT");
  options.receiveTimeout = platform::GetSettingPositive("VESK_MANIFEST_RECEIVE_TIMEOUT");
  const auto write = [&out](std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size();
  };
  const platform::UrlFetchResult result = platform::FetchUrl(platform::Utf8ToUtf16(url), options, write);
  const bool closed = std::fclose(out.release()) == 0;
  if (!result.whole) {
    error = result.failure;
    return false;
  }
  if (result.status != 200) {
    error = "the server answered HTTP " + std::to_string(result.status);
    return false;
  }
  if (!closed) {
    error = "cannot write " + file;
    return false;
  }
  return true;
}
