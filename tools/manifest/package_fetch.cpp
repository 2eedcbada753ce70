/*
 * Downloads packages into a temporary folder that lives as long as the fetcher. Fetch opens a
 * numbered file, streams the answer into it and judges the outcome after closing it; the
 * destructor deletes the files and then their folder. If the folder could not be made, folder_ is
 * empty, so Ready must be asked before Fetch.
 */
#include "tools/manifest/package_fetch.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

#include "download/url_parts.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "platform/tick.h"
#include "platform/url_fetch.h"

namespace {

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

PackageFetcher::PackageFetcher() : folder_(platform::CreateTemporaryFolder(u"vesk-manifest-")) {}

PackageFetcher::~PackageFetcher() {
  // The files go first because RemoveDirectoryW removes only an empty folder.
  for (const std::u16string& file : files_) platform::DeleteFileW(file);
  if (!folder_.empty()) platform::RemoveDirectoryW(folder_);
}

bool PackageFetcher::Fetch(const std::u16string& address, std::filesystem::path& file, std::string& error) {
  const std::u16string path =
      folder_ + platform::kPathSeparator + u"package" + platform::Utf8ToUtf16(std::to_string(files_.size()));
  file = platform::ToFsPath(path);
  uint64_t size = 0;
  std::unique_ptr<std::FILE, FileClose> out(platform::OpenRegularFileForUpdate(path, true, size));
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  // Listed as soon as it is open, so a download that breaks off is deleted too; the count also
  // gives the next file its number.
  files_.push_back(path);
  // The count is written as a signed number: 3000000000 becomes -1294967296.
  const std::u16string tick = platform::Utf8ToUtf16(std::to_string(static_cast<int32_t>(platform::GetTickCount())));
  const std::u16string url = httpsession::AddQueryParameter(address, u"skq=" + tick);
  platform::UrlFetchOptions options;
  options.connectTimeout = platform::GetSettingPositive("VESK_MANIFEST_CONNECT_TIMEOUT");
  options.receiveTimeout = platform::GetSettingPositive("VESK_MANIFEST_RECEIVE_TIMEOUT");
  const auto write = [&out](std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size();
  };
  const platform::UrlFetchResult result = platform::FetchUrl(url, options, write);
  // release() keeps the smart pointer from closing the file a second time, and fclose shows
  // whether the last buffered bytes were written.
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
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}
