#pragma once
// The command line of vesk-update-server: the folder, the port, redirects, the request log and the
// faults that let a release engineer rehearse a client against a slow or broken server.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/update_server/update_server.h"

namespace updateserver {

struct ServerOptions {
  std::string root;
  uint16_t port = 0;
  std::vector<std::pair<std::string, std::string>> redirects;
  bool log = false;
  bool help = false;
  Fault defaultFault;                   // --pace without a path
  std::map<std::string, Fault> faults;  // by path, each starting from defaultFault
};

// The options, or the message of the first mistake (a usage error).
struct ParsedOptions {
  ServerOptions options;
  std::optional<std::string> error;
};
ParsedOptions ParseServerOptions(const std::vector<std::string>& arguments);

// "usage: ..." on one line.
extern const char kUsageLine[];
// The usage line and one line per option, for --help.
extern const char kOptionsHelp[];

}  // namespace updateserver
