#pragma once
// Fetches packages from their addresses the way clients download them, into a private temporary
// folder that goes away with the fetcher.
#include <filesystem>
#include <string>
#include <vector>

class PackageFetcher {
 public:
  PackageFetcher();
  ~PackageFetcher();
  PackageFetcher(const PackageFetcher&) = delete;
  PackageFetcher& operator=(const PackageFetcher&) = delete;

  bool Ready() const { return !folder_.empty(); }
  // GET of the address with "skq=" and the tick count added to its query, as clients request it;
  // redirects are followed. Connecting and every pause in the answer are bounded by the manifest
  // request's settings (VESK_MANIFEST_CONNECT_TIMEOUT, VESK_MANIFEST_RECEIVE_TIMEOUT). file receives
  // the path of the whole answer; false, with error set, when the answer is no 200 or broke off.
  bool Fetch(const std::u16string& address, std::filesystem::path& file, std::string& error);

 private:
  std::u16string folder_;
  std::vector<std::u16string> files_;  // written by this fetcher: the only ones it removes
};
