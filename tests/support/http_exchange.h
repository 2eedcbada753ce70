#pragma once
// One request's handles on the platform's HTTP session, opened towards 127.0.0.1 and closed in any
// case, for the tests of the session and of the download rules over it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/http_session.h"

namespace testsupport {

struct HttpExchange {
  platform::HINTERNET session = nullptr;
  platform::HINTERNET connection = nullptr;
  platform::HINTERNET request = nullptr;

  HttpExchange(uint16_t port, const std::u16string& object, bool refresh = false, bool secure = false,
               const char16_t* userAgent = nullptr) {
    session = platform::OpenSession(userAgent);
    connection = platform::Connect(session, u"127.0.0.1", port);
    request = platform::OpenRequest(connection, object, u"GET", nullptr, refresh, secure);
  }
  ~HttpExchange() {
    platform::CloseHttpHandle(&request);
    platform::CloseHttpHandle(&connection);
    platform::CloseHttpHandle(&session);
  }
  HttpExchange(const HttpExchange&) = delete;
  HttpExchange& operator=(const HttpExchange&) = delete;

  // The rest of the body, read in blocks of the given capacity.
  std::string ReadAll(uint32_t block) {
    std::string body;
    std::string buffer(block, '\0');
    for (;;) {
      uint32_t size = block;
      if (!platform::ReadData(request, buffer.data(), &size)) {
        EXPECT_EQ(size, 0u);
        return body;
      }
      EXPECT_GT(size, 0u);
      EXPECT_LE(size, block);
      body.append(buffer.data(), size);
    }
  }
};

}  // namespace testsupport
