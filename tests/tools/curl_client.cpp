/*
 * Turns one libcurl easy handle into blocking GET and HEAD calls. Both go through Perform, which
 * sets the options of the request, lets Append collect the body and the raw header lines in a
 * Response, and reads the status and the connection count after the transfer.
 */
#include "curl_client.h"

#include <sstream>

namespace servertest {
namespace {

// libcurl takes a return value other than the number of bytes handed over as a write error and
// ends the transfer.
size_t Append(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

}  // namespace

std::string Response::Header(const std::string& name) const {
  std::string value;
  std::istringstream lines(headers);
  std::string line;
  const std::string wanted = Lower(name) + ":";
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) value.clear();  // a new response head starts
    // A header repeated within one head gives its last value.
    if (Lower(line.substr(0, wanted.size())) == wanted) {
      value = line.substr(wanted.size());
      // For an empty value find_first_not_of gives npos, and erase then clears the whole text.
      value.erase(0, value.find_first_not_of(' '));
    }
  }
  return value;
}

CurlClient::CurlClient() : easy_(curl_easy_init()) {}

CurlClient::~CurlClient() { curl_easy_cleanup(easy_); }

Response CurlClient::Get(const std::string& url, const std::vector<std::string>& headers, bool follow) {
  return Perform(url, headers, follow, false);
}

Response CurlClient::Head(const std::string& url) { return Perform(url, {}, false, true); }

Response CurlClient::Perform(const std::string& url, const std::vector<std::string>& headers, bool follow, bool head) {
  Response response;
  curl_slist* list = nullptr;
  for (const auto& header : headers) list = curl_slist_append(list, header.c_str());
  curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
  curl_easy_setopt(easy_, CURLOPT_NOBODY, head ? 1L : 0L);
  // Setting CURLOPT_HTTPGET switches CURLOPT_NOBODY off again, so it must be left alone for HEAD.
  if (!head) curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy_, CURLOPT_PATH_AS_IS, 1L);  // let traversal attempts reach the server unchanged
  curl_easy_setopt(easy_, CURLOPT_TIMEOUT, 60L);
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &response.body);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, Append);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, &response.headers);
  response.ok = curl_easy_perform(easy_) == CURLE_OK;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &response.status);
  curl_easy_getinfo(easy_, CURLINFO_NUM_CONNECTS, &response.newConnections);
  // The handle outlives this call, so it must let go of the list before the list is freed.
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(list);
  return response;
}

}  // namespace servertest
