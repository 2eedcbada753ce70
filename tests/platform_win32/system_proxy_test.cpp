// The HTTP services go through the proxy that the system names: WinHTTP's default configuration for
// the downloads' session, the user's Internet settings for the manifest's fetch. Each test makes
// the update server the proxy for every name but the loopback ones (so that the other tests of a
// parallel run still go straight to their servers) and puts the settings back. A proxy is asked
// for the whole address; a server for its path.
#include <gtest/gtest.h>

#include <string>

#include "platform/http_session.h"
#include "platform/strings.h"
#include "platform/url_fetch.h"
#include "tools/update_server/update_server.h"

// Last, so that their macros never meet the names of our headers. The Internet settings are written
// as registry values, since wininet.h cannot stand beside winhttp.h.
#include <windows.h>
#include <winhttp.h>

namespace {

constexpr wchar_t kBypass[] = L"127.0.0.1;localhost;<local>";

std::wstring ProxyAddress(const updateserver::UpdateServer& server) {
  return L"127.0.0.1:" + std::to_wstring(server.Port());
}

// The targets the server was asked for, one per line.
std::string Targets(const updateserver::UpdateServer& server) {
  std::string targets;
  for (const auto& request : server.Requests()) targets += request.target + "\n";
  return targets;
}

class SystemProxy : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.SetBody("/file.bin", "direct");
    ASSERT_TRUE(server_.Start());
  }

  // One request of the session; whether an answer came.
  bool SessionGet(const std::u16string& host, uint16_t port) {
    platform::HINTERNET session = platform::OpenSession(nullptr);
    platform::SetTimeouts(session, 10000, 10000, 10000, 10000);
    platform::HINTERNET connection = platform::Connect(session, host, port);
    platform::HINTERNET request = platform::OpenRequest(connection, u"/file.bin", u"GET", nullptr, false, false);
    const bool answered = platform::SendRequest(request) == 1;
    platform::CloseHttpHandle(&request);
    platform::CloseHttpHandle(&connection);
    platform::CloseHttpHandle(&session);
    return answered;
  }

  updateserver::UpdateServer server_;
};

// WinHTTP's default proxy configuration while it lives, the earlier one after.
class DefaultWinHttpProxy {
 public:
  explicit DefaultWinHttpProxy(const std::wstring& proxy) : proxy_(proxy) {
    saved_ = WinHttpGetDefaultProxyConfiguration(&before_) != 0;
    WINHTTP_PROXY_INFO info{WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy_.data(), bypass_.data()};
    set_ = saved_ && WinHttpSetDefaultProxyConfiguration(&info);
  }
  ~DefaultWinHttpProxy() {
    if (set_) WinHttpSetDefaultProxyConfiguration(&before_);
    if (before_.lpszProxy) GlobalFree(before_.lpszProxy);
    if (before_.lpszProxyBypass) GlobalFree(before_.lpszProxyBypass);
  }
  DefaultWinHttpProxy(const DefaultWinHttpProxy&) = delete;
  DefaultWinHttpProxy& operator=(const DefaultWinHttpProxy&) = delete;

  bool set() const { return set_; }

 private:
  std::wstring proxy_;
  std::wstring bypass_ = kBypass;
  WINHTTP_PROXY_INFO before_{};
  bool saved_ = false;
  bool set_ = false;
};

// One value of the user's Internet settings while it lives, the earlier one (or none) after.
class InternetSetting {
 public:
  InternetSetting(const wchar_t* name, DWORD type, const void* data, DWORD size) : name_(name) {
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_,
                        nullptr) != ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    DWORD bytes = sizeof before_;
    had_ = RegQueryValueExW(key_, name_, nullptr, &beforeType_, before_, &bytes) == ERROR_SUCCESS;
    beforeSize_ = bytes;
    set_ = RegSetValueExW(key_, name_, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
  }
  ~InternetSetting() {
    if (!key_) return;
    if (had_) {
      RegSetValueExW(key_, name_, 0, beforeType_, before_, beforeSize_);
    } else if (set_) {
      RegDeleteValueW(key_, name_);
    }
    RegCloseKey(key_);
  }
  InternetSetting(const InternetSetting&) = delete;
  InternetSetting& operator=(const InternetSetting&) = delete;

  bool set() const { return set_; }

 private:
  static constexpr wchar_t kKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
  const wchar_t* name_;
  HKEY key_ = nullptr;
  BYTE before_[1024] = {};
  DWORD beforeType_ = 0;
  DWORD beforeSize_ = 0;
  bool had_ = false;
  bool set_ = false;
};

TEST_F(SystemProxy, TheSessionGoesThroughWinHttpsDefaultProxy) {
  const DefaultWinHttpProxy proxy(ProxyAddress(server_));
  ASSERT_TRUE(proxy.set());
  EXPECT_TRUE(SessionGet(u"vesk-proxy.invalid", 8080));
  EXPECT_TRUE(SessionGet(u"127.0.0.1", server_.Port()));  // bypassed
  EXPECT_EQ(Targets(server_), "http://vesk-proxy.invalid:8080/file.bin\n/file.bin\n");
}

TEST_F(SystemProxy, TheFetchGoesThroughTheUsersInternetSettings) {
  const DWORD enable = 1;
  const std::wstring address = ProxyAddress(server_);
  const InternetSetting proxyEnable(L"ProxyEnable", REG_DWORD, &enable, sizeof enable);
  const InternetSetting proxyServer(L"ProxyServer", REG_SZ, address.c_str(),
                                    static_cast<DWORD>((address.size() + 1) * sizeof(wchar_t)));
  const InternetSetting proxyOverride(L"ProxyOverride", REG_SZ, kBypass, sizeof kBypass);
  ASSERT_TRUE(proxyEnable.set() && proxyServer.set() && proxyOverride.set());
  const auto fetch = [](const std::string& url) {
    return platform::FetchUrl(platform::Utf8ToUtf16(url), {}, [](std::string_view) { return true; }).status;
  };
  EXPECT_NE(fetch("http://vesk-proxy.invalid/file.bin"), 0u);
  EXPECT_EQ(fetch(server_.Url("/file.bin")), 200u);  // bypassed
  const std::string targets = Targets(server_);
  EXPECT_EQ(targets.substr(0, targets.find('\n')).rfind("http://vesk-proxy.invalid", 0), 0u) << targets;
  EXPECT_EQ(targets.substr(targets.find('\n') + 1), "/file.bin\n");
}

}  // namespace
