#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "app/manifest/manifest_fetch.h"
#include "tests/support/subprocess.h"

namespace {

namespace fs = std::filesystem;

// A TLS server on loopback with a self-signed certificate for 127.0.0.1, serving a manifest file:
// the body is there to be had, so only the certificate check can keep it out.
TEST(ManifestHttps, SelfSignedServerIsRefused) {
  std::string pattern = (fs::temp_directory_path() / "vesk-https-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  fs::create_directories(dir / "vesk");
  std::ofstream(dir / "vesk" / "vesk.xml") << "served body";
  const auto [made, madeOut] = testsupport::RunAndCapture(
      {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-subj",
       "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-days", "1", "-keyout", (dir / "key.pem").string(),
       "-out", (dir / "cert.pem").string()});
  ASSERT_EQ(made, 0) << madeOut;

  testsupport::Subprocess server({"/bin/sh", "-c", "cd \"$0\" && exec openssl s_server -accept 127.0.0.1:0 -cert cert.pem -key key.pem -WWW",
                                  dir.string()});
  std::string port;
  while (const std::optional<std::string> line = server.ReadLine(30000)) {
    if (line->rfind("ACCEPT ", 0) == 0) {
      port = line->substr(line->rfind(':') + 1);
      break;
    }
  }
  ASSERT_FALSE(port.empty());

  std::string body = "left over";
  EXPECT_FALSE(RequestManifestBody("https://127.0.0.1:" + port + "/vesk/vesk.xml", body));
  EXPECT_EQ(body, "");
  fs::remove_all(dir);
}

}  // namespace
