#pragma once
// A blocking libcurl client for the server tests: one easy handle, so consecutive requests may
// reuse the connection.
#include <curl/curl.h>

#include <string>
#include <vector>

namespace servertest {

struct Response {
  bool ok = false;  // the transfer completed
  long status = 0;
  std::string body;
  std::string headers;  // raw response head(s)
  long newConnections = 0;
  // The value of the last response's header of that name (any letter case), or "" when absent.
  std::string Header(const std::string& name) const;
};

class CurlClient {
 public:
  CurlClient();
  ~CurlClient();
  CurlClient(const CurlClient&) = delete;
  CurlClient& operator=(const CurlClient&) = delete;

  Response Get(const std::string& url, const std::vector<std::string>& headers = {}, bool follow = false);
  Response Head(const std::string& url);

 private:
  Response Perform(const std::string& url, const std::vector<std::string>& headers, bool follow, bool head);
  CURL* easy_;
};

}  // namespace servertest
