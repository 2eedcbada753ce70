// vesk-manifest: makes and inspects the enciphered manifest the data server publishes.
//   vesk-manifest [--key-file FILE] encrypt IN OUT   plain XML (UTF-8 with or without mark, UTF-16LE) -> body
//   vesk-manifest [--key-file FILE] decrypt IN OUT   body -> plain XML with its byte-order mark
//   vesk-manifest [--key-file FILE] show IN          body -> JSON of what the upgrader reads from it
// The key is the setting VESK_MANIFEST_KEY unless a key file (its first line) is given; it is never
// printed. show completes relative package paths with VESK_DOWNLOAD_SERVER, as the upgrader does.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/manifest/manifest_cipher.h"
#include "app/manifest/manifest_contents.h"
#include "app/manifest/manifest_json.h"
#include "app/manifest/manifest_reader.h"
#include "platform/settings.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";

int Fail(const std::string& message) {
  std::fprintf(stderr, "vesk-manifest: %s\n", message.c_str());
  return 1;
}

int Usage() {
  std::fprintf(stderr, "usage: vesk-manifest [--key-file FILE] encrypt IN OUT | decrypt IN OUT | show IN\n");
  return 2;
}

std::optional<std::string> ReadFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  return data;
}

bool WriteFile(const std::string& path, std::string_view data, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(data.data(), static_cast<std::streamsize>(data.size()));
  if (out) out.close();
  if (!out) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool StartsWith(std::string_view data, std::string_view prefix) { return data.substr(0, prefix.size()) == prefix; }

// The reader takes the deciphered text by its byte-order mark, so the published text always has one.
std::string WithByteOrderMark(const std::string& plain) {
  if (StartsWith(plain, kUtf8Mark) || StartsWith(plain, kUtf16LeMark)) return plain;
  const bool utf16le = plain.size() >= 2 && plain[0] != '\0' && plain[1] == '\0';
  return std::string(utf16le ? kUtf16LeMark : kUtf8Mark) + plain;
}

// The plain text of a deciphered body: its mark and what follows up to the first zero character.
std::optional<std::string> PlainText(const std::string& deciphered) {
  if (StartsWith(deciphered, kUtf8Mark)) return deciphered.substr(0, deciphered.find('\0'));
  if (!StartsWith(deciphered, kUtf16LeMark)) return std::nullopt;
  size_t end = kUtf16LeMark.size();
  while (end + 1 < deciphered.size() && (deciphered[end] != '\0' || deciphered[end + 1] != '\0')) end += 2;
  return deciphered.substr(0, end);
}

int Encrypt(const std::string& in, const std::string& out, const DesKey& key) {
  std::string error;
  const std::optional<std::string> input = ReadFile(in, error);
  if (!input) return Fail(error);
  const std::string plain = WithByteOrderMark(*input);
  ManifestReader reader;
  if (!reader.Load(plain.data(), plain.size())) return Fail(in + " is not well-formed XML");
  reader.SetRootName(u"UpdateList");
  if (!reader.SelectRoot()) return Fail(in + " has no UpdateList root element");
  const std::optional<std::string> body = EncipherManifestText(plain, key);
  if (!body) return Fail("the DES cipher is not available (OpenSSL legacy provider)");
  return WriteFile(out, *body, error) ? 0 : Fail(error);
}

int Decrypt(const std::string& in, const std::string& out, const DesKey& key) {
  std::string error;
  const std::optional<std::string> body = ReadFile(in, error);
  if (!body) return Fail(error);
  const std::optional<std::string> deciphered = DecipherManifestBody(*body, key);
  if (!deciphered) return Fail("the DES cipher is not available (OpenSSL legacy provider)");
  const std::optional<std::string> plain = PlainText(*deciphered);
  if (!plain) return Fail(in + " does not decipher to a manifest text (wrong key?)");
  return WriteFile(out, *plain, error) ? 0 : Fail(error);
}

int Show(const std::string& in, const std::string& keyText) {
  std::string error;
  const std::optional<std::string> body = ReadFile(in, error);
  if (!body) return Fail(error);
  ManifestReader reader;
  reader.SetKey(keyText);
  reader.SetDeciphering(true);
  ManifestTexts texts;
  std::deque<UpdateEntry> entries;
  if (!ReadManifest(reader, *body, platform::GetSettingText("VESK_DOWNLOAD_SERVER"), texts, entries)) {
    return Fail(in + " holds no manifest (wrong key, or not an enciphered UpdateList document)");
  }
  const std::string json = ManifestJson(texts, entries);
  std::fwrite(json.data(), 1, json.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : Fail("cannot write the output");
}

// The key text of a key file: its first line.
std::optional<std::string> ReadKeyFile(const std::string& path, std::string& error) {
  std::optional<std::string> key = ReadFile(path, error);
  if (key) key->resize(std::min(key->size(), key->find_first_of("\r\n")));
  return key;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  std::optional<std::string> keyFile;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--key-file") {
      if (++i == argc) return Usage();
      keyFile = argv[i];
    } else {
      args.emplace_back(argv[i]);
    }
  }
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  const size_t operands = command == "show" ? 1 : 2;
  if ((command != "encrypt" && command != "decrypt" && command != "show") || args.size() != operands + 1) {
    return Usage();
  }

  std::string key;
  if (keyFile) {
    std::string error;
    std::optional<std::string> text = ReadKeyFile(*keyFile, error);
    if (!text) return Fail(error);
    key = *text;
  } else {
    key = platform::GetSetting("VESK_MANIFEST_KEY");
  }
  if (key.empty()) return Fail("no manifest key: set VESK_MANIFEST_KEY or give --key-file");

  if (command == "show") return Show(args[1], key);
  const DesKey desKey = ManifestDesKey(key);
  return command == "encrypt" ? Encrypt(args[1], args[2], desKey) : Decrypt(args[1], args[2], desKey);
}
