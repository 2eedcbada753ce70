#include "tools/manifest/package_fetch.h"

#include <curl/curl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/linux/curl_transport.h"
#include "platform/settings.h"
#include "platform/tick.h"

namespace {

struct EasyFree {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

size_t WriteToFile(char* data, size_t size, size_t count, void* target) {
  return std::fwrite(data, size, count, static_cast<std::FILE*>(target)) * size;
}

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
  std::unique_ptr<CURL, EasyFree> easy(curl_easy_init());
  if (!easy) {
    error = "libcurl cannot start a transfer";
    return false;
  }
  const std::string url = address + "?skq=" + std::to_string(static_cast<int32_t>(platform::GetTickCount()));
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  platform::SetTransportOptions(e);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, platform::GetSettingPositive("VESK_MANIFEST_CONNECT_TIMEOUT"));
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, platform::GetSettingPositive("VESK_MANIFEST_RECEIVE_TIMEOUT"));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, out.get());
  const CURLcode result = curl_easy_perform(e);
  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  const bool closed = std::fclose(out.release()) == 0;
  if (result != CURLE_OK) {
    error = curl_easy_strerror(result);
    return false;
  }
  if (status != 200) {
    error = "the server answered HTTP " + std::to_string(status);
    return false;
  }
  if (!closed) {
    error = "cannot write " + file;
    return false;
  }
  return true;
}
