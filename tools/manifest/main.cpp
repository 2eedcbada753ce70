// vesk-manifest: builds, checks and publishes the enciphered manifest the data server serves.
//   vesk-manifest [OPTIONS] build RELEASE PLAIN_OUT BODY_OUT  release folder -> plain text and body
//   vesk-manifest [OPTIONS] check MANIFEST                    problems, by line; status 1 on errors
//   vesk-manifest [OPTIONS] offer MANIFEST                    what clients would be offered
//   vesk-manifest [OPTIONS] encrypt IN OUT                    plain XML -> body (checked first)
//   vesk-manifest [OPTIONS] decrypt IN OUT                    body -> plain XML with its byte-order mark
//   vesk-manifest [OPTIONS] show IN                           body -> JSON of what the upgrader reads
// MANIFEST is a plain text or a published body. The key is the setting VESK_MANIFEST_KEY unless a
// key file (its first line) is given; it is never printed. Relative package paths are completed
// with VESK_DOWNLOAD_SERVER (or --download-server), as the upgrader completes them.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/settings.h"
#include "platform/strings.h"
#include "tools/manifest/commands.h"
#include "tools/manifest/tool_files.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: vesk-manifest [--key-file FILE] COMMAND ...\n"
               "  build RELEASE PLAIN_OUT BODY_OUT [--force]\n"
               "  check MANIFEST [--packages DIR | --online] [--download-server URL]\n"
               "  offer MANIFEST [--installed VERSION] [--upgrader VERSION] [--silent] [--code N ...]\n"
               "  encrypt IN OUT [--packages DIR | --online] [--force]\n"
               "  decrypt IN OUT\n"
               "  show IN\n");
  return 2;
}

// The key text of a key file: its first line.
std::optional<std::string> ReadKeyFile(const std::string& path, std::string& error) {
  std::optional<std::string> key = ReadWholeFile(path, error);
  if (key) key->resize(std::min(key->size(), key->find_first_of("\r\n")));
  return key;
}

const std::map<std::string_view, size_t> kOperands = {{"build", 3}, {"check", 1}, {"offer", 1},
                                                      {"encrypt", 2}, {"decrypt", 2}, {"show", 1}};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  std::optional<std::string> keyFile;
  std::optional<std::string> downloadServer;
  ToolOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto value = [&]() -> std::optional<std::string> {
      if (i + 1 == argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    if (arg == "--force") {
      options.force = true;
    } else if (arg == "--online") {
      options.online = true;
    } else if (arg == "--silent") {
      options.silent = true;
    } else if (arg == "--key-file" || arg == "--packages" || arg == "--download-server" || arg == "--installed" ||
               arg == "--upgrader" || arg == "--code") {
      const std::optional<std::string> text = value();
      if (!text) return Usage();
      if (arg == "--key-file") keyFile = *text;
      if (arg == "--packages") options.packages = *text;
      if (arg == "--download-server") downloadServer = *text;
      if (arg == "--installed") options.installedBrowser = platform::Utf8ToUtf16(*text);
      if (arg == "--upgrader") options.installedUpgrader = platform::Utf8ToUtf16(*text);
      if (arg == "--code") {
        int code = 0;
        const auto [end, fault] = std::from_chars(text->data(), text->data() + text->size(), code);
        if (fault != std::errc() || end != text->data() + text->size()) return Usage();
        options.windowsCodes.push_back(code);
      }
    } else {
      args.emplace_back(arg);
    }
  }
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  const auto operands = kOperands.find(command);
  if (operands == kOperands.end() || args.size() != operands->second + 1) return Usage();
  if (options.packages && options.online) return Usage();

  if (keyFile) {
    std::string error;
    std::optional<std::string> text = ReadKeyFile(*keyFile, error);
    if (!text) return Fail(error);
    options.key = *text;
  } else {
    options.key = platform::GetSetting("VESK_MANIFEST_KEY");
  }
  if (options.key.empty()) return Fail("no manifest key: set VESK_MANIFEST_KEY or give --key-file");
  if (options.key.size() < 8) {
    return Fail("the manifest key has " + std::to_string(options.key.size()) +
                " bytes: the DES key is its first 8, and the upgrader's key text is 48 characters long");
  }
  options.downloadBase =
      downloadServer ? platform::Utf8ToUtf16(*downloadServer) : platform::GetSettingText("VESK_DOWNLOAD_SERVER");

  if (command == "build") return BuildCommand(args[1], args[2], args[3], options);
  if (command == "check") return CheckCommand(args[1], options);
  if (command == "offer") return OfferCommand(args[1], options);
  if (command == "encrypt") return EncryptCommand(args[1], args[2], options);
  if (command == "decrypt") return DecryptCommand(args[1], args[2], options);
  return ShowCommand(args[1], options);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "vesk-manifest: %s\n", message.c_str());
  return 1;
}
