#pragma once
// The tool's commands; each returns the process's exit status (0 done, 1 failed or refused).
#include <optional>
#include <string>
#include <vector>

struct ToolOptions {
  std::string key;              // the key text; its first 8 bytes are the DES key
  std::u16string downloadBase;  // completes relative package paths
  bool force = false;           // publish despite errors
  std::optional<std::string> packages;  // folder holding the packages, by file name
  bool online = false;                  // fetch the packages from their addresses
  std::optional<std::u16string> installedBrowser;
  std::optional<std::u16string> installedUpgrader;
  bool silent = false;
  std::vector<int> windowsCodes;
};

// One line "vesk-manifest: MESSAGE" on standard error; status 1.
int Fail(const std::string& message);

int EncryptCommand(const std::string& in, const std::string& out, const ToolOptions& options);
int DecryptCommand(const std::string& in, const std::string& out, const ToolOptions& options);
int ShowCommand(const std::string& in, const ToolOptions& options);
int CheckCommand(const std::string& in, const ToolOptions& options);
int BuildCommand(const std::string& release, const std::string& plainOut, const std::string& bodyOut,
                 const ToolOptions& options);
int OfferCommand(const std::string& in, const ToolOptions& options);
